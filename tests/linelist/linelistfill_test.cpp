// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <stdexcept>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "linelist/linelist.h"
#include "linelisttestsupport.h"
#include "model/bidmonth.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"

namespace {

// Runs the two fills of a LineList, loadList1A for the first display and loadList1B for a re-sort,
// on a real list box and a month built in memory. The hooks count constraint passes and progress
// handles, so a test can tell which steps a fill took. Members are public because the case tables'
// lambdas reach them through a LineListFillTest reference, which protected access would refuse.
class LineListFillTest : public ::testing::Test
{
public:
    // Also called by hand between the cases of a table, so it must work on a fixture already in
    // use. It puts back the recording constraint pass that a case may have replaced.
    void SetUp() override
    {
        // The preferences and sort keys are static and outlive a test, so they are cleared before
        // each test as well as after it.
        reset();
        // Drops messages left by earlier code; the tests count the ones their own fill shows.
        velk::Messages::takeShown();
        month.sortOrderFolder = folder.path();
        // This pass only sets marks and never clears one. When a test sees an old mark gone, the
        // fill itself removed it.
        lineList.hooks.constraintPasses = [this] {
            ++passes;
            for (const auto &line : month.AllLines) {
                if (constrain.contains(line->lineNumber())) {
                    line->myConstraint = true;
                    line->myConstraintString = QStringLiteral("C");
                }
            }
        };
        lineList.hooks.sortingProgress = [this] {
            ++progressOpened;
            // A shared_ptr made from nullptr and a deleter still calls the deleter when its last
            // copy goes. The closing count therefore rises when the fill lets go of the handle,
            // also when an exception unwinds it.
            return std::shared_ptr<void>(nullptr, [this](void *) { ++progressClosed; });
        };
        list.resize(500, 400);
        list.show();
    }

    void TearDown() override { reset(); }

    static void reset()
    {
        prefsModule::myColumnsDesired.clear();
        // With a count of 0 the list uses its default columns: the constraint mark in column 0,
        // the row's order number in 1, "Line" in 2 and "Lock" in 3. The cell numbers in the tests
        // rely on this.
        prefsModule::myColumnsDesiredListCount = 0;
        prefsModule::myBlankLineCheckbox = false;
        prefsModule::myBlankLockedLineCheckbox = false;
        prefsModule::myReserveCheckBox = false;
        VelkGlobals::sortSortItems.clear();
    }

    void addLines(int count)
    {
        for (int n = 1; n <= count; ++n)
            month.AllLines.append(velktest::makeLine(n));
    }

    // The content is a mere filler: the order itself is what a test puts in month.sortOrder. The
    // file's presence decides whether that order counts as stored.
    void writeSortOrderFile()
    {
        velktest::writeFile(folder.path() + QStringLiteral("/Sort Order"), QByteArray("x"));
    }

    // The line number shown in each row, from the "Line" column.
    QList<int> shownLines() const
    {
        QList<int> numbers;
        for (int row = 0; row < list.ListCount(); ++row)
            numbers << list.Cell(row, 2).toInt();
        return numbers;
    }

    QList<int> fileOrderNumbers() const
    {
        QList<int> numbers;
        for (const auto &line : month.AllLines)
            numbers << line->lineNumber();
        return numbers;
    }

    // The invariants every fill leaves: one row per line, each row tag
    // naming the line the row shows, sortOrder = the tags, AllLines in
    // lines-file order with cell tags = indices, lineOrder the same.
    void expectConsistent() const
    {
        // An ASSERT leaves only this helper, not the calling test. It is used where a wrong count
        // or tag would make the following reads go out of range.
        ASSERT_EQ(list.ListCount(), month.AllLines.size());
        QList<qint32> tags;
        for (int row = 0; row < list.ListCount(); ++row) {
            const qint32 tag = list.RowTag(row);
            tags << tag;
            ASSERT_TRUE(tag >= 0 && tag < month.AllLines.size());
            EXPECT_EQ(list.Cell(row, 2).toInt(), month.AllLines[tag]->lineNumber());
            EXPECT_EQ(list.Cell(row, 1), QString::number(row + 1));
        }
        EXPECT_EQ(month.sortOrder, tags);
        for (qsizetype i = 0; i < month.AllLines.size(); ++i) {
            EXPECT_EQ(month.AllLines[i]->lineNumber(), i + 1);
            EXPECT_EQ(month.AllLines[i]->myCellTag, i);
        }
        // Compares shared pointers, so both lists must hold the very same line objects, not just
        // equal ones.
        EXPECT_EQ(lineList.lineOrder, month.AllLines);
    }

