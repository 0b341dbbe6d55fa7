// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QPointer>
#include <QTextEdit>

#include "app/viewtextwindow.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "settings/velkglobals.h"

// Checks how the text viewer takes its title, text and size from two globals. The open helper
// fills them before it asks for the instance, because a viewer that already exists keeps what it
// was made with. TearDown empties both, so no test hands its text on to the next. A test that
// wants a fresh viewer has to close the current one first.
class ViewTextWindowTest : public AppTest
{
protected:
    void TearDown() override
    {
        VelkGlobals::viewTextWindowTitle.clear();
        VelkGlobals::viewTextWindowText.clear();
        AppTest::TearDown();
    }

    viewTextWindow *open(const char *title, const char *text)
    {
        VelkGlobals::viewTextWindowTitle = QString::fromUtf8(title);
        VelkGlobals::viewTextWindowText = QString::fromUtf8(text);
        viewTextWindow *w = viewTextWindow::instance();
        application->windows().bringToFront(w);
        return w;
    }
};

TEST_F(ViewTextWindowTest, ALinesTextGetsTheLinesViewsSize)
{
    const struct
    {
        const char *title;
        // The expected size follows the sixth character of the title: L in either case gives the
        // lines size, while P, or a title too short to have one, gives 600 by 640.
        QSize content;
    } cases[] = {
        {"ATLCPL.TXT", viewTextWindow::kLinesSize},
        {"ATLCPl.txt", viewTextWindow::kLinesSize},
        {"ATLCPP.TXT", QSize(600, 640)}, // the design width is below the minimum width
        {"ATLCP", QSize(600, 640)},
        {"", QSize(600, 640)},
    };
    for (const auto &c : cases) {
        viewTextWindow *w = open(c.title, "text");
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(w->centralWidget()->size(), c.content) << c.title;
        // The text area keeps its place and follows the window's edges.
        const QRect field = w->EditField1()->geometry();
        EXPECT_EQ(field.topLeft(), QPoint(2, 2)) << c.title;
        // QRect::right() is left + width - 1, so with left 2 and a content width of 600 the value
        // 601 means a field 600 wide.
        EXPECT_EQ(field.right(), c.content.width() + 1) << c.title;
        // For a height of 640 the field's last row is 631, which leaves 8 rows below it.
        EXPECT_EQ(c.content.height() - field.bottom() - 1, 8) << c.title;
        w->close();
    }
}

TEST_F(ViewTextWindowTest, ShowsTheHandedOverTextAsPlainText)
{
    viewTextWindow *w = open("ATLCPP.TXT", "<b>1234</b> \xc3\xa9\r\nnext");
    // The tags stay as typed, the two UTF-8 bytes become one letter, and CR LF becomes a single
    // line break.
    EXPECT_EQ(w->EditField1()->toPlainText(), QStringLiteral("<b>1234</b> \u00e9\nnext"));
    EXPECT_TRUE(w->EditField1()->isReadOnly());
    w->close();

    viewTextWindow *empty = open("ATLCPL.TXT", "");
    EXPECT_TRUE(empty->EditField1()->toPlainText().isEmpty());
    EXPECT_EQ(empty->windowTitle(), QStringLiteral("ATLCPL.TXT"));
}

TEST_F(ViewTextWindowTest, AnOpenViewerKeepsItsFileAndAClosedOneIsMadeAnew)
{
    QPointer<viewTextWindow> first = open("ATLCPL.TXT", "lines");
    EXPECT_EQ(open("ATLCPP.TXT", "pairings"), first.data());
    EXPECT_EQ(first->EditField1()->toPlainText(), QStringLiteral("lines"));
    first->close();
    viewTextWindow *second = open("ATLCPP.TXT", "pairings");
    // Holds whether the closed viewer is still waiting for deletion or already gone, as the
    // QPointer is null in the latter case.
    EXPECT_NE(second, first.data());
    EXPECT_EQ(second->EditField1()->toPlainText(), QStringLiteral("pairings"));
    EXPECT_EQ(second->centralWidget()->size(), QSize(600, 640));
}
