// clang-format off
#include "support/testsupport.h"
#include "support/windows.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>

#include <QHeaderView>
#include <QStyle>

#include "linelist/brixlistbox.h"
#include "linelist/linecolumns.h"
#include "linelisttestsupport.h"
#include "model/lines.h"
#include "settings/prefsmodule.h"
#include "text/checked.h"
#include "text/textpool.h"

using namespace linelist;

namespace {

class LineColumnsTest : public ::testing::Test
{
protected:
    // The chosen columns live in static settings that outlast the fixture, so they are emptied
    // here to keep one test's choice out of the next. Tests that set no choice rely on this to get
    // the default columns.
    void TearDown() override { choose({}); }

    // The count is stored apart from the headings so that a test can make the two disagree. The
    // default of -2 means the real number of headings; -1 cannot serve for this, as it is itself a
    // count under test.
    static void choose(const QStringList &headings, int count = -2)
    {
        prefsModule::myColumnsDesired = headings;
        prefsModule::myColumnsDesiredListCount =
            count == -2 ? static_cast<qint32>(headings.size()) : count;
    }

    QStringList headings() const
    {
        QStringList texts;
        for (int i = 0; i < list.ColumnCount(); ++i)
            texts << list.Heading(i);
        return texts;
    }

    QList<int> widths() const
    {
        QList<int> w;
        for (int i = 0; i < list.ColumnCount(); ++i)
            w << list.ColumnWidth(i);
        return w;
    }

    BrixListbox list;
};

} // namespace

TEST_F(LineColumnsTest, EveryColumnShowsItsValueUnderItsPattern)
{
    // Zero is shown differently by column: counts such as "Off" and "Chgs" stay empty, pay shows
    // ".00", the pay rates "0.000" and "Points" a plain "0". Block time is in minutes, so 95
    // becomes 1:35, and under an hour the hour is left out, as in ":45".
    const struct
    {
        const char *heading;
        std::function<void(Lines &)> set;
        const char *text;
    } cases[] = {
        {"Cnst", [](Lines &l) { l.myConstraintString = QStringLiteral("C"); }, "C"},
        {"Ord", [](Lines &) {}, "3"},
        {"Line", [](Lines &) {}, "7"},
        {"Lock", [](Lines &l) { l.myLock = QStringLiteral("B"); }, "B"},
        {"A/P", [](Lines &l) { l.myAMPM = QStringLiteral("PM"); }, "PM"},
        {"Off", [](Lines &l) { l.myDaysOffInteger = 0; }, ""},
        {"Off", [](Lines &l) { l.myDaysOffInteger = 12; }, "12"},
        {"Trips", [](Lines &) {}, ""},
        {"T234", [](Lines &l) { l.myT234 = QStringLiteral("2 3 0"); }, "2 3 0"},
        {"Chgs", [](Lines &l) { l.myAircraftChanges = 0; }, ""},
        {"Chgs", [](Lines &l) { l.myAircraftChanges = 3; }, "3"},
        {"Blk", [](Lines &l) { l.myFlightMinutes = 45; }, ":45"},
        {"Blk", [](Lines &l) { l.myFlightMinutes = 95; }, "1:35"},
        {"Pay", [](Lines &l) { l.myPay = 0; }, ".00"},
        {"Pay", [](Lines &l) { l.myPay = 85.5; }, "85.50"},
        {"P/Day", [](Lines &l) { l.myPayPerDay = 4.23456F; }, "4.235"},
        {"P/Day", [](Lines &l) { l.myPayPerDay = 0; }, "0.000"},
        {"P/Duty", [](Lines &l) { l.myPayPerDutyDay = 5.5F; }, "5.500"},
        {"P/TAFB", [](Lines &l) { l.myPayPerTAFB = 1.25F; }, "1.250"},
        {"P/Hour", [](Lines &l) { l.myPayPerHour = 2; }, "2.000"},
        {"Points", [](Lines &l) { l.myPoints = -12.4F; }, "-12"},
        {"Points", [](Lines &l) { l.myPoints = 0; }, "0"},
        {"Points", [](Lines &l) { l.myPoints = 30; }, "30"},
        {"PayV", [](Lines &l) { l.myVacationLinePay = 0.5; }, ".50"},
        {"VPay", [](Lines &l) { l.myVacationPay = 12.345; }, "12.35"},
        {"CPay", [](Lines &l) { l.myCarryOutPay = 0; }, ".00"},
        {"Legs", [](Lines &l) { l.myLegs = 14; }, "14"},
        {"MLegs", [](Lines &l) { l.myMaxLegs = 0; }, ""},
        {"DH", [](Lines &l) { l.myDeadheads = 2; }, "2"},
        {"OffV", [](Lines &l) { l.myDaysOffVacation = 9; }, "9"},
        {"TAFB", [](Lines &l) { l.myLineTAFB = 97.26F; }, "97.3"},
        {"TAFB", [](Lines &l) { l.myLineTAFB = 0; }, ".0"},
        {"TAFB", [](Lines &l) { l.myLineTAFB = 1234.56F; }, "1234.6"},
        {"PayT", [](Lines &l) { l.myTotalLinePay = 123; }, "123.00"},
    };
    for (const auto &c : cases) {
        // The constraint column is put in front of the choice, so "Line" is column 1 and the
        // heading under test column 2. For "Line" and "Cnst" the heading then appears twice, and
        // both columns must be filled.
        choose({QStringLiteral("Line"), QString::fromLatin1(c.heading)});
        listbox1ColumnChoices(list);
        list.DeleteAllRows();
        // Three rows are needed because the "Ord" case expects 3, while the line's own number is
        // 7.
        list.AddRow();
        list.AddRow();
        list.AddRow();
        auto line = velktest::makeLine(7);
        c.set(*line);
        fillRow(list, 2, *line);
        EXPECT_EQ(list.Cell(2, 2), QString::fromLatin1(c.text)) << c.heading;
        EXPECT_EQ(list.Cell(2, 1), QStringLiteral("7")) << c.heading;
        // The texts of a new third row, as the fills make them.
        velk::TextPool pool;
        // The row is counted from one here, but fillRow above takes it from zero, so 3 and 2 mean
        // the same row. Both ways of making the texts must agree. The constraint is compared with
        // the cell because it is set in just one case.
        const QStringList row = rowTexts(*line, columnIds(list), 3, pool);
        EXPECT_EQ(row,
                  QStringList({list.Cell(2, 0), QStringLiteral("7"), QString::fromLatin1(c.text)}))
            << c.heading;
    }
}