    QTemporaryDir folder;
    BidMonth month;
    BrixListbox list;
    // Built from list and month, so it is declared after them: members are constructed in order of
    // declaration and destroyed in reverse.
    LineList lineList{list, month};
    // Line numbers, not indices, that the recording pass marks as constrained.
    QList<int> constrain;
    int passes = 0;
    int progressOpened = 0;
    int progressClosed = 0;
};

} // namespace

TEST_F(LineListFillTest, AFirstFillWithoutAStoredOrderMarksAndSortsTheLines)
{
    addLines(6);
    // A mark restored from an old "Sort Order" that no pass sets now.
    month.AllLines[1]->myConstraint = true;
    month.AllLines[1]->myConstraintString = QStringLiteral("C");
    month.AllLines[4]->myLock = QStringLiteral("L");
    constrain = {3};

    EXPECT_TRUE(lineList.loadList1A());
    EXPECT_EQ(shownLines(), QList<int>({5, 1, 2, 4, 6, 3}));
    expectConsistent();
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(month.AllLines[1]->myConstraint);
    EXPECT_EQ(list.Cell(2, 0), QString());
    EXPECT_EQ(list.Cell(5, 0), QStringLiteral("C"));
    EXPECT_EQ(list.Cell(0, 3), QStringLiteral("L"));
    EXPECT_TRUE(list.isVisible());
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
}

TEST_F(LineListFillTest, AStoredOrderIsShownAsStoredWithItsMarks)
{
    addLines(6);
    writeSortOrderFile();
    month.sortOrder = {3, 0, 5, 1, 4, 2};
    month.AllLines[0]->myLock = QStringLiteral("B");
    month.AllLines[3]->myConstraintString = QStringLiteral("C");
    month.AllLines[3]->myConstraint = true;
    constrain = {2};

    EXPECT_TRUE(lineList.loadList1A());
    EXPECT_EQ(shownLines(), QList<int>({4, 1, 6, 2, 5, 3}));
    EXPECT_EQ(month.sortOrder, QList<qint32>({3, 0, 5, 1, 4, 2}));
    expectConsistent();
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(list.Cell(0, 0), QStringLiteral("C"));
    EXPECT_EQ(list.Cell(1, 3), QStringLiteral("B"));
    EXPECT_FALSE(month.AllLines[1]->myConstraint);
}

TEST_F(LineListFillTest, AStoredOrderThatDoesNotNameEveryLineOnceGivesANewOrder)
{
    const struct
    {
        const char *name;
        bool file;
        // A count check alone would not do: {0, 1, 1, 3} has four entries for four lines but never
        // names index 2, and in {0, 1, 2, 4} the 4 is past the last index, 3.
        QList<qint32> order;
    } cases[] = {
        {"empty order", true, {}},
        {"order without its file", false, {3, 2, 1, 0}},
        {"a line twice", true, {0, 1, 1, 3}},
        {"a line missing", true, {0, 1, 2}},
        {"more entries than lines", true, {0, 1, 2, 3, 0}},
        {"an index past the lines", true, {0, 1, 2, 4}},
    };
    for (const auto &c : cases) {
        // The folder serves all cases, so the file of the case before must go first.
        QDir(folder.path()).remove(QStringLiteral("Sort Order"));
        if (c.file)
            writeSortOrderFile();
        month.AllLines.clear();
        addLines(4);
        month.sortOrder = c.order;
        passes = 0;
        constrain = {1};
        EXPECT_TRUE(lineList.loadList1A()) << c.name;
        EXPECT_EQ(shownLines(), QList<int>({2, 3, 4, 1})) << c.name;
        EXPECT_EQ(passes, 1) << c.name;
        expectConsistent();
    }
}

