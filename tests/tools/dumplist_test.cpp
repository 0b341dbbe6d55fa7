// velk-dump's first fill against the main window's own line list: the same
// rows, top to bottom, for a month with locked, blank, constrained and
// reserve lines.
// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QSet>

#include "appfixture.h"
#include "disk/files.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/sortorderfile.h"
#include "monthdump.h"
#include "packagegen.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "text/clock.h"

namespace {

class DumpFirstFill : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        velk::Clock::setSource([] { return QDateTime(QDate(2010, 2, 15), QTime(9, 0)); });
    }
    void TearDown() override
    {
        velk::Clock::setSource({});
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }
};

// A March package of 150 lines (reserve lines among them) and 12 blank lines,
// whose "Sort Order" holds lock marks but no bid order: some lines locked at
// the top and some at the bottom, blank and reserve lines among both.
PackageGen::Package writeLockedMonth()
{
    PackageGen::Options options;
    options.lines = 150;
    options.pairings = 450;
    options.blankLines = 12;
    options.month = 3;
    const PackageGen::Package package = PackageGen::generate(options);
    QDir().mkpath(velk::dataRoot());
    EXPECT_FALSE(PackageGen::writePackage(package, velk::dataRoot()).has_value());

    velk::SortOrderContents stored;
    stored.bidYear = 2010;
    for (qsizetype i = 0; i < package.lines.size(); ++i) {
        const PackageGen::Line &line = package.lines[i];
        QString lock;
        if (i % 17 == 3 || (line.type == u' ' && i % 3 == 0) || (line.type == u'R' && i % 4 == 0))
            lock = QStringLiteral("L");
        else if (i % 13 == 5 || (line.type == u'R' && i % 4 == 1) || line.type == u' ')
            lock = QStringLiteral("B");
        stored.records.append({qint32(line.number - 1), lock, QString()});
    }
    velktest::writeFile(velk::dataRoot() + u'/' + package.packageId + QStringLiteral("/Sort Order"),
                        *velk::encodeSortOrder(stored));
    return package;
}

QList<int> rowLineNumbers(const MainWindow &w)
{
    QList<int> numbers;
    for (const qint32 tag : w.lineList().rowTags())
        numbers.append(w.month().AllLines.at(tag)->myLineNumber);
    return numbers;
}

QList<int> numbers(const QJsonArray &array)
{
    QList<int> out;
    for (const QJsonValue &v : array)
        out.append(v.toInt());
    return out;
}

} // namespace

TEST_F(DumpFirstFill, TheDumpsFirstFillIsTheListsRows)
{
    const PackageGen::Package package = writeLockedMonth();
    const QString folder = velk::dataRoot() + u'/' + package.packageId;
    const struct
    {
        const char *name;
        bool blankToBottom;
        bool blankAfterLocked;
        bool reserveToBottom;
    } cases[] = {
        {"blank and reserve lines to the bottom", true, false, true},
        {"blank lines after the locked ones", false, true, false},
        {"no grouping option", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prefsModule::myBlankLineCheckbox = c.blankToBottom;
        prefsModule::myBlankLockedLineCheckbox = c.blankAfterLocked;
        prefsModule::myReserveCheckBox = c.reserveToBottom;
        prefsModule::myPayEditField = QStringLiteral("75");
        VelkGlobals::sortSortItems = {QStringLiteral("Pay per Day"), QStringLiteral("AM then PM"),
                                      QStringLiteral("Days Off")};

        const QJsonObject dump = MonthDump::openAndDump(folder, std::nullopt);
        const QList<int> firstFill = numbers(dump[u"firstFillLineNumbers"].toArray());

        prefsModule::myLastBidFileOpened = package.packageId;
        MainWindow *w = MainWindow::instance();
        ASSERT_TRUE(w->monthComplete());
        EXPECT_EQ(firstFill, rowLineNumbers(*w));

        // The month has what the grouping works on, and its order is not the
        // order by sort keys alone.
        QSet<QString> kinds;
        for (const auto &line : w->month().AllLines) {
            kinds.insert(line->myLock);
            kinds.insert(line->myConstraintString);
            kinds.insert(line->myLineType);
        }
        EXPECT_TRUE(kinds.contains(QStringLiteral("L")) && kinds.contains(QStringLiteral("B")) &&
                    kinds.contains(QStringLiteral("C")) && kinds.contains(QStringLiteral(" ")) &&
                    kinds.contains(QStringLiteral("R")));
        EXPECT_NE(firstFill, numbers(dump[u"sortedLineNumbers"].toArray()));
        deleteAllWindows();
    }
}

// Once the month has a saved bid order that names every line once, the main
// window shows that order, and so does the dump's first fill; an order that
// leaves a line out gives way to the grouping.
TEST_F(DumpFirstFill, ASavedBidOrderIsTheDumpsFirstFill)
{
    const PackageGen::Package package = writeLockedMonth();
    const QString folder = velk::dataRoot() + u'/' + package.packageId;
    const QString sortOrderPath = folder + QStringLiteral("/Sort Order");
    const auto written = velk::decodeSortOrder(velktest::readFile(sortOrderPath));
    ASSERT_TRUE(written.has_value());
    const QJsonObject grouped = MonthDump::openAndDump(folder, std::nullopt);

    // The lines in the reverse of the lines file's order.
    velk::SortOrderContents stored = *written;
    QList<int> reversed;
    for (auto i = package.lines.size() - 1; i >= 0; --i) {
        stored.order.append(static_cast<qint32>(i));
        reversed.append(package.lines[i].number);
    }
    velktest::writeFile(sortOrderPath, *velk::encodeSortOrder(stored));
    const QJsonObject dump = MonthDump::openAndDump(folder, std::nullopt);
    const QList<int> firstFill = numbers(dump[u"firstFillLineNumbers"].toArray());
    EXPECT_EQ(firstFill, reversed);

    prefsModule::myLastBidFileOpened = package.packageId;
    MainWindow *w = MainWindow::instance();
    ASSERT_TRUE(w->monthComplete());
    EXPECT_EQ(rowLineNumbers(*w), reversed);
    deleteAllWindows();

    // An order without its last line.
    stored.order.removeLast();
    velktest::writeFile(sortOrderPath, *velk::encodeSortOrder(stored));
    EXPECT_EQ(
        numbers(MonthDump::openAndDump(folder, std::nullopt)[u"firstFillLineNumbers"].toArray()),
        numbers(grouped[u"firstFillLineNumbers"].toArray()));
}
