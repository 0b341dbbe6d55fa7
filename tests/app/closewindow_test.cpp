// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>

#include "app/windowlist.h"
#include "appfixture.h"

using CloseWindowTest = AppTest;

TEST_F(CloseWindowTest, ClosesTheFrontmostVisibleDocumentWindowOnly)
{
    QPointer<QMainWindow> back = documentWindow(QStringLiteral("Back"));
    QPointer<QMainWindow> hidden = documentWindow(QStringLiteral("Hidden"));
    hidden->hide();
    QPointer<QWidget> floating = otherWindow(QStringLiteral("Keyboard Shortcuts"), Qt::Tool);
    QPointer<QWidget> dialog = otherWindow(QStringLiteral("Note To User"), Qt::Dialog);

    EXPECT_TRUE(application->FileCloseWindow_Action());
    EXPECT_FALSE(back && back->isVisible());
    EXPECT_TRUE(hidden && floating && dialog);
    EXPECT_TRUE(floating->isVisible());
    EXPECT_TRUE(dialog->isVisible());

    // No visible document window: nothing closes.
    EXPECT_FALSE(application->FileCloseWindow_Action());
    EXPECT_TRUE(floating->isVisible());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CloseWindowTest, TheClosedWindowRunsItsCloseAndLeavesTheList)
{
    QMainWindow *first = documentWindow(QStringLiteral("First"));
    QPointer<QMainWindow> second = documentWindow(QStringLiteral("Second"));
    application->dispatch(QStringLiteral("FileCloseWindow"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(application->windows().windows(), QList<QWidget *>{first});
    EXPECT_EQ(windowMenuCaptions(), QStringList{"First"});
}