TEST_F(LineListFillTest, AMonthWithoutLinesFillsAnEmptyList)
{
    // The second round has the file but an empty order, which for a month of no lines is still a
    // complete one.
    for (const bool stored : {false, true}) {
        if (stored)
            writeSortOrderFile();
        // A row from before the fill, to show that the list is emptied even when no line replaces
        // it.
        list.AddRow(QStringLiteral("left over"));
        EXPECT_TRUE(lineList.loadList1A());
        EXPECT_EQ(list.ListCount(), 0);
        EXPECT_TRUE(month.sortOrder.isEmpty());
    }
}

TEST_F(LineListFillTest, AFailedFirstFillLeavesNoHalfBuiltListAndTheLinesInFileOrder)
{
    const struct
    {
        const char *name;
        std::function<void(LineListFillTest &)> breakIt;
    } cases[] = {
        {"column choice beyond its headings",
         [](LineListFillTest &) {
             prefsModule::myColumnsDesired = {QStringLiteral("Line")};
             prefsModule::myColumnsDesiredListCount = 3;
         }},
        {"a failing constraint pass",
         [](LineListFillTest &t) {
             t.lineList.hooks.constraintPasses = [] { throw std::runtime_error("pass"); };
         }},
        {"a failing sort",
         [](LineListFillTest &t) {
             t.lineList.hooks.sortPass = [](const QString &, linelist::LineArray &group) {
                 // Disturbs the group before throwing, so the check of file order below has
                 // something to catch if the fill leaves lines where the sort put them.
                 std::reverse(group.begin(), group.end());
                 throw std::runtime_error("sort");
             };
         }},
        {"a row tag outside the lines while sorting",
         [](LineListFillTest &t) {
             t.lineList.hooks.constraintPasses = [&t] { t.list.AddRow(); };
         }},
    };
    for (const auto &c : cases) {
        month.AllLines.clear();
        addLines(5);
        // Must come before breakIt, since it would undo the column choice or the constraint hook
        // that the case sets.
        SetUp();
        c.breakIt(*this);
        EXPECT_FALSE(lineList.loadList1A()) << c.name;
        const auto shown = velk::Messages::takeShown();
        // Stops the test unless there is exactly one message, because shown[0] is read next.
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_EQ(shown[0].text, QStringLiteral("loadList1A method"));
        EXPECT_EQ(list.ListCount(), 0) << c.name;
        EXPECT_EQ(fileOrderNumbers(), QList<int>({1, 2, 3, 4, 5})) << c.name;
        EXPECT_TRUE(list.isVisible());
        reset();
    }
}

TEST_F(LineListFillTest, AReSortRebuildsTheRowsTagsAndOrder)
{
    addLines(8);
    writeSortOrderFile();
    month.sortOrder = {7, 6, 5, 4, 3, 2, 1, 0};
    ASSERT_TRUE(lineList.loadList1A());
    // Line 6 top-locked in row 2 and line 1 bottom-locked; line 3 was
    // constrained and is no longer, line 4 is now.
    month.AllLines[5]->myLock = QStringLiteral("L");
    month.AllLines[0]->myLock = QStringLiteral("B");
    month.AllLines[2]->myConstraint = true;
    month.AllLines[2]->myConstraintString = QStringLiteral("C");
    constrain = {4};
    // Column 0 keeps the constraint mark, so these headings fill columns 1 to 4. "line" stays in
    // column 2, where shownLines and expectConsistent read it, and its lower case shows that
    // headings match without regard to case.
    prefsModule::myColumnsDesired = {QStringLiteral("Ord"), QStringLiteral("line"),
                                     QStringLiteral("Pay"), QStringLiteral("Extra")};
    prefsModule::myColumnsDesiredListCount = 4;
    month.AllLines[6]->myPay = 99;
    VelkGlobals::sortSortItems = {QStringLiteral("Pay")};

    EXPECT_TRUE(lineList.loadList1B());
    EXPECT_EQ(list.Heading(2), QStringLiteral("line"));
    EXPECT_EQ(shownLines(), QList<int>({6, 7, 2, 3, 5, 8, 4, 1}));
    expectConsistent();
    EXPECT_EQ(list.Cell(1, 3), QStringLiteral("99.00"));
    // "Extra" names no value of a line, so its cells stay blank.
    EXPECT_EQ(list.Cell(1, 4), QString());
    EXPECT_EQ(list.Cell(6, 0), QStringLiteral("C"));
    EXPECT_FALSE(month.AllLines[2]->myConstraint);
    EXPECT_EQ(progressOpened, 1);
    EXPECT_EQ(progressClosed, 1);
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
}

