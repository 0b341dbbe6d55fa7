// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSet>
#include <QTest>

#include "linelist/brixlistbox.h"
#include "linelisttestsupport.h"
#include "prefsfixture.h"
#include "prefswindow/prefswindow.h"
#include "settings/prefsmodule.h"
#include "widgets/messages.h"

namespace {

QStringList rows(const BrixListbox *list)
{
    return prefsWindow::rowTexts(*list);
}

// Meant for text that is not empty: an empty string would give one empty heading, not an empty
// list.
QStringList split(const char *joined)
{
    return QString::fromUtf8(joined).split(u',');
}

// In alphabetical order, with or without regard to case (either order is
// the list's to choose).
bool alphabetical(const QStringList &texts)
{
    // The whole list must follow one of the two orders. They differ for CPay and Chgs: with regard
    // to case CPay comes first, as P sorts before h, and without it Chgs does.
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        if (std::is_sorted(texts.begin(), texts.end(), [cs](const QString &a, const QString &b) {
                return a.compare(b, cs) < 0;
            }))
            return true;
    }
    return false;
}

class ColumnListsTest : public PrefsWindowTest
{
protected:
    // The window is filled when it is made, so a test that needs other stored columns sets them
    // before calling this. Tab 1 holds both column lists, and it is turned to here so that mouse
    // events reach a page that is showing.
    prefsWindow *shown()
    {
        prefsWindow *w = window();
        w->show();
        w->prefsTabPanel()->setCurrentIndex(1);
        return w;
    }
};

} // namespace

TEST_F(ColumnListsTest, DoubleClicksMoveHeadingsBetweenTheLists)
{
    prefsWindow *w = shown();
    BrixListbox *available = w->columnsAvailable();
    BrixListbox *desired = w->columnsDesired();
    doubleClick(available, 3); // "MLegs"
    EXPECT_TRUE(w->columnChange);
    EXPECT_EQ(rows(desired).last(), QStringLiteral("MLegs"));
    EXPECT_FALSE(rows(available).contains(QStringLiteral("MLegs")));

    // Sent back, it takes its alphabetical place; "Pay" follows it there.
    doubleClick(desired, int(rows(desired).size()) - 1);
    // The default list has ten headings, so once MLegs has left the end, Pay is the last row, 9,
    // again.
    doubleClick(desired, 9);
    EXPECT_EQ(rows(desired), split("Ord,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk"));
    const QStringList back = rows(available);
    EXPECT_TRUE(alphabetical(back)) << back.join(u',').toStdString();
    // 13 were offered at first; MLegs went and came back, and Pay makes 14.
    EXPECT_EQ(back.size(), 14);
    EXPECT_EQ(shownTexts(), QStringList());
}

struct RefusalCase
{
    const char *name;
    const char *stored;
    int row; // -1: a double-click below the rows
    const char *message;
};

