/*
 * Checks the overlap days kept for the next month and the file that carries them. overlapDates
 * works out nine days from a year and month, storeOverlap puts them in the preferences and each
 * line's share of them on the line, and saveOverlap writes the bytes of overlapData to "Overlap
 * Data" in the month's sortOrderFolder. Saving answers nullopt on success and a reason on failure.
 * smallMonth and kSmallMonthBytes describe the same month, so a change to one needs the other
 * changed too.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/bidmonth.h"
#include "model/lines.h"
#include "packagefixture.h"
#include "settings/prefsmodule.h"
#include "sorting/overlapdata.h"
#include "support/testsupport.h"

using velk::Date;

namespace {

QList<QDate> calendarDays(const QList<Date> &dates)
{
    QList<QDate> out;
    for (const Date &d : dates)
        out.append(d.date());
    return out;
}

QList<QDate> run(QDate first, int count)
{
    QList<QDate> out;
    for (int i = 0; i < count; ++i)
        out.append(first.addDays(i));
    return out;
}

// April 2011 with one line that works the last day of the month and the
// first of the next, and one blank line.
BidMonth smallMonth()
{
    // sortOrderFolder is left unset, so a test that wants a file must set it first.
    BidMonth month;
    month.bidMonth = QStringLiteral("April");
    month.bidYear = 2011;
    month.folderMonthNumber = 4;
    auto working = std::make_shared<Lines>(QString());
    working->myPairingOverlapDates = {Date(2011, 4, 30), Date(2011, 5, 1)};
    // Matched to the dates by position: "345" belongs to 30 April and "1210" to 1 May.
    working->myPairingOverlapFlighttime = {QStringLiteral("345"), QStringLiteral("1210")};
    working->myOverlapReleaseTime = QStringLiteral("1430");
    working->myOverlapReleaseDate = Date(2011, 5, 2, 14, 30);
    month.AllLines = {working, std::make_shared<Lines>(QString())};
    return month;
}

// Counts are written as the last index, so two lines or two days are 0001 and none is ffff. A text
// is one length byte followed by its characters.
const QByteArray kSmallMonthBytes = QByteArray::fromHex(
    // two lines
    "0001"
    // the working line: two days, release "1430" on 2 May 14:30
    "0001"
    "0431343330"
    "41e93c8e0d000000"
    // 30 April, "345"; 1 May, "1210"
    "41e93c2030000000"
    "03333435"
    "41e93c4a60000000"
    "0431323130"
    // the blank line: no days, empty release time, release date 0.0
    "ffff"
    "00"
    "0000000000000000"
    // "April", 2011
    "05417072696c"
    "000007db");

class OverlapData : public ::testing::Test
{
protected:
    void SetUp() override { prefsModule::resetToInitialValues(); }
    void TearDown() override { prefsModule::resetToInitialValues(); }
};

} // namespace

TEST_F(OverlapData, TheNineDaysAroundTheMonthEnd)
{
    struct Case
    {
        int year, month;
        QDate firstDay;
    };
    // The run starts five days before the last day of the month and ends three days after it.
    // February 2011 ends on the 28th and starts at the 23rd, leap year 2012 starts at the 24th,
    // and December runs on into January.
    const Case cases[] = {
        {2010, 4, QDate(2010, 4, 25)}, {2011, 2, QDate(2011, 2, 23)},
        {2012, 2, QDate(2012, 2, 24)}, {2010, 12, QDate(2010, 12, 26)},
        {2010, 1, QDate(2010, 1, 26)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.month);
        const QList<Date> dates = overlap::overlapDates(c.year, c.month);
        EXPECT_EQ(calendarDays(dates), run(c.firstDay, 9));
        for (const Date &d : dates)
            EXPECT_EQ(d.time(), QTime(0, 0));
    }
    // A month outside 1 to 12 gives an empty list, not an exception.
    EXPECT_TRUE(overlap::overlapDates(2010, 0).isEmpty());
    EXPECT_TRUE(overlap::overlapDates(2010, 13).isEmpty());
}

TEST_F(OverlapData, FileBytesOfASmallMonth)
{
    EXPECT_EQ(overlap::overlapData(smallMonth()), kSmallMonthBytes);

    BidMonth empty;
    empty.bidMonth = QStringLiteral("April");
    empty.bidYear = 2011;
    EXPECT_EQ(overlap::overlapData(empty), QByteArray::fromHex("ffff05417072696c000007db"));
}

TEST_F(OverlapData, StoreTakesTheBidMonthNotTheCalendarsMonth)
{
    velktest::TripSpec pairing;
    pairing.name = QStringLiteral("T001");
    pairing.length = 3;
    for (int day = 0; day < 3; ++day)
        pairing.legs.append({1440 * day + 420, 1440 * day + 540, day > 0});
    velktest::LineSpec line;
    // Three days from the 29th cover 29 and 30 April and 1 May, so the pairing crosses the month
    // end.
    line.pairings = {{QStringLiteral("T001"), 29}};
    velktest::PackageFixture package({pairing}, {line}, 2010, 4);

    // The calendar shows another month, or has not drawn at all.
    for (const auto &lastOfMonth :
         {std::optional<Date>(Date(2010, 6, 30)), std::optional<Date>()}) {
        // Were this date used, the June value would give days from 25 June on; both values must
        // lead to 25 April.
        prefsModule::myLastOfMonth = lastOfMonth;
        overlap::storeOverlap(package.month);
        EXPECT_EQ(calendarDays(prefsModule::myOverlapDates), run(QDate(2010, 4, 25), 9));
        const Lines &l = *package.month.AllLines[0];
        EXPECT_EQ(calendarDays(l.myPairingOverlapDates), run(QDate(2010, 4, 29), 3));
        EXPECT_EQ(l.myPairingOverlapFlighttime.size(), 3);
    }

    // A month that names no month gives no overlap days, and still saves.
    package.month.folderMonthNumber = 0;
    // The lists are still full from the loop above, so finding them empty shows that old days are
    // cleared and not kept.
    overlap::storeOverlap(package.month);
    EXPECT_TRUE(prefsModule::myOverlapDates.isEmpty());
    EXPECT_TRUE(package.month.AllLines[0]->myPairingOverlapDates.isEmpty());
    EXPECT_EQ(overlap::saveOverlap(package.month), std::nullopt);
}

TEST_F(OverlapData, SaveReplacesTheWholeFile)
{
    QTemporaryDir dir;
    BidMonth month = smallMonth();
    month.sortOrderFolder = dir.path();
    // An older, longer file under another letter case is replaced, not
    // joined by a second one, and leaves no trailing bytes.
    const QString old = dir.filePath(QStringLiteral("overlap data"));
    // Longer than the new contents, so bytes left over from the old file would show in the
    // comparison.
    velktest::writeFile(old, QByteArray(500, 'x'));
    ASSERT_EQ(overlap::saveOverlap(month), std::nullopt);
    EXPECT_EQ(velktest::readFile(old), kSmallMonthBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("overlap data")});

    QTemporaryDir fresh;
    month.sortOrderFolder = fresh.path();
    ASSERT_EQ(overlap::saveOverlap(month), std::nullopt);
    EXPECT_EQ(velktest::readFile(fresh.filePath(QStringLiteral("Overlap Data"))), kSmallMonthBytes);
}

TEST_F(OverlapData, NoPackageFolderWritesNothing)
{
    BidMonth month = smallMonth();
    EXPECT_TRUE(overlap::saveOverlap(month).has_value());
    QTemporaryDir dir;
    month.sortOrderFolder = dir.filePath(QStringLiteral("gone"));
    EXPECT_TRUE(overlap::saveOverlap(month).has_value());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gone/Overlap Data"))));
}

// A file the disk refuses is told with the writer's reason, and the old one
// stays.
TEST_F(OverlapData, AFailedSaveAnswersTheDisksReason)
{
    QTemporaryDir dir;
    BidMonth month = smallMonth();
    month.sortOrderFolder = dir.path();
    // A folder with something in it takes the file's own name, so no file can be put there.
    QDir().mkpath(dir.filePath(QStringLiteral("Overlap Data/his notes")));
    EXPECT_EQ(overlap::saveOverlap(month), QStringLiteral("it is a folder"));
    const QString kept = dir.filePath(QStringLiteral("kept"));
    QDir().mkpath(kept);
    velktest::writeFile(kept + QStringLiteral("/Overlap Data"), "his");
    month.sortOrderFolder = kept;
    if (!velktest::setImmutable(kept + QStringLiteral("/Overlap Data"), true))
        GTEST_SKIP() << "the disk keeps no immutable flag";
    const std::optional<QString> refused = overlap::saveOverlap(month);
    // The flag comes off before the checks, because an immutable file can't be deleted and would
    // keep the temporary folder from being removed.
    velktest::setImmutable(kept + QStringLiteral("/Overlap Data"), false);
    EXPECT_EQ(refused, QStringLiteral("Operation not permitted"));
    EXPECT_EQ(velktest::readFile(kept + QStringLiteral("/Overlap Data")), "his");
}