TEST_F(LineListFillTest, AFailedReSortKeepsTheBidOrderAndClosesItsProgress)
{
    addLines(5);
    writeSortOrderFile();
    month.sortOrder = {4, 2, 0, 1, 3};
    ASSERT_TRUE(lineList.loadList1A());
    const QList<int> before = shownLines();
    const struct
    {
        const char *name;
        std::function<void(LineListFillTest &)> breakIt;
    } cases[] = {
        {"a failing constraint pass",
         [](LineListFillTest &t) {
             t.lineList.hooks.constraintPasses = [] { throw std::runtime_error("pass"); };
         }},
        {"a failing sort",
         [](LineListFillTest &t) {
             // Removes the throwing pass of the case before, which would otherwise fail first.
             t.lineList.hooks.constraintPasses = nullptr;
             t.lineList.hooks.sortPass = [](const QString &key, linelist::LineArray &group) {
                 // Other keys sort as usual, so the failure comes only when the sort reaches the
                 // pilot's chosen key.
                 if (key == QStringLiteral("Pay"))
                     throw std::runtime_error("sort");
                 velktest::sortByKey(key, group);
             };
             VelkGlobals::sortSortItems = {QStringLiteral("Pay")};
         }},
    };
    for (const auto &c : cases) {
        c.breakIt(*this);
        progressOpened = progressClosed = 0;
        EXPECT_FALSE(lineList.loadList1B()) << c.name;
        const auto shown = velk::Messages::takeShown();
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_EQ(shown[0].text, QStringLiteral("loadList1B method"));
        EXPECT_EQ(progressOpened, 1) << c.name;
        EXPECT_EQ(progressClosed, 1) << c.name;
        EXPECT_EQ(shownLines(), before) << c.name;
        EXPECT_EQ(fileOrderNumbers(), QList<int>({1, 2, 3, 4, 5})) << c.name;
        // Line n has index n - 1, so each tag must still name the line its row shows.
        for (int row = 0; row < list.ListCount(); ++row)
            EXPECT_EQ(list.RowTag(row), before[row] - 1);
    }
}

TEST_F(LineListFillTest, AReSortWithoutAMonthLeavesAnEmptyList)
{
    EXPECT_TRUE(lineList.loadList1B());
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_TRUE(month.sortOrder.isEmpty());
    // Progress is opened and closed even when there is nothing to sort.
    EXPECT_EQ(progressOpened, 1);
    EXPECT_EQ(progressClosed, 1);
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
}

TEST_F(LineListFillTest, TheFillsRunThePilotsConstraintPasses)
{
    addLines(6);
    month.AllLines[1]->myAMPM = QStringLiteral("PM");
    month.AllLines[2]->myPay = 70;
    month.AllLines[3]->myMaxLegs = 5;
    month.AllLines[4]->myAMPM = QStringLiteral("PM");
    month.AllLines[4]->myPay = 70;
    prefsModule::myAMsOnlyRadiobutton = true;
    prefsModule::myPayEditField = QStringLiteral("75");
    prefsModule::myMaxLegsDayPopUpMenu = QStringLiteral("4");
    // The list's own passes, not the recording ones of the fixture.
    LineList own(list, month);
    own.hooks.sortingProgress = nullptr;

    EXPECT_TRUE(own.loadList1A());
    EXPECT_EQ(shownLines(), QList<int>({1, 6, 2, 3, 4, 5}));
    for (int row = 0; row < list.ListCount(); ++row)
        EXPECT_EQ(list.Cell(row, 0), row < 2 ? QString() : QStringLiteral("C")) << row;

    // reset() does not cover these three preferences, so they are cleared here. The second fill
    // then has no constraint to apply and must take every mark off again.
    prefsModule::myAMsOnlyRadiobutton = false;
    prefsModule::myPayEditField.clear();
    prefsModule::myMaxLegsDayPopUpMenu.clear();
    EXPECT_TRUE(own.loadList1B());
    EXPECT_EQ(shownLines(), QList<int>({1, 2, 3, 4, 5, 6}));
    for (const auto &line : month.AllLines)
        EXPECT_FALSE(line->myConstraint);
}
