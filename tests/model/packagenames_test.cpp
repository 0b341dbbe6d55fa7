/*
 * Checks how a package id such as CDATL3.737 is turned into a month number, a window title and a
 * domicile, along with the month lengths, month names and typed dates. Most tests run a table of
 * inputs through one function. Two results are global state: the domicile in VelkGlobals and the
 * list of shown messages, so the tests set or empty them before they look.
 */
#include <gtest/gtest.h>

#include "model/bidmonth.h"
#include "model/packagenames.h"
#include "settings/velkglobals.h"
#include "support/testsupport.h"
#include "widgets/messages.h"

using namespace PackageNames;

TEST(PackageNames, MonthFromTheSixthCharacter)
{
    // The digits 1 to 9 stand for themselves and A to C, in either case, for 10 to 12. Any other
    // sixth character here gives 0, as does an id with fewer than six; the part after the dot is
    // not needed.
    const struct
    {
        const char *id;
        qint32 month;
    } cases[] = {
        {"CDATL1.737", 1},
        {"CDATL9.737", 9},
        {"CDATLA.737", 10},
        {"cdatlb.737", 11},
        {"FBDALC.737", 12},
        {"FBDALc.737", 12},
        {"CDATL0.737", 0},
        {"CDATLD.737", 0},
        {"CDATL ", 0},
        {"CDATL", 0},
        {"", 0},
        {"CDATL3", 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(monthFromFolder(QString::fromLatin1(c.id)), c.month) << c.id;
}

TEST(PackageNames, WindowTitleAndDomicileFromThePackageId)
{
    // The title joins domicile, seat, month and year with single blanks, and an empty word keeps
    // its blanks. The empty id therefore gives three blanks before 2010.
    const struct
    {
        const char *id;
        qint32 year;
        const char *title;
        const char *domicile;
    } cases[] = {
        {"CDATL3.737", 2010, "ATL Captain March 2010", "ATL"},
        {"FDMDWA.737", 2011, "MDW First Officer October 2011", "MDW"},
        // Letter case of the seat and month is ignored; the domicile stands as typed.
        {"fbmdwb.737", 2009, "mdw First Officer November 2009", "mdw"},
        {"cDBwiC.737", 2012, "Bwi Captain December 2012", "Bwi"},
        // Unknown seat or month characters leave empty words, blanks stay.
        {"XDBWI5.737", 2009, "BWI  May 2009", "BWI"},
        {"CDATL0.737", 2010, "ATL Captain  2010", "ATL"},
        {"CD", 2010, " Captain  2010", ""},
        {"", 2010, "   2010", ""},
    };
    for (const auto &c : cases) {
        // A value left from before the call would show up here, so even the empty id has to
        // overwrite the domicile.
        VelkGlobals::domicile = QStringLiteral("old");
        EXPECT_EQ(mainWindowName(QString::fromLatin1(c.id), c.year), QString::fromLatin1(c.title))
            << c.id;
        EXPECT_EQ(VelkGlobals::domicile, QString::fromLatin1(c.domicile)) << c.id;
    }
}

TEST(PackageNames, TheBidMonthKeepsItsTitle)
{
    BidMonth month;
    // The title takes its year from bidYear, which must be set before the call.
    month.bidYear = 2010;
    month.mainWindowName(QStringLiteral("CDATL3.737"));
    EXPECT_EQ(month.title, QStringLiteral("ATL Captain March 2010"));
    EXPECT_EQ(VelkGlobals::domicile, QStringLiteral("ATL"));

    // A second package replaces both the title and the global domicile.
    month.bidYear = 2011;
    month.mainWindowName(QStringLiteral("FDMDW1.737"));
    EXPECT_EQ(month.title, QStringLiteral("MDW First Officer January 2011"));
    EXPECT_EQ(VelkGlobals::domicile, QStringLiteral("MDW"));
}

TEST(PackageNames, DaysOfAMonth)
{
    // 2000 is a leap year and 1900 is not, since a century year must divide by 400. Months outside
    // 1 to 12 have 0 days.
    const struct
    {
        qint32 year, month, days;
    } cases[] = {
        {2008, 2, 29},  {2009, 2, 28}, {2000, 2, 29}, {1900, 2, 28}, {2010, 4, 30},
        {2010, 12, 31}, {2010, 1, 31}, {2010, 9, 30}, {2010, 0, 0},  {2010, 13, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(PackageNames, EnglishMonthNames)
{
    const QStringList names = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    for (qint32 m = 1; m <= 12; ++m)
        EXPECT_EQ(monthName(m), names.at(m - 1)) << m;
    for (qint32 m : {0, 13, -1})
        EXPECT_EQ(monthName(m), QString()) << m;
}

TEST(PackageNames, TypedDates)
{
    // Drops messages that earlier tests left behind, so that the counts below start from none.
    velk::Messages::takeShown();

    // An empty text means no date was typed: no value, and no message either.
    EXPECT_FALSE(dateFromString(QString()).has_value());
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());

    const auto date = dateFromString(QStringLiteral("3/7/2010"));
    ASSERT_TRUE(date.has_value());
    // The month comes first, so 3/7 is 7 March.
    EXPECT_EQ(date->date(), QDate(2010, 3, 7));
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());

    // Two blanks are not taken as empty input and are reported like any other bad date, with one
    // message each.
    for (const char *text : {"not a date", "13/45/2010", "  "}) {
        EXPECT_FALSE(dateFromString(QString::fromLatin1(text)).has_value()) << text;
        const QList<velk::Message> shown = velk::Messages::takeShown();
        ASSERT_EQ(shown.size(), 1) << text;
        EXPECT_EQ(shown.first().text, QStringLiteral("Invalid Date format!"));
    }
}