TEST_F(LineColumnsTest, HeadingsAreMatchedWithoutRegardToCaseAndShownAsStored)
{
    // "pay" must find the entry for "Pay" and take its width and alignment, yet keep its own
    // spelling. "Nonsense" matches no entry but still gets a column.
    choose({QStringLiteral("Line"), QStringLiteral("pay"), QStringLiteral("Nonsense")});
    listbox1ColumnChoices(list);
    EXPECT_EQ(headings(), QStringList({"Cnst", "Line", "pay", "Nonsense"}));
    EXPECT_EQ(list.ColumnWidth(2), 47);
    EXPECT_EQ(list.ColumnAlignment(2), Qt::AlignRight);
    list.AddRow(QStringLiteral("keep"));
    list.setCell(0, 3, QStringLiteral("untouched"));
    auto line = velktest::makeLine(12);
    line->myPay = 85.5;
    // Filling overwrites each column it knows, even with an empty text, so "keep" disappears from
    // the constraint column. A column it doesn't know is skipped and keeps its old text.
    fillRow(list, 0, *line);
    EXPECT_EQ(list.Cell(0, 2), QStringLiteral("85.50"));
    EXPECT_EQ(list.Cell(0, 3), QStringLiteral("untouched"));
    EXPECT_EQ(list.Cell(0, 0), QString());
    // A new row has nothing under a heading outside the table.
    velk::TextPool pool;
    EXPECT_EQ(rowTexts(*line, columnIds(list), 1, pool),
              QStringList({QString(), QStringLiteral("12"), QStringLiteral("85.50"), QString()}));
}

TEST_F(LineColumnsTest, TheColumnSetFollowsThePilotsChoice)
{
    const QList<int> defaultWidths{0, 35, 35, 35, 35, 35, 40, 45, 40, 45, 47};
    const QStringList defaults{"Cnst",  "Ord",  "Line", "Lock", "A/P", "Off",
                               "Trips", "T234", "Chgs", "Blk",  "Pay"};
    // A count of 0 or -1 gives the default columns, even when headings are stored. With "Pay" as
    // the single choice, the list shows "Line" in its place, so the first chosen column is "Line"
    // in each of these cases.
    const struct
    {
        QStringList chosen;
        int count;
        QStringList headings;
        QList<int> widths;
    } cases[] = {
        {{}, 0, defaults, defaultWidths},
        {{"Line", "Pay"}, -1, defaults, defaultWidths},
        {{"Pay"}, 1, {"Cnst", "Line"}, {0, 35}},
        {{"Line", "Pay", "Points"}, 3, {"Cnst", "Line", "Pay", "Points"}, {0, 35, 47, 46}},
    };
    for (const auto &c : cases) {
        // A wider set first, so that the case must shrink it.
        choose({"Line", "Lock", "P/Day", "P/Duty", "P/TAFB", "P/Hour", "Points", "PayV", "VPay",
                "CPay", "Legs", "MLegs", "DH", "OffV", "TAFB", "PayT"});
        listbox1ColumnChoices(list);
        choose(c.chosen, c.count);
        listbox1ColumnChoices(list);
        EXPECT_EQ(headings(), c.headings) << c.count;
        EXPECT_EQ(widths(), c.widths) << c.count;
        EXPECT_TRUE(list.isColumnHidden(0));
    }
    choose({"Line", "Pay", "Points"});
    listbox1ColumnChoices(list);
    EXPECT_EQ(list.ColumnAlignment(1), Qt::AlignHCenter);
    EXPECT_EQ(list.ColumnAlignment(3), Qt::AlignRight);
}

