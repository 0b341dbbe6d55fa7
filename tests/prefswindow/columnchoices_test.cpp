/*
 * Checks the rules for choosing line list columns as plain functions on lists of headings, with no
 * window. A case writes its headings as one comma-joined string, which is split before the call.
 * One table covers what is offered beside a selection, the other which removals are refused. List
 * equality compares place by place, so the order of the headings is tested along with the
 * contents.
 */
#include <gtest/gtest.h>

#include "prefswindow/columnchoices.h"
#include "support/testsupport.h"

namespace {

// An empty string gives an empty list; split alone would give one empty heading, and the cases
// without rows or offers would not match.
QStringList headings(const char *joined)
{
    return joined[0] ? QString::fromUtf8(joined).split(u',') : QStringList();
}

TEST(ColumnChoices, DefaultsLeaveOutOnlyTafbOfTheFullList)
{
    const QStringList defaults = prefscolumns::defaultSelection();
    EXPECT_EQ(defaults, headings("Ord,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk,Pay"));
    // Joining the pieces pins the order too: 10 defaults, 13 offered and TAFB make the full 24.
    EXPECT_EQ(defaults + prefscolumns::firstOpenOffer() + QStringList{QStringLiteral("TAFB")},
              prefscolumns::allHeadings());
    // A reset offers the same 13 alphabetically, so CPay comes ahead of DH.
    EXPECT_EQ(prefscolumns::resetOffer(),
              headings("CPay,DH,Legs,MLegs,OffV,P/Day,P/Duty,P/Hour,P/TAFB,PayT,PayV,Points,VPay"));
}

struct OfferCase
{
    const char *name;
    const char *selected;
    const char *offered;
};

class AvailableBeside : public ::testing::TestWithParam<OfferCase>
{
};

TEST_P(AvailableBeside, OffersWhatIsNotSelectedInFullListOrder)
{
    EXPECT_EQ(prefscolumns::availableBeside(headings(GetParam().selected)),
              headings(GetParam().offered));
}

// In the case with Bogus, 22 of the 23 entries are real headings, which leaves 2 of the 24 to
// offer.
INSTANTIATE_TEST_SUITE_P(
    Selections, AvailableBeside,
    ::testing::Values(
        OfferCase{"DefaultLessPay", "Ord,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk",
                  "Pay,DH,CPay,Legs,MLegs,OffV,P/Day,P/Duty,P/Hour,P/TAFB,PayT,PayV,Points,VPay,"
                  "TAFB"},
        OfferCase{"OtherCaseKeepsTheHeadingOut",
                  "ORD,line,Lock,a/p,Off,Trips,T234,Chgs,Blk,pay,dh,cpay,Legs,MLegs,OffV,P/DAY",
                  "P/Duty,P/Hour,P/TAFB,PayT,PayV,Points,VPay,TAFB"},
        OfferCase{"UnknownEntryKeepsNothingOut",
                  "Line,Lock,Bogus,Ord,A/P,Off,Trips,T234,Chgs,Blk,Pay,DH,CPay,Legs,MLegs,OffV,"
                  "P/Day,P/Duty,P/Hour,P/TAFB,PayT,PayV,Points",
                  "VPay,TAFB"},
        OfferCase{"EverythingSelected",
                  "Ord,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk,Pay,DH,CPay,Legs,MLegs,OffV,P/Day,"
                  "P/Duty,P/Hour,P/TAFB,PayT,PayV,Points,VPay,TAFB",
                  ""}),
    [](const auto &info) { return std::string(info.param.name); });

struct RefusalCase
{
    const char *name;
    const char *rows;
    int row;
    const char *message;
};

class RemovalRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(RemovalRefusal, KeepsTheLastRowAndTheLineAndLockColumns)
{
    const RefusalCase &c = GetParam();
    EXPECT_EQ(prefscolumns::removalRefusal(headings(c.rows), c.row), QString::fromUtf8(c.message));
}

// The number of rows is judged before the heading: a lone Line gets the message about all columns,
// and so does row -1 on a list of one or none. With more rows, -1 is not refused.
INSTANTIATE_TEST_SUITE_P(
    Rows, RemovalRefusal,
    ::testing::Values(
        RefusalCase{"LastRow", "Pay", 0, "You cannot remove all columns."},
        RefusalCase{"LastRowUnselected", "Pay", -1, "You cannot remove all columns."},
        RefusalCase{"EmptyList", "", -1, "You cannot remove all columns."},
        RefusalCase{"Line", "Ord,Line,Pay", 1, "You cannot remove the Line column."},
        RefusalCase{"LockInOtherCase", "Ord,LOCK", 1, "You cannot remove the Lock column."},
        RefusalCase{"OtherHeading", "Ord,Line,Pay", 2, ""},
        RefusalCase{"NoRowSelected", "Ord,Line,Pay", -1, ""},
        RefusalCase{"LastLineIsStillTheLastRow", "Line", 0, "You cannot remove all columns."}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
