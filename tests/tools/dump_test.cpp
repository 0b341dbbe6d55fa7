/*
 * Runs the dump tool on a two-line March 2010 package and checks its JSON, exit code and error
 * text. The fixture writes the package and a settings file into a temporary folder, and dump()
 * starts the tool on them and hands back the parsed result. The bid-year test calls
 * MonthDump::openAndDump in this process instead, because it sets velk::Clock, and a child process
 * would not see that.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "model/packagetext.h"
#include "model/sortorderfile.h"
#include "monthdump.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "scoring/scoringfixture.h"
#include "support/testsupport.h"
#include "text/clock.h"

namespace {

// A March 2010 package: line 1 flies a three-day pairing from March 30th
// (April 1st pays 5 hours into April), line 2 is a blank line.
class VelkDump : public ::testing::Test
{
protected:
    VelkDump()
    {
        // The character before the dot is the month as one hexadecimal digit: 3 is March, C would
        // be December. The tool takes the month from this name, so the folder cannot be called
        // just anything.
        folder = QDir(dir.path()).filePath(QStringLiteral("CDATL3.737"));
        velktest::LineSpec flying;
        flying.pairings = {{QStringLiteral("A001"), 30}};
        // Three digits of hours and two of minutes: 80 hours, 0 minutes.
        flying.credit = QStringLiteral("08000");
        velktest::LineSpec blank;
        blank.number = 2;
        // A space as the type marks a blank line. It flies nothing and carries no credit.
        blank.type = u' ';
        blank.credit = QStringLiteral("00000");
        velktest::writeFile(
            QDir(folder).filePath(QStringLiteral("TRIPS")),
            velktest::tripsFile({velktest::commuteTrip(QStringLiteral("A001"), 900, 1800, 3)}));
        velktest::writeFile(QDir(folder).filePath(QStringLiteral("PS")),
                            velktest::psFile({flying, blank}));

        settings = dir.filePath(QStringLiteral("Velk.plist"));
        velk::plist prefs(settings);
        // Two weights are set, 2 points for each day off and the pay itself. With 29 days off and
        // 80 hours the flying line comes to 29 * 2 + 80 = 138.
        prefs.root()
            .child(QStringLiteral("points Days Off"))
            .SetString(QStringLiteral("pointsDaysOffEditfield"), QStringLiteral("2"));
        prefs.root()
            .child(QStringLiteral("points Pay"))
            .SetBoolean(QStringLiteral("pointsPayBevelButtonValue"), true);
        // The tool reads the settings from disk, so they must be saved before it is started.
        prefs.Save();
    }

    // The exit code stays -1 when the tool does not finish, which matches neither the 0 nor the 1
    // the tests expect.
    struct Run
    {
        int exitCode = -1;
        QJsonObject json;
        QString errors;
    };

    // Waits for the end of the process before reading, so both outputs are complete. Output that
    // is not valid JSON gives an empty object, and the checks then fail on missing values while
    // the error text is still there to print.
    Run dump(const QStringList &args) const
    {
        QProcess tool;
        tool.start(QStringLiteral(VELK_DUMP), args);
        Run run;
        if (!tool.waitForFinished())
            return run;
        run.exitCode = tool.exitCode();
        run.json = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
        run.errors = QString::fromLocal8Bit(tool.readAllStandardError());
        return run;
    }

    // Owns the directory that the two paths below point into and removes it with the fixture.
    QTemporaryDir dir;
    QString folder;
    QString settings;
};

// Two vacation periods are given, one over the pairing and into April, one on days that are free
// anyway, to show which days and hours each of them changes.
TEST_F(VelkDump, PrintsTheMonthAsTheBidOpenComputationLeavesIt)
{
    const Run run = dump({folder, QStringLiteral("--year"), QStringLiteral("2010"),
                          QStringLiteral("--settings"), settings, QStringLiteral("--vacation"),
                          QStringLiteral("2010-03-30:2010-04-02"), QStringLiteral("--vacation"),
                          QStringLiteral("2010-03-20:2010-03-21")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const QJsonObject bid = run.json[u"bidMonth"].toObject();
    EXPECT_EQ(bid[u"bidYear"].toInt(), 2010);
    EXPECT_EQ(bid[u"folderMonthNumber"].toInt(), 3);
    const QJsonObject grid = bid[u"myPointsDaysOfMonthDays"].toObject();
    // The grid has the 31 days of March and three more, so day 34 is April 3rd.
    EXPECT_EQ(grid.size(), 34);
    EXPECT_EQ(grid[u"1"].toString(), QStringLiteral("2010-03-01"));
    EXPECT_EQ(grid[u"34"].toString(), QStringLiteral("2010-04-03"));

    const QJsonArray pairings = run.json[u"pairings"].toArray();
    ASSERT_EQ(pairings.size(), 1);
    const QJsonArray days = pairings[0][u"days"].toArray();
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days[0][u"report"].toString(), QStringLiteral("0900"));
    EXPECT_EQ(days[2][u"overnight"].toString(), QStringLiteral("DFW"));

    const QJsonArray lines = run.json[u"lines"].toArray();
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject flying = lines[0].toObject();
    // The third day of the pairing falls into April and is still listed with the line.
    EXPECT_EQ(flying[u"myDatesOfMonth"].toArray(),
              (QJsonArray{"2010-03-30", "2010-03-31", "2010-04-01"}));
    // Vacation days keep the order of the arguments, and the first period loses April 1st and 2nd
    // because they lie outside March.
    EXPECT_EQ(flying[u"myVacationDates"].toArray(),
              (QJsonArray{"2010-03-30", "2010-03-31", "2010-03-20", "2010-03-21"}));
    // Only March 30th and 31st are duty days of this month: 31 - 2 = 29.
    EXPECT_EQ(flying[u"myDaysOffInteger"].toInt(), 29);
    // The two duty days covered by vacation are added, 29 + 2 = 31. March 20th and 21st were off
    // already and add nothing.
    EXPECT_EQ(flying[u"myDaysOffVacation"].toInt(), 31) << "two vacation days on duty";
    EXPECT_EQ(flying[u"myPoints"].toDouble(), 29 * 2 + 80);
    EXPECT_DOUBLE_EQ(flying[u"myCarryOutPay"].toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(flying[u"myVacationPay"].toDouble(), -7.5);
    // The figures hang together: 80 hours of credit and the 7.5 of vacation pay, whose sign is
    // negative, make 87.5, and the 5 hours carried into April bring the total to 92.5.
    EXPECT_DOUBLE_EQ(flying[u"myVacationLinePay"].toDouble(), 87.5);
    EXPECT_DOUBLE_EQ(flying[u"myTotalLinePay"].toDouble(), 92.5);
    EXPECT_EQ(flying[u"myAMPM"].toString(), QStringLiteral("AM"));
    EXPECT_TRUE(flying[u"commutability"].toObject()[u"commuteHomeAny"].toBool())
        << "no release limit: no pairing passes";
    EXPECT_FALSE(flying[u"commutability"].toObject()[u"commuteHomeAll"].toBool());

    // Counted by its free days a blank line would earn 31 * 2 = 62 points, but it gets none.
    const QJsonObject blank = lines[1].toObject();
    EXPECT_EQ(blank[u"myPoints"].toDouble(), 0);
    EXPECT_EQ(blank[u"myTotalLinePay"].toDouble(), 0);
    // The key has to be present with a JSON null. A missing key would read as undefined, for which
    // isNull() is false.
    EXPECT_TRUE(blank[u"myDatePay"].isNull());
}

// With no settings file named, neither days off nor pay count. The pay total is independent of
// that: 80 hours and 5 carried out, with no vacation, make 85.
TEST_F(VelkDump, WithoutSettingsEveryPointsWeightIsEmpty)
{
    const Run run = dump({folder, QStringLiteral("--year"), QStringLiteral("2010")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonArray lines = run.json[u"lines"].toArray();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0][u"myPoints"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(lines[0][u"myTotalLinePay"].toDouble(), 85.0);
}

TEST_F(VelkDump, ConstraintMarksAndTheOrderBySortKeys)
{
    const struct
    {
        const char *name;
        QString payLimit;
        QStringList keys;
        QStringList marks;
        QJsonArray order;
    } cases[] = {
        {"no keys", QString(), {}, {"", ""}, {1, 2}},
        {"fewest trips first, pay below 50 constrained",
         QStringLiteral("50"),
         {QStringLiteral("Trips (Least)")},
         {"", "C"},
         {2, 1}},
        {"pay first",
         QStringLiteral("85"),
         {QStringLiteral("Pay"), QStringLiteral("Trips (Least)")},
         {"C", "C"},
         {1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        velk::plist prefs(settings);
        prefs.root()
            .child(QStringLiteral("constraint Pay"))
            .SetString(QStringLiteral("payEditField"), c.payLimit);
        velk::plistDict &sort = prefs.root().child(QStringLiteral("sortParameters"));
        // The settings file is reused from case to case, so the old key list has to go first, or
        // the keys of the previous case would stay in front of the new ones.
        if (sort.Exists(QStringLiteral("sortSort")))
            sort.Remove(QStringLiteral("sortSort"));
        sort.AddArray(QStringLiteral("sortSort"));
        for (const QString &key : c.keys)
            sort.child(QStringLiteral("sortSort")).AppendString(key);
        prefs.Save();

        const Run run = dump({folder, QStringLiteral("--year"), QStringLiteral("2010"),
                              QStringLiteral("--settings"), settings});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(run.json[u"sortKeys"].toArray(), QJsonArray::fromStringList(c.keys));
        EXPECT_EQ(run.json[u"sortedLineNumbers"].toArray(), c.order);
        const QJsonArray lines = run.json[u"lines"].toArray();
        ASSERT_EQ(lines.size(), 2);
        // The lines keep the order of the package file whatever the sort keys say, so the marks
        // are indexed by file position and not by rank.
        for (qsizetype i = 0; i < 2; ++i)
            EXPECT_EQ(lines[i][u"myConstraintString"].toString(), c.marks[i]) << i;
    }
}

TEST_F(VelkDump, RefusesWhatItCannotOpen)
{
    // The folder exists, so it can only be refused for its name.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QDir().mkpath(plain);
    const struct
    {
        // The vacation cases cover a month 13 and a period with three dates where two are allowed.
        QStringList args;
        const char *error;
    } cases[] = {
        {{}, "give one package folder"},
        {{plain}, "not a package id"},
        {{folder, QStringLiteral("--settings"), dir.filePath(QStringLiteral("none.plist"))},
         "no such settings file"},
        {{folder, QStringLiteral("--vacation"), QStringLiteral("2010-13-01")},
         "not a vacation period"},
        {{folder, QStringLiteral("--vacation"), QStringLiteral("2010-03-01:2010-03-02:2010-03-03")},
         "not a vacation period"},
    };
    for (const auto &c : cases) {
        const Run run = dump(c.args);
        // Exactly 1 is expected, which sets a reported refusal apart from a tool that never
        // finished and left -1.
        EXPECT_EQ(run.exitCode, 1) << c.error;
        EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.error))) << run.errors.toStdString();
    }
}

// The bid year as the main window takes it: a year given wins, then the one
// "Sort Order" stores, then the year that puts the package's month nearest
// today (a January package opened in December is next year's).
TEST(VelkDumpBidYear, TakesTheMainWindowsYear)
{
    const struct
    {
        const char *name;
        const char *packageId;
        QDate today;
        // No value means that no "Sort Order" file is written at all, while 0 means a file that
        // stores the year 0. Both have to fall back to the date.
        std::optional<qint32> stored;
        std::optional<qint32> given;
        // On January 10th 2010 the nearest December is the one just past, 2009. On December 15th
        // 2009 the nearest January is a few weeks ahead, 2010.
        qint32 bidYear;
    } cases[] = {
        {"January in December", "CDATL1.737", QDate(2009, 12, 15), std::nullopt, std::nullopt,
         2010},
        {"December in January", "CDATLC.737", QDate(2010, 1, 10), std::nullopt, std::nullopt, 2009},
        {"March in February", "CDATL3.737", QDate(2010, 2, 20), std::nullopt, std::nullopt, 2010},
        {"a stored year wins", "CDATL1.737", QDate(2009, 12, 15), 2008, std::nullopt, 2008},
        {"a stored 0 is no year", "CDATL1.737", QDate(2009, 12, 15), 0, std::nullopt, 2010},
        {"a given year wins", "CDATL1.737", QDate(2009, 12, 15), 2008, 2012, 2012},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath(QString::fromLatin1(c.packageId));
        velktest::LineSpec flying;
        flying.pairings = {{QStringLiteral("A001"), 3}};
        velktest::writeFile(
            QDir(folder).filePath(QStringLiteral("TRIPS")),
            velktest::tripsFile({velktest::commuteTrip(QStringLiteral("A001"), 900, 1800, 3)}));
        velktest::writeFile(QDir(folder).filePath(QStringLiteral("PS")),
                            velktest::psFile({flying}));
        // Tests for presence and not for the number, so the case with a stored 0 does write its
        // file.
        if (c.stored) {
            velk::SortOrderContents contents;
            contents.bidYear = *c.stored;
            velktest::writeFile(QDir(folder).filePath(QStringLiteral("Sort Order")),
                                *velk::encodeSortOrder(contents));
        }
        // The source refers to the loop's own case, so it is taken out again right after the dump,
        // which also gives later tests the real time back.
        velk::Clock::setSource([&c] { return QDateTime(c.today, QTime(22, 0)); });
        const QJsonObject dump = MonthDump::openAndDump(folder, c.given);
        velk::Clock::setSource({});
        EXPECT_EQ(dump[u"bidMonth"][u"bidYear"].toInt(), c.bidYear);
        EXPECT_TRUE(dump[u"bidMonth"][u"title"].toString().endsWith(QString::number(c.bidYear)));
    }
}

} // namespace