TEST_F(LineColumnsTest, AChoiceCountBeyondItsHeadingsRaises)
{
    // Building fails when it reaches for a third heading that isn't there. The columns made before
    // that are not taken back, and only the first three are compared, so the test leaves open
    // whether more exist.
    choose({QStringLiteral("Line"), QStringLiteral("Pay")}, 4);
    EXPECT_THROW(listbox1ColumnChoices(list), velk::OutOfBounds);
    EXPECT_EQ(headings().mid(0, 3), QStringList({"Cnst", "Line", "Pay"}));
}

TEST_F(LineColumnsTest, TheOrderColumnIsRenumberedFromOne)
{
    listbox1ColumnChoices(list);
    // "Ord" gets the number of rows in the list at the time of the fill, not the place of the
    // filled row. Inserting at the top therefore numbers the rows 4, 3, 2, 1 from top to bottom,
    // and an insert away from the end needs refreshOrderColumn afterwards.
    for (int i = 0; i < 4; ++i) {
        list.InsertRow(0);
        fillRow(list, 0, *velktest::makeLine(i + 1));
    }
    EXPECT_EQ(list.Cell(0, 1), QStringLiteral("4"));
    EXPECT_EQ(list.Cell(3, 1), QStringLiteral("1"));
    refreshOrderColumn(list);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(list.Cell(row, 1), QString::number(row + 1));

    // Without an "Ord" column nothing is written.
    choose({QStringLiteral("Line"), QStringLiteral("Lock")});
    listbox1ColumnChoices(list);
    // Column 1 was "Ord" under the default set and is "Line" now. The "x" survives only if the
    // column is found by its heading and not by a fixed place.
    list.setCell(0, 1, QStringLiteral("x"));
    refreshOrderColumn(list);
    EXPECT_EQ(list.Cell(0, 1), QStringLiteral("x"));
}

TEST_F(LineColumnsTest, LastLockedRowCountsTheTopLockedRows)
{
    // The result is the number of "L" marks minus one, in either case of the letter. In the first
    // case three marks give 2, although the last of them is in row 3, so it is the index of the
    // last locked row only while the locked rows stand together at the top. No mark gives -1, and
    // "B" does not count.
    const struct
    {
        QStringList marks;
        int expected;
    } cases[] = {
        {{"L", "L", "", "L", "", "B"}, 2},
        {{"l", "", ""}, 0},
        {{"", "B", ""}, -1},
        {{}, -1},
    };
    // The default set has "Lock" at column 3, which is where the marks are written below.
    listbox1ColumnChoices(list);
    for (const auto &c : cases) {
        list.DeleteAllRows();
        for (const QString &mark : c.marks) {
            list.AddRow();
            list.setCell(list.LastIndex(), 3, mark);
        }
        EXPECT_EQ(lastLockedRow(list), c.expected) << c.marks.join(u',').toStdString();
    }
    // Without a "Lock" column there are no marks to count, and the answer is the same -1 as for a
    // list with no top-locked row.
    choose({QStringLiteral("Line"), QStringLiteral("Pay")});
    listbox1ColumnChoices(list);
    EXPECT_EQ(lastLockedRow(list), -1);
}

TEST_F(LineColumnsTest, EveryHeadingFitsItsColumn)
{
    QStringList all;
    // Columns of width 0 are hidden, such as the constraint column, and have no heading that must
    // fit.
    for (const ColumnSpec &spec : columnTable()) {
        if (spec.width > 0)
            all << spec.heading;
    }
    choose(all);
    listbox1ColumnChoices(list);
    list.resize(1300, 200);
    // Showing the list first lets Qt apply the style to it, so the font and margin measured below
    // are those the header is drawn with.
    list.show();
    const QFontMetrics metrics(list.header()->font());
    const int margin = list.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list.header());
    // Starts at 1 because column 0 is the hidden constraint column, whose width of 0 could never
    // hold its heading. The header margin is needed on both sides of the text, so it counts twice.
    for (int column = 1; column < list.ColumnCount(); ++column) {
        const int needed = metrics.horizontalAdvance(list.Heading(column)) + 2 * margin;
        EXPECT_LE(needed, list.ColumnWidth(column)) << list.Heading(column).toStdString();
    }
    velktest::savePicture(list.grab(), QStringLiteral("velk-linelist-headings"));
}
