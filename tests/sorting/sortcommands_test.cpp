/*
 * Runs the three user commands and checks that each asks one question, does nothing on Cancel, and
 * otherwise clears its own settings and calls back in the right order. The dialog is replaced by a
 * prepared answer in velk::Messages, whose record of shown messages is then compared word for
 * word. The callbacks only append to a log, so their order and number can be checked. A last test
 * calls resets::resetAll directly to see what a failing callback leaves behind.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QTemporaryDir>

#include "plist/plist.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sorting/resets.h"
#include "sorting/sortcommands.h"
#include "widgets/messages.h"

namespace {

// Answers are positions in the message's button list: 0 is "Clear" or "Reset", 1 is "Cancel".
constexpr int kAction = 0;
constexpr int kCancel = 1;

class SortCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prefsModule::resetToInitialValues();
        VelkGlobals::resetToInitialValues();
        // Drops messages recorded by earlier tests, since the test below expects exactly one after
        // each command.
        velk::Messages::takeShown();
        prefs = std::make_unique<velk::plist>(dir.filePath(QStringLiteral("Velk.plist")));
        // One sort value and one constraint value act as markers. sortCleared() and
        // constraintsCleared() look at just these two, so both must start out non-empty.
        VelkGlobals::sortSortItems = {QStringLiteral("Pay")};
        prefsModule::myPayEditField = QStringLiteral("75");
    }
    void TearDown() override
    {
        prefsModule::resetToInitialValues();
        VelkGlobals::resetToInitialValues();
    }

    bool sortCleared() const { return VelkGlobals::sortSortItems.isEmpty(); }
    bool constraintsCleared() const { return prefsModule::myPayEditField.isEmpty(); }

    QTemporaryDir dir;
    std::unique_ptr<velk::plist> prefs;
    QStringList steps;
};

} // namespace

TEST_F(SortCommands, EachCommandAsksFirstAndRefillsOnce)
{
    struct Case
    {
        const char *name;
        // One signature for all three commands. The first two ignore the points callback, and
        // their expected steps hold no points entry.
        std::function<bool(velk::plistDict &, const std::function<void()> &,
                           const std::function<void()> &)>
            run;
        velk::Message asked;
        bool clearsSort, clearsConstraints;
        QStringList steps;
    };
    // The texts are compared exactly, including the space that ends the detail of the first two
    // questions.
    const Case cases[] = {
        {"Clear Sort Prefs",
         [](velk::plistDict &root, const auto &, const auto &refill) {
             return resets::SortClearSortPrefs(root, refill);
         },
         {"Are you sure you want to clear your Sort Prefs?",
          "This will reset the Sort Prefs to the default values and resort by line number. The "
          "Constraints and Points will not be affected. ",
          {"Clear", "Cancel"}},
         true,
         false,
         {"refill"}},
        {"Clear Constraints",
         [](velk::plistDict &root, const auto &, const auto &refill) {
             return resets::sortClearConstraints(root, refill);
         },
         {"Are you sure you want to clear your Constraints?",
          "This will reset the Constraints to the default values and resort. The Sort Prefs and "
          "Points will not be affected. ",
          {"Clear", "Cancel"}},
         false,
         true,
         {"refill"}},
        {"Reset All",
         [](velk::plistDict &root, const auto &clearPoints, const auto &refill) {
             return resets::SortResetAll(root, clearPoints, refill);
         },
         {"Are you sure you want to Reset?",
          "This will clear the Sort Prefs and Constraints, reset the Points to zero and resort "
          "by line number.",
          {"Reset", "Cancel"}},
         true,
         true,
         {"points after both clears", "refill"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const int answer : {kCancel, kAction}) {
            // The framework calls SetUp() once per test, but this loop runs six rounds. Calling it
            // again restores the markers that the previous round may have cleared and empties the
            // message record.
            SetUp();
            steps.clear();
            // Logs whether both clears had already happened at the moment of the call, which turns
            // the required order into a text that can be compared.
            const auto clearPoints = [this] {
                steps.append(sortCleared() && constraintsCleared() ? "points after both clears"
                                                                   : "points too early");
            };
            const auto refill = [this] { steps.append(QStringLiteral("refill")); };
            // Must come before the command, which asks its question while it runs.
            velk::Messages::setNextAnswer(answer);
            const bool ran = c.run(prefs->root(), clearPoints, refill);

            const QList<velk::Message> shown = velk::Messages::takeShown();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, c.asked.text);
            EXPECT_EQ(shown[0].detail, c.asked.detail);
            EXPECT_EQ(shown[0].buttons, c.asked.buttons);
            // Cancel has to leave everything as it was: no callback runs and both markers keep
            // their values.
            if (answer == kCancel) {
                EXPECT_FALSE(ran);
                EXPECT_TRUE(steps.isEmpty());
                EXPECT_FALSE(sortCleared());
                EXPECT_FALSE(constraintsCleared());
            } else {
                EXPECT_TRUE(ran);
                EXPECT_EQ(steps, c.steps);
                EXPECT_EQ(sortCleared(), c.clearsSort);
                EXPECT_EQ(constraintsCleared(), c.clearsConstraints);
            }
        }
    }
}

TEST_F(SortCommands, AFailureStopsTheStepsBehindIt)
{
    bool refilled = false;
    // The exception comes from the points step, which runs after both clears and before the
    // refill. It must reach the caller.
    EXPECT_THROW(
        resets::resetAll(
            prefs->root(), [] { throw std::runtime_error("points"); }, [&] { refilled = true; }),
        std::runtime_error);
    // What was cleared before the failure stays cleared; nothing is rolled back.
    EXPECT_TRUE(sortCleared());
    EXPECT_TRUE(constraintsCleared());
    EXPECT_FALSE(refilled);
}
