// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QLineEdit>

#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "monthfixture.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sorting/groupingsort.h"
#include "sorting/linessorter.h"
#include "sortprefs/sortprefs.h"
#include "sortprefsfixture.h"

namespace {

// Checks that a Save in the sort preferences rescores the lines of the open month and puts the
// main window's rows in the new order. The expected order comes from running the grouping sort
// directly over the month's lines. That direct sort reads its keys and options from the shared
// settings, so it has to run after the Save has stored them.
QList<qint32> lineNumbers(const linelist::LineArray &lines)
{
    QList<qint32> numbers;
    for (const auto &line : lines)
        numbers.append(line->myLineNumber);
    return numbers;
}

QList<qint32> shownLineNumbers(MainWindow &main)
{
    QList<qint32> numbers;
    // A row's tag is an index into AllLines, so walking the tags in row order gives the order on
    // screen.
    for (const qint32 tag : main.lineList().rowTags())
        numbers.append(main.month().AllLines.at(tag)->myLineNumber);
    return numbers;
}

// The month's lines sorted straight away with the settings' keys and options.
QList<qint32> sortedDirectly(const MainWindow &main)
{
    linelist::LineArray lines = main.month().AllLines;
    LinesSorter sorter;
    linelist::DoSort(lines, {}, linelist::GroupingOptions::fromSettings(),
                     VelkGlobals::sortSortItems,
                     [&sorter](const QString &key, linelist::LineArray &group) {
                         sorter.setSortKey(key);
                         sorter.InsertionSort(group);
                     });
    return lineNumbers(lines);
}

} // namespace

TEST_F(SortPrefsSavingTest, SaveScoresAndResortsTheOpenMonth)
{
    prefsModule::myLastBidFileOpened = writeMonth(3, 24).packageId;
    MainWindow *main = MainWindow::instance();
    shownTexts();
    const QList<qint32> before = shownLineNumbers(*main);
    ASSERT_EQ(before.size(), 24);

    // Points by aircraft changes, then the lines ranked by points, then by pay.
    sortPrefs *window = open();
    window->control<QLineEdit>(QStringLiteral("pointsACEditfield"))->setText("7");
    auto *list = window->control<BrixListbox>(QStringLiteral("sortList"));
    for (const char *key : {"Points", "Pay"}) {
        // The row is looked up again for each key, because moving one key out shifts the rows
        // below it.
        for (int row = 0; row < list->ListCount(); ++row) {
            if (list->Cell(row, 0) == QLatin1String(key))
                list->setListIndex(row);
        }
        window->sortList_DoubleClick();
    }
    window->checkStoreSaveSortStuff();
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(VelkGlobals::sortSortItems, QStringList({"Points", "Pay"}));

    bool scored = false;
    for (const auto &line : main->month().AllLines) {
        // With a weight of 7, a line with 3 aircraft changes must score 21.
        EXPECT_EQ(line->myPoints, 7.0f * float(line->myAircraftChanges)) << line->myLineNumber;
        scored = scored || line->myPoints != 0;
    }
    // Guards against a month without aircraft changes, where zero points throughout would satisfy
    // the loop.
    EXPECT_TRUE(scored);
    const QList<qint32> after = shownLineNumbers(*main);
    EXPECT_EQ(after, sortedDirectly(*main));
    // Without this, a list that was already in the expected order would pass with no resort at
    // all.
    EXPECT_NE(after, before);
}
