/*
 * Checks how OverlapConstraint reads block times and marks the lines of a month that clash with
 * the end of the month before. The tests put their input in the static fields of prefsModule and
 * VelkGlobals, add lines to the fixture's April 2010, run constraintOverlap and read the marks
 * back from the lines. A line can be marked for a shared date, for less than twelve hours of rest,
 * or for more than thirty hours of block time in seven days.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "model/bidmonth.h"
#include "model/lines.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sorting/overlapconstraint.h"

using velk::Date;

namespace {

class Overlap : public ::testing::Test
{
protected:
    // The settings are static and outlive a test, so they are reset on both sides of it. The
    // overlap switch is turned on after the reset, which could otherwise undo it.
    void SetUp() override
    {
        prefsModule::resetToInitialValues();
        VelkGlobals::resetToInitialValues();
        prefsModule::myOverlapBevelButton = true;
        month.bidYear = 2010;
        month.folderMonthNumber = 4;
    }
    void TearDown() override
    {
        prefsModule::resetToInitialValues();
        VelkGlobals::resetToInitialValues();
    }

    // The list holds shared pointers, so the reference stays good while more lines are added.
    // Clearing AllLines can destroy the line and leave the reference dangling.
    Lines &addLine()
    {
        month.AllLines.append(std::make_shared<Lines>(QString()));
        return *month.AllLines.last();
    }
    QList<bool> marks() const
    {
        QList<bool> out;
        for (const auto &l : month.AllLines) {
            if (l->overlapConstraint) {
                EXPECT_EQ(l->myConstraintString, QStringLiteral("C"));
            }
            out.append(l->overlapConstraint);
        }
        return out;
    }

    BidMonth month;
    OverlapConstraint overlap;
};

// A line whose first pairing reports on the given April day and time.
Lines &reporting(Lines &line, int day, const QString &time)
{
    // The day and the time are stored apart, with the date at midnight. The rest test later writes
    // the time into the date.
    line.overlapReportDate = Date(2010, 4, day);
    line.conflictReportTime = time;
    return line;
}

} // namespace

TEST(OverlapMinutes, BlockTimeTexts)
{
    // Without a colon the last two digits are the minutes: "523" is 5 * 60 + 23 = 323, while "45"
    // is 45 minutes and no hours.
    const std::pair<const char *, int> cases[] = {
        {"5:23", 323}, {"523", 323}, {"12:30", 750}, {"1030", 630}, {"0:45", 45},
        {"7", 7},      {"45", 45},   {"", 0},        {"000", 0},    {" 2:05 ", 125},
    };
    for (const auto &[text, minutes] : cases)
        EXPECT_EQ(OverlapConstraint::minutesFromString(QString::fromLatin1(text)), minutes) << text;
}

TEST(OverlapMinutes, BlockTimesBeyondThirtyTwoBitsAreHeldAtTheEndsOfTheRange)
{
    constexpr qint32 most = std::numeric_limits<qint32>::max();
    constexpr qint32 least = std::numeric_limits<qint32>::min();
    // 35791394 * 60 + 7 is 2147483647, the largest qint32. One hour more, with or without the
    // colon, is held there instead of wrapping to a negative time.
    const std::pair<const char *, qint32> cases[] = {
        {"35791394:07", most}, // the last text that fits exactly
        {"35791394:06", most - 1}, {"35791395:00", most},    {"3579139500", most},
        {"1:2147483647", most},    {"99999999999:99", most}, {"-35791395:00", least},
        {"-1:-2147483648", least},
    };
    for (const auto &[text, minutes] : cases)
        EXPECT_EQ(OverlapConstraint::minutesFromString(QString::fromLatin1(text)), minutes) << text;
}

TEST_F(Overlap, DayTableFromTheSettings)
{
    prefsModule::myBlk1EditField = QStringLiteral("1:00");
    prefsModule::myBlk6EditField = QStringLiteral("230");
    prefsModule::myBlk7EditField = QStringLiteral("12:30");
    overlap.loadDaystimeDict(30);
    // With 30 as the last day, blocks 1 to 6 fall on the 25th to the 30th and block 7 on the 1st,
    // so "230" in block 6 becomes 150 minutes on the 30th.
    const QList<std::pair<qint32, qint32>> expected = {
        {25, 60}, {26, 0}, {27, 0}, {28, 0}, {29, 0}, {30, 150}, {1, 750}, {2, 0},
        {3, 0},   {4, 0},  {5, 0},  {6, 0},  {7, 0},  {8, 0},    {9, 0},
    };
    EXPECT_EQ(overlap.daysTime, expected);
    EXPECT_EQ(overlap.block, QStringLiteral("000"));
}

// With the switch off an old mark is not even cleared. Month 0 would throw if the switch were on.
TEST_F(Overlap, OffChangesNothing)
{
    prefsModule::myOverlapBevelButton = false;
    prefsModule::myLastUsedOverlapDates = {Date(2010, 4, 2)};
    Lines &l = addLine();
    l.pairingConflictDates = {Date(2010, 4, 2)};
    l.overlapConstraint = true;
    month.folderMonthNumber = 0; // not even looked at
    overlap.constraintOverlap(month);
    EXPECT_TRUE(l.overlapConstraint);
    EXPECT_FALSE(l.myConstraint);
}

TEST_F(Overlap, DateConflictComesFirstAndSkipsTheOtherTests)
{
    // The hours differ on purpose, 9:00 here and 6:00 on the line: dates clash by calendar day
    // alone.
    prefsModule::myLastUsedOverlapDates = {Date(2010, 4, 2, 9, 0)};
    prefsModule::myReleaseDateEditfield = QStringLiteral("3/31/2010");
    prefsModule::myReleaseTimeEditfield = QStringLiteral("2000");
    Lines &conflict = reporting(addLine(), 1, QStringLiteral("0600"));
    conflict.pairingConflictDates = {Date(2010, 4, 1), Date(2010, 4, 2, 6, 0)};
    Lines &free = addLine();
    free.pairingConflictDates = {Date(2010, 4, 3)};
    Lines &constrained = addLine();
    constrained.myConstraint = true;
    constrained.myConstraintString = QStringLiteral("C");
    overlap.constraintOverlap(month);
    EXPECT_EQ(marks(), (QList<bool>{true, false, false}));
    EXPECT_EQ(constrained.myConstraintString, QStringLiteral("C"));
    // The marked line never reached the rest test, so its report keeps its time.
    EXPECT_EQ(conflict.overlapReportDate->time(), QTime(0, 0));

    // A selected previous-month record replaces the last used dates.
    VelkGlobals::overlapData = {VelkGlobals::OverlapRecord{{Date(2010, 4, 3), QVariant(1)}}};
    VelkGlobals::overlapLinenumber = 1;
    overlap.constraintOverlap(month);
    // The first line has no 3 April, but its 06:00 report comes only ten hours after the 20:00
    // release.
    EXPECT_EQ(marks(), (QList<bool>{true, true, false}));
    // Records count from 1 and there is just one, so 2 selects none. The second line loses its
    // mark, which shows that a run takes back marks it no longer finds a reason for.
    VelkGlobals::overlapLinenumber = 2;
    overlap.constraintOverlap(month);
    EXPECT_EQ(marks(), (QList<bool>{true, false, false}));
}

TEST_F(Overlap, RestOfTwelveHoursAfterTheLastRelease)
{
    prefsModule::myReleaseDateEditfield = QStringLiteral("3/31/2010");
    prefsModule::myReleaseTimeEditfield = QStringLiteral("2000");
    reporting(addLine(), 1, QStringLiteral("0759")); // 11:59 later
    reporting(addLine(), 1, QStringLiteral("0800")); // exactly 12 hours
    reporting(addLine(), 1, QStringLiteral("1200"));
    Lines &before = addLine();
    before.overlapReportDate = Date(2010, 3, 31);
    before.conflictReportTime = QStringLiteral("1900");
    reporting(addLine(), 1, QString()); // starts on the 10th or later
    // Release at 20:00 on 31 March plus twelve hours is 08:00 on 1 April. 07:59 falls short and
    // 08:00 is enough. A report before the release, or one without a time, is not marked.
    overlap.constraintOverlap(month);
    EXPECT_EQ(marks(), (QList<bool>{true, false, false, false, false}));
    EXPECT_EQ(month.AllLines[1]->overlapReportDate->time(), QTime(8, 0));

    // Without a release date there is no rest test.
    prefsModule::myReleaseDateEditfield.clear();
    // Cleared by hand so that the check after the run can tell whether the run set it again.
    for (const auto &l : month.AllLines)
        l->myConstraint = false;
    overlap.constraintOverlap(month);
    EXPECT_EQ(marks(), (QList<bool>{false, false, false, false, false}));
    EXPECT_FALSE(month.AllLines[0]->myConstraint);
}

TEST_F(Overlap, BlockTimeOverThirtyHoursInSevenDays)
{
    struct Case
    {
        const char *name;
        QStringList settings;                 // block 1 to 9
        QList<std::pair<int, QString>> flown; // April day and flight time
        bool marked;
    };
    // Exactly 1800 minutes in seven days is allowed and 1801 is not. Blocks 1 to 6 are 26 to 31
    // March and block 7 is 1 April, where a flown time replaces the setting. Flights on 1, 8 and 9
    // April miss the limit because no seven days hold both the 1st and the 8th.
    const Case cases[] = {
        {"settings alone at 1800", {"5:00", "5:00", "5:00", "5:00", "5:00", "5:00"}, {}, false},
        {"one minute flown", {"5:00", "5:00", "5:00", "5:00", "5:00", "5:00"}, {{1, "1"}}, true},
        {"flown replaces the setting",
         {"", "5:00", "5:00", "5:00", "5:00", "5:00", "5:01"},
         {{1, "5:00"}},
         false},
        {"setting not replaced",
         {"", "5:00", "5:00", "5:00", "5:00", "5:00", "5:01"},
         {{2, "0"}},
         true},
        {"late window", {}, {{3, "10:00"}, {5, "10:00"}, {9, "10:01"}}, true},
        {"late window at the limit", {}, {{3, "10:00"}, {5, "10:00"}, {9, "10:00"}}, false},
        {"outside every window", {}, {{1, "10:00"}, {8, "10:00"}, {9, "10:01"}}, false},
        // Block times at the 32-bit end still add up to more than 30 hours.
        {"an hour and the most a day can hold", {"1:00", "35791394:07"}, {}, true},
        {"the most after the most", {"35791395:00", "35791395:00"}, {}, true},
        {"the least after the least", {"-35791395:00", "-35791395:00"}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the blocks of the case before, since a shorter settings list leaves the rest
        // untouched. The switch has to be set again after it.
        prefsModule::resetToInitialValues();
        prefsModule::myOverlapBevelButton = true;
        QString *blocks[] = {
            &prefsModule::myBlk1EditField, &prefsModule::myBlk2EditField,
            &prefsModule::myBlk3EditField, &prefsModule::myBlk4EditField,
            &prefsModule::myBlk5EditField, &prefsModule::myBlk6EditField,
            &prefsModule::myBlk7EditField, &prefsModule::myBlk8EditField,
            &prefsModule::myBlk9EditField,
        };
        for (int i = 0; i < c.settings.size(); ++i)
            *blocks[i] = c.settings[i];
        month.AllLines.clear();
        Lines &l = addLine();
        for (const auto &[day, time] : c.flown)
            l.pairingConflictDict.insert(Date(2010, 4, day), time);
        overlap.constraintOverlap(month);
        EXPECT_EQ(marks(), QList<bool>{c.marked});
        // A second run gives the same mark.
        overlap.constraintOverlap(month);
        // Minutes carried over from the first run would push the cases at exactly thirty hours
        // over the limit.
        EXPECT_EQ(marks(), QList<bool>{c.marked});
    }
}

TEST_F(Overlap, AMonthThatNamesNoMonthFails)
{
    month.folderMonthNumber = 0;
    addLine();
    EXPECT_THROW(overlap.constraintOverlap(month), std::invalid_argument);
}
