// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sortprefs/monthnames.h"
#include "sortprefs/sortprefs.h"
#include "sortprefsfixture.h"

// Checks how month numbers, folder names and month codes are turned into text, first through the
// free functions and then through the window that uses them. A folder name carries its month as
// one character, the sixth: 1 to 9, then A, B and C for October to December. The window adds
// state: it remembers the previous month's code, takes the bid year from prefsModule and empties
// the overlap lists in VelkGlobals.
TEST(MonthNames, MonthNumbersGiveTheirShortNames)
{
    const std::pair<int, const char *> cases[] = {
        {1, "Jan"}, {9, "Sep"}, {10, "Oct"}, {12, "Dec"}, {0, ""}, {13, ""}, {-1, ""},
    };
    for (const auto &[month, name] : cases)
        EXPECT_EQ(sortprefs::monthName(month), QString::fromLatin1(name)) << month;
}

TEST(MonthNames, FolderNamesReadAsDomicileSeatMonthAndYear)
{
    // The first letter gives the seat, and the third to fifth give the domicile in the case they
    // were written. An unknown seat or month leaves its place empty, hence the double spaces. An
    // empty year counts as 0, and December takes one off, which gives -1.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"CDABC1.737", "2010", "ABC Capt Jan 2010"},
        {"FDABCC.737", "2010", "ABC FO Dec 2009"}, // December bids in the year before
        {"fdabcb.737", "2010", "abc FO Nov 2010"},
        {"XDABC3.737", "2010", "ABC  Mar 2010"},
        {"CDABCC.737", "", "ABC Capt Dec -1"},
        {"CDABCD.737", "2010", "ABC Capt  2010"},
    };
    for (const auto &[folder, year, readable] : cases) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(
            sortprefs::convertFolderName(QString::fromLatin1(folder), QString::fromLatin1(year)),
            QString::fromLatin1(readable));
    }
}

TEST(MonthNames, ThePreviousMonthCodeWrapsIntoDecember)
{
    // A lower case code is accepted, so "c" steps back to "B". A code outside the twelve, or a
    // name too short to hold one, gives an empty string.
    const std::pair<const char *, const char *> cases[] = {
        {"CDABC1.737", "C"}, {"CDABC2.737", "1"}, {"CDABCA.737", "9"},
        {"CDABCc.737", "B"}, {"CDABCD.737", ""},  {"CDA", ""},
    };
    for (const auto &[id, code] : cases)
        EXPECT_EQ(sortprefs::previousMonthCode(QString::fromLatin1(id)), QString::fromLatin1(code))
            << id;
}

TEST_F(SortPrefsTest, TheWindowKeepsThePreviousMonthAndEmptiesTheOverlap)
{
    window->selectPreviousMonth("CDABC1.737");
    EXPECT_EQ(window->previousMonth, "C");
    // D is no month, so no code results and the window keeps the "C" it had.
    window->selectPreviousMonth("CDABCD.737");
    EXPECT_EQ(window->previousMonth, "C");
    prefsModule::myBidYear = QStringLiteral("2010");
    EXPECT_EQ(window->convertFolderName("FDABCC.737"), "ABC FO Dec 2009");

    // Both lists get an entry first, so that finding them empty shows the call cleared them.
    VelkGlobals::overlapReleaseTime = {"1200"};
    VelkGlobals::overlapData = {VelkGlobals::OverlapRecord()};
    window->getOverlapData();
    EXPECT_TRUE(VelkGlobals::overlapReleaseTime.isEmpty());
    EXPECT_TRUE(VelkGlobals::overlapData.isEmpty());
}