class ColumnRefusals : public ColumnListsTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ColumnRefusals, LeaveTheSelectedListAsItWas)
{
    const RefusalCase &c = GetParam();
    // The list and its count are separate settings, set together and before the window is made.
    prefsModule::myColumnsDesired = split(c.stored);
    prefsModule::myColumnsDesiredListCount = qint32(prefsModule::myColumnsDesired.size());
    prefsWindow *w = shown();
    BrixListbox *desired = w->columnsDesired();
    BrixListbox *available = w->columnsAvailable();
    // Put the offer out of order, to see whether it is sorted.
    const QString last = available->Cell(available->ListCount() - 1, 0);
    available->RemoveRow(available->ListCount() - 1);
    available->InsertRow(0, last);
    // Taken after the shuffle, so an untouched offer can be told from a sorted one.
    const QStringList offerBefore = rows(available);
    if (c.row >= 0) {
        doubleClick(desired, c.row);
    } else {
        // With no row selected, the double-click lands 3 pixels above the bottom edge, clear of
        // the few rows at the top.
        desired->setListIndex(-1);
        QTest::mouseDClick(desired->viewport(), Qt::LeftButton, {},
                           QPoint(20, desired->viewport()->height() - 3));
    }
    EXPECT_EQ(shownTexts(),
              c.message[0] ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    EXPECT_EQ(rows(desired), split(c.stored));
    EXPECT_FALSE(w->columnChange);
    const QStringList after = rows(available);
    // With one row left the refusal comes before the offer is touched, so the shuffled order
    // stays. With more rows the offer is sorted even though nothing moves: Ord,Line,Pay at row 1
    // shows its message and still leaves the same headings in order.
    if (desired->ListCount() < 2) {
        EXPECT_EQ(after, offerBefore);
    } else {
        EXPECT_TRUE(alphabetical(after)) << after.join(u',').toStdString();
        EXPECT_EQ(QSet<QString>(after.begin(), after.end()),
                  QSet<QString>(offerBefore.begin(), offerBefore.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ColumnRefusals,
    ::testing::Values(RefusalCase{"LastRow", "Pay", 0, "You cannot remove all columns."},
                      RefusalCase{"BelowTheLastRow", "Pay", -1, "You cannot remove all columns."},
                      RefusalCase{"Line", "Ord,Line,Pay", 1, "You cannot remove the Line column."},
                      RefusalCase{"LockInOtherCase", "lock,Ord", 0,
                                  "You cannot remove the Lock column."},
                      RefusalCase{"BelowTheRows", "Ord,Line,Pay", -1, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ColumnListsTest, HeadingPressesDoNothing)
{
    prefsWindow *w = shown();
    for (BrixListbox *list : {w->columnsAvailable(), w->columnsDesired()}) {
        const QStringList before = rows(list);
        // Cleared first, so a selection count of 0 at the end means the presses selected nothing.
        list->setListIndex(-1);
        // A press at y 20 still belongs to the heading and is taken; one at 21 is not.
        for (int y : {2, 10, 20})
            EXPECT_TRUE(list->MouseDown(30, y)) << y;
        EXPECT_FALSE(list->MouseDown(30, 21));
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(30, 10));
        EXPECT_EQ(rows(list), before);
        EXPECT_EQ(list->SelCount(), 0);
    }
}

TEST_F(ColumnListsTest, DraggingSelectedRowsReordersThemAndCountsAsAChange)
{
    prefsWindow *w = shown();
    BrixListbox *desired = w->columnsDesired();
    BrixListbox *available = w->columnsAvailable();
    // The drags below go by row number, so they depend on this starting order.
    ASSERT_EQ(rows(desired), split("Ord,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk,Pay"));
    const QStringList offered = rows(available);

    // Rows of "Available" stay where they are, whatever the mouse does.
    velktest::ListDriver(*available).handDrag(0, 4);
    velktest::ListDriver(*available).handDrag(5, 2);
    EXPECT_EQ(rows(available), offered);
    EXPECT_FALSE(w->columnChange);

    // "Pay" pressed and moved up to the gap above "Line", then "Ord" down
    // below "Off".
    velktest::ListDriver(*desired).handDrag(9, 1);
    EXPECT_EQ(rows(desired), split("Ord,Pay,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk"));
    EXPECT_EQ(desired->selectedRowList(), QList<int>{1});
    EXPECT_TRUE(w->columnChange);
    // The second number is a gap, counted before the row is lifted out: gap 6 lies between Off in
    // row 5 and Trips in row 6, and with Ord gone from row 0 it lands in row 5.
    velktest::ListDriver(*desired).handDrag(0, 6);
    EXPECT_EQ(rows(desired), split("Pay,Line,Lock,A/P,Off,Ord,Trips,T234,Chgs,Blk"));
    EXPECT_EQ(rows(available), offered);
}

TEST_F(ColumnListsTest, ResetAskesFirstAndBringsBackTheDefaults)
{
    prefsModule::myColumnsDesired = split("Line,Lock,TAFB");
    prefsModule::myColumnsDesiredListCount = 3;
    prefsWindow *w = shown();
    const QStringList availableBefore = rows(w->columnsAvailable());

    // The answer is the button's place among the buttons, counted from 0, and has to be set before
    // the click that asks.
    velk::Messages::setNextAnswer(1); // Cancel
    w->resetPushButton()->click();
    // Taking the messages empties the record, so the single message counted after the second click
    // is that click's own question.
    const QList<velk::Message> asked = velk::Messages::takeShown();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Reset column choices to default settings?"));
    EXPECT_EQ(asked[0].buttons, split("OK,Cancel"));
    EXPECT_EQ(rows(w->columnsDesired()), split("Line,Lock,TAFB"));
    EXPECT_EQ(rows(w->columnsAvailable()), availableBefore);
    EXPECT_FALSE(w->columnChange);

    velk::Messages::setNextAnswer(0); // OK
    w->resetPushButton()->click();
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(rows(w->columnsDesired()), split("Ord,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk,Pay"));
    // TAFB was selected before, yet the reset puts it in neither list: 10 and 13 of the 24
    // headings remain.
    EXPECT_EQ(rows(w->columnsAvailable()),
              split("CPay,DH,Legs,MLegs,OffV,P/Day,P/Duty,P/Hour,P/TAFB,PayT,PayV,Points,VPay"));
    EXPECT_TRUE(w->columnChange);
}
