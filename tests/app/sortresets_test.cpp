// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include "app/windowlist.h"
#include "appfixture.h"
#include "mainwindow/mainwindow.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"

// Checks that the sort menu's reset commands, dispatched by name, change nothing when cancelled
// and clear just their own settings when confirmed. The fixture swaps two main window hooks for
// recorders, so the calls a command makes and their order can be read from steps. The sort
// settings are static state shared between cases, so they are seeded before each use.
class SortResetsTest : public AppTest
{
protected:
    void SetUp() override
    {
        // Has to come first, as the lines below already use the inherited application.
        AppTest::SetUp();
        application->loadSettings();
        window = MainWindow::instance();
        application->windows().bringToFront(window);
        window->resortLineList = [this] { steps.append(QStringLiteral("resort")); };
        window->clearPoints = [this] { steps.append(QStringLiteral("points")); };
        VelkGlobals::sortSortItems = {QStringLiteral("Pay")};
        prefsModule::myPayEditField = QStringLiteral("75");
        // Drops messages raised during set-up, so the counts in the test cover the dispatched
        // command alone.
        velk::Messages::takeShown();
    }

    MainWindow *window = nullptr;
    QStringList steps;
};

TEST_F(SortResetsTest, TheSortMenusResetsRunOnTheMainWindowAfterConfirmation)
{
    struct Case
    {
        const char *item;
        bool sortCleared, constraintsCleared;
        QStringList steps;
    };
    const Case cases[] = {
        {"SortClearSortPrefs", true, false, {"resort"}},
        {"sortClearConstraints", false, true, {"resort"}},
        {"SortResetAll", true, true, {"points", "resort"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        // A confirmed case empties these. Without seeding again, the second case would start with
        // no sort items and fail its check that they survive.
        VelkGlobals::sortSortItems = {QStringLiteral("Pay")};
        prefsModule::myPayEditField = QStringLiteral("75");
        application->prefs->root()
            .child(QStringLiteral("constraint Pay"))
            .SetString(QStringLiteral("payEditField"), QStringLiteral("75"));
        steps.clear();

        velk::Messages::setNextAnswer(1); // Cancel
        application->dispatch(QString::fromLatin1(c.item));
        EXPECT_EQ(velk::Messages::takeShown().size(), 1);
        // Also means the confirmed run below starts from an empty list without another clear.
        EXPECT_TRUE(steps.isEmpty());
        EXPECT_FALSE(VelkGlobals::sortSortItems.isEmpty());

        velk::Messages::setNextAnswer(0);
        application->dispatch(QString::fromLatin1(c.item));
        EXPECT_EQ(velk::Messages::takeShown().size(), 1);
        // List equality includes order: for SortResetAll, points has to be recorded before resort.
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(VelkGlobals::sortSortItems.isEmpty(), c.sortCleared);
        EXPECT_EQ(prefsModule::myPayEditField.isEmpty(), c.constraintsCleared);
        // The tree holds the same values for the next save.
        EXPECT_EQ(application->prefs->root()
                      .child(QStringLiteral("constraint Pay"))
                      .GetString(QStringLiteral("payEditField"))
                      .isEmpty(),
                  c.constraintsCleared);
    }
}
