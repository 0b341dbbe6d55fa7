// The Points tab: its choice list, Save and Cancel, and the eleven pages of
// points weights (pages counted from 0, in the list's order). The day grid
// of the Days of Month page is made apart, from its two control arrays.

#include "controlrow.h"

namespace sortprefsform {

namespace {

using K = Kind;

// One caption per row, split at the newlines. A caption's place in the text is its page number, so
// "Duty Period", the seventh, goes with page 6. The compiler joins the two literals into one
// string; the newline that ends the first keeps "Duty Period" and "Flight Time" apart. Without it
// they would merge into one row, and the choices after them would stand one place before their
// pages.
constexpr char kChoiceRows[] =
    "Aircraft Changes\nAM/PM\nCommutable\nDays of Month\nDays of Week\nDays Off\nDuty Period\n"
    "Flight Time\nOvernight Cities\nPay\nTrip Length";

// These page numbers must follow the order of kChoiceRows, and nothing checks that they do. A
// choice put in between "Days Off" (5) and "Duty Period" (6) would take 6, so kDuty to kTrips
// would have to move up to 7 to 11. Table rows name the constants rather than the numbers, so such
// a change stays within these lines and the list text.
constexpr Where kAircraft = pointsPage(0);
constexpr Where kAmPm = pointsPage(1);
// This page mixes two sorts of entry. The upper part pairs a Report and an RTB time for Mon-Thur,
// Friday, Saturday and Sunday; the three weights under the separator give the points for commuting
// home, to base, or both ways.
constexpr Where kCommute = pointsPage(2);
constexpr Where kDaysOfMonth = pointsPage(3);
constexpr Where kDaysOfWeek = pointsPage(4);
constexpr Where kDaysOff = pointsPage(5);
// The Duty Period and Flight Time pages share one layout: the same frame size, the maximum at 336,
// 150 and the weight at 336, 227. A shift made on one page has to be repeated on the other to keep
// them alike.
constexpr Where kDuty = pointsPage(6);
constexpr Where kFlight = pointsPage(7);
// The list takes its rows from kStationRows, which is defined after the table. That works in a
// constexpr table because just the address of the text is needed there. Its two 40-wide columns
// use 80 of the list's 96, which leaves 16 for the scroll bar and borders.
constexpr Where kOvernight = pointsPage(8);
// This page has no weight field: by its help text the points equal the line's trip pay, so a
// toggle is enough. Its caption starts as "Off".
constexpr Where kPay = pointsPage(9);
constexpr Where kTrips = pointsPage(10);

// A points weight: any four characters.
constexpr ControlSpec weight(const char *name, Where where, const char *box, int left, int top)
{
    // The designated initialisers must stand in the order in which ControlSpec declares its
    // members. Those left out keep their defaults, digitsOnly among them, so a weight such as
    // "-1.5" fits the four characters. Places are not relative to the frame: pointsACEditfield at
    // 322, 150 spans 322 to 377 across, inside GroupBox16, which runs from 282 to 416. The same
    // holds when box is null, as Trip Length shows, where fields with and without a box line up at
    // 372.
    return {.name = name,
            .kind = K::TextField,
            .where = where,
            .box = box,
            .place = {left, top, 55, 22},
            .limit = 4};
}

// A four-digit clock time or duration.
constexpr ControlSpec timeField(const char *name, Where where, const char *box, int left, int top,
                                int width)
{
    // The width is the caller's because the fields line up with different neighbours: 60 under the
    // 60-wide "Report" and "RTB" headings, 55 above a weight field on the Duty Period and Flight
    // Time pages. The row asks for digits and a length, not for a time of day, since a flight time
    // of 8030 (80 hours 30 minutes) has to be accepted.
    return {.name = name,
            .kind = K::TextField,
            .where = where,
            .box = box,
            .place = {left, top, width, 22},
            .limit = 4,
            .digitsOnly = true};
}

// Style is a set of flags joined with |, and 0 asks for none. Help comes after it, so a label with
// help has to pass a style as well, as "Commute Home" does with 0.
constexpr ControlSpec label(const char *name, Where where, const char *box, QRect place,
                            const char *caption, unsigned style = 0, const char *help = nullptr)
{
    // Text size is not among the parameters and keeps its default. Labels that need another size,
    // such as StaticText53 with 10 or StaticText44 with kSystemSize, are therefore written out in
    // full in the table.
    return {.name = name,
            .kind = K::Label,
            .where = where,
            .box = box,
            .place = place,
            .caption = caption,
            .style = style,
            .help = help};
}

// Must match the name of the Commutable frame's own row, which spells it out. The compiler does
// not compare the two, so a new name has to be entered in both places.
constexpr const char *kCommuteBox = "GroupBox24";

// The first five rows belong to the tab itself and stay outside the pages; the rest name their
// page in where. Frames stand before the rows that refer to them by box. Tab and page rows use the
// same coordinates: the page panel covers 199 to 534 across and 47 to 398 down, and the largest
// frame, GroupBox24, lies within it at 228 to 506 and 61 to 381. A new control should be kept
// within these bounds. Names are plain text, so the compiler will not notice if a control is
// renamed here but not where it is looked up.
constexpr ControlSpec kControls[] = {
    // The tab around the pages.
    {.name = "GroupBox15",
     .kind = K::GroupBox,
     .where = onTab(kPointsTab),
     .place = {56, 77, 131, 201},
     .caption = "Click to Select"},
    {.name = "pointsChoices",
     .kind = K::Listbox,
     .where = onTab(kPointsTab),
     .place = {57, 93, 129, 183},
     .rows = kChoiceRows},
    {.name = "CancelButtonP",
     .kind = K::PushButton,
     .where = onTab(kPointsTab),
     .place = {84, 318, 69, 20},
     .caption = "Cancel",
     .style = CancelButton},
    {.name = "saveButtonP",
     .kind = K::PushButton,
     .where = onTab(kPointsTab),
     .place = {84, 358, 69, 20},
     .caption = "Save",
     .style = DefaultButton},
    {.name = "pointsPagePanel",
     .kind = K::PagePanel,
     .where = onTab(kPointsTab),
     .place = {199, 47, 335, 351}},

    // Page 0, Aircraft Changes.
    {.name = "GroupBox16",
     .kind = K::GroupBox,
     .where = kAircraft,
     .place = {282, 77, 134, 118},
     .caption = "Aircraft Changes"},
    label("StaticText22", kAircraft, "GroupBox16", {299, 104, 100, 34},
          "Points Per Aircraft Change", MultiLine | Centred),
    weight("pointsACEditfield", kAircraft, "GroupBox16", 322, 150),

    // Page 1, AM/PM.
    {.name = "GroupBox17",
     .kind = K::GroupBox,
     .where = kAmPm,
     .place = {282, 77, 125, 109},
     .caption = "AM/PM"},
    weight("pointsAMEditfield", kAmPm, "GroupBox17", 331, 105),
    weight("pointsPMEditfield", kAmPm, "GroupBox17", 331, 148),
    label("StaticText23", kAmPm, "GroupBox17", {299, 105, 20, 20}, "AM"),
    label("StaticText24", kAmPm, "GroupBox17", {299, 150, 20, 20}, "PM"),

    // Page 2, Commutable.
    {.name = "GroupBox24",
     .kind = K::GroupBox,
     .where = kCommute,
     .place = {228, 61, 278, 320},
     .caption = "Commutable"},
    label("StaticText25", kCommute, kCommuteBox, {252, 282, 125, 20}, "Commute Home", 0,
          "Assigns the number of points entered for each pairing that returns to base before "
          "the time entered."),
    label("StaticText26", kCommute, kCommuteBox, {252, 314, 125, 20}, "Commute To Base", 0,
          "Assigns the number of points entered for each pairing that reports after the time "
          "entered."),
    label("StaticText27", kCommute, kCommuteBox, {252, 348, 125, 20}, "Commute Both Ways", 0,
          "Assigns the number of points entered for each pairing that reports after the time "
          "entered and returns to base before the time entered."),
    label("StaticText47", kCommute, kCommuteBox, {252, 108, 65, 21}, "Mon-Thur"),
    label("StaticText48", kCommute, kCommuteBox, {252, 143, 65, 20}, "Friday"),
    label("StaticText49", kCommute, kCommuteBox, {252, 177, 65, 20}, "Saturday"),
    label("StaticText50", kCommute, kCommuteBox, {252, 211, 65, 20}, "Sunday"),
    label("StaticText51", kCommute, kCommuteBox, {330, 87, 60, 20}, "Report", Centred,
          "Enter the earliest Report Time desired."),
    label("StaticText52", kCommute, kCommuteBox, {408, 87, 60, 20}, "RTB", Centred,
          "Enter the latest RTB time desired"),
    {.name = "StaticText53",
     .kind = K::Label,
     .where = kCommute,
     .box = kCommuteBox,
     .place = {330, 238, 140, 16},
     .caption = "Enter Time (Format 1435)\n",
     .textSize = 10,
     .style = MultiLine | Centred},
    {.name = "Separator3",
     .kind = K::Separator,
     .where = kCommute,
     .box = kCommuteBox,
     .place = {245, 258, 245, 1}},
    timeField("pointsMTReportEF", kCommute, kCommuteBox, 330, 109, 60),
    timeField("pointsMTRtbEF", kCommute, kCommuteBox, 408, 109, 60),
    timeField("pointsFriReportEF", kCommute, kCommuteBox, 330, 144, 60),
    timeField("pointsFriRtbEF", kCommute, kCommuteBox, 408, 144, 60),
    timeField("pointsSatReportEF", kCommute, kCommuteBox, 330, 175, 60),
    timeField("pointsSatRtbEF", kCommute, kCommuteBox, 408, 176, 60),
    timeField("pointsSunReportEF", kCommute, kCommuteBox, 330, 210, 60),
    timeField("pointsSunRtbEF", kCommute, kCommuteBox, 408, 210, 60),
    weight("pointsComHomeEditfield", kCommute, kCommuteBox, 389, 280),
    weight("pointsComBaseEditfield", kCommute, kCommuteBox, 389, 312),
    weight("pointsComBothEditfield", kCommute, kCommuteBox, 389, 346),
    {.name = "StaticText62",
     .kind = K::Label,
     .where = kCommute,
     .box = kCommuteBox,
     .place = {376, 263, 80, 16},
     .caption = "Enter points\n",
     .textSize = 10,
     .style = MultiLine | Centred},

    // Page 3, Days of Month: the frame of the day grid.
    {.name = "GroupBox19",
     .kind = K::GroupBox,
     .where = kDaysOfMonth,
     .place = {206, 65, 316, 302},
     .caption = "Days of Month",
     .help = "Assigns the number of points entered for lines that work on those days of the "
             "month"},

    // Page 4, Days of Week.
    {.name = "GroupBox18",
     .kind = K::GroupBox,
     .where = kDaysOfWeek,
     .place = {286, 77, 160, 255},
     .caption = "Days of Week",
     .help = "Assigns the number of points entered for lines that work on those days of the "
             "week"},
    label("StaticText28", kDaysOfWeek, nullptr, {296, 111, 59, 20}, "Sunday"),
    label("StaticText29", kDaysOfWeek, nullptr, {296, 142, 59, 20}, "Monday"),
    label("StaticText30", kDaysOfWeek, nullptr, {296, 173, 59, 20}, "Tuesday"),
    label("StaticText31", kDaysOfWeek, nullptr, {296, 204, 68, 20}, "Wednesday"),
    label("StaticText32", kDaysOfWeek, nullptr, {296, 234, 59, 20}, "Thursday"),
    label("StaticText33", kDaysOfWeek, nullptr, {296, 265, 59, 20}, "Friday"),
    label("StaticText34", kDaysOfWeek, nullptr, {296, 295, 59, 20}, "Saturday"),
    weight("pointsSunEditfield", kDaysOfWeek, nullptr, 369, 109),
    weight("pointsMonEditfield", kDaysOfWeek, nullptr, 369, 140),
    weight("pointsTueEditfield", kDaysOfWeek, nullptr, 369, 171),
    weight("pointsWedEditfield", kDaysOfWeek, nullptr, 369, 202),
    weight("pointsThuEditfield", kDaysOfWeek, nullptr, 369, 232),
    weight("pointsFriEditfield", kDaysOfWeek, nullptr, 369, 263),
    weight("pointsSatEditfield", kDaysOfWeek, nullptr, 369, 293),

    // Page 5, Days Off.
    {.name = "GroupBox20",
     .kind = K::GroupBox,
     .where = kDaysOff,
     .place = {282, 77, 134, 104},
     .caption = "Days Off",
     .help = "Assigns the number of points entered for day off the line contains"},
    label("StaticText35", kDaysOff, nullptr, {291, 105, 117, 20}, "Points Per Day Off",
          MultiLine | Centred),
    weight("pointsDaysOffEditfield", kDaysOff, nullptr, 322, 132),

    // Page 6, Duty Period.
    {.name = "GroupBox25",
     .kind = K::GroupBox,
     .where = kDuty,
     .place = {282, 77, 163, 199},
     .caption = "Duty Period",
     .textSize = kSystemSize,
     .help = "Assigns the number of points entered for each duty period in the line that "
             "exceeds the maximum desired value entered"},
    label("StaticText42", kDuty, nullptr, {290, 99, 147, 50},
          "Enter Maximum Duty Period Desired\n(0930 HrsMins)", MultiLine | Centred),
    timeField("pointsDutyMaxEF", kDuty, nullptr, 336, 150, 55),
    label("StaticText61", kDuty, nullptr, {290, 187, 147, 40},
          "Points Per Duty Period That  Exceeds Maximum", MultiLine | Centred),
    weight("pointsDutyPointsEF", kDuty, nullptr, 336, 227),

    // Page 7, Flight Time.
    {.name = "GroupBox26",
     .kind = K::GroupBox,
     .where = kFlight,
     .place = {282, 77, 163, 199},
     .caption = "Flight Time",
     .textSize = kSystemSize,
     .help = "Assigns the number of points entered for lines that exceed the maximum desired "
             "value entered"},
    timeField("pointsFlightTimeMaxEF", kFlight, "GroupBox26", 336, 150, 55),
    weight("pointsFlightTimePointsEF", kFlight, "GroupBox26", 336, 227),
    label("StaticText45", kFlight, "GroupBox26", {290, 187, 147, 40},
          "Points Per Line That  Exceeds Maximum", MultiLine | Centred),
    label("StaticText46", kFlight, nullptr, {290, 99, 147, 50},
          "Enter Maximum Flight Time Desired\n(8030 HrsMins)", MultiLine | Centred),

    // Page 8, Overnight Cities: the points of each station in its second cell.
    {.name = "GroupBox22",
     .kind = K::GroupBox,
     .where = kOvernight,
     .place = {282, 64, 196, 303},
     .caption = "Overnight Cities",
     .help = "Assigns the number of points entered for each selected overnight the line "
             "contains"},
    {.name = "pointsOvernightListBox",
     .kind = K::Listbox,
     .where = kOvernight,
     .place = {381, 81, 96, 285},
     .style = GridLines | VerticalScroll,
     .rows = kStationRows,
     .columns = "40,40"},
    {.name = "clearOvernightCities",
     .kind = K::BevelButton,
     .where = kOvernight,
     .place = {302, 99, 60, 22},
     .caption = "Clear",
     .textSize = kSystemSize,
     .style = SmallBevel,
     .help = "Clears all points entered for Overnight Cities"},

    // Page 9, Pay.
    {.name = "GroupBox27",
     .kind = K::GroupBox,
     .where = kPay,
     .place = {282, 77, 143, 116},
     .caption = "Pay",
     .textSize = kSystemSize,
     .help = "Assigns points for each line equal to the lines trip pay"},
    {.name = "StaticText44",
     .kind = K::Label,
     .where = kPay,
     .place = {291, 105, 126, 25},
     .caption = "Points for pay",
     .textSize = kSystemSize,
     .style = Centred},
    {.name = "pointsPayBevelButton",
     .kind = K::BevelButton,
     .where = kPay,
     .place = {323, 142, 60, 22},
     .caption = "Off",
     .textSize = kSystemSize,
     .style = Toggle,
     .help = "Toggles the Points for pay on and off"},

    // Page 10, Trip Length.
    {.name = "GroupBox23",
     .kind = K::GroupBox,
     .where = kTrips,
     .place = {285, 77, 166, 175},
     .caption = "Trip Length",
     .help = "Assigns the number of points entered for each pairing type contained in the "
             "line"},
    weight("pointsTurnsEF", kTrips, "GroupBox23", 372, 107),
    weight("pointsTwoDaysEF", kTrips, "GroupBox23", 372, 141),
    weight("pointsThreeDaysEF", kTrips, "GroupBox23", 372, 175),
    label("StaticText38", kTrips, nullptr, {297, 109, 70, 20}, "Turns"),
    label("StaticText39", kTrips, nullptr, {297, 143, 70, 20}, "Two Days"),
    label("StaticText40", kTrips, nullptr, {297, 175, 70, 20}, "Three Days"),
    label("StaticText41", kTrips, nullptr, {297, 211, 70, 20}, "Four Days"),
    weight("pointsFourDaysEF", kTrips, nullptr, 372, 209),
};

} // namespace

// The stations of both overnight lists, in code order.
const char kStationRows[] =
    "ABQ\nALB\nAMA\nATL\nAUS\nBDL\nBHM\nBKG\nBNA\nBOI\nBOS\nBUF\nBUR\nBWI\nCAK\nCHS\nCLE\nCLT\n"
    "CMH\nCRP\nDAL\nDAY\nDCA\nDEN\nDSM\nDTW\nECP\nELP\nEWR\nEWY\nFLL\nFNT\nGEG\nGRR\nGSP\nHOU\n"
    "HRL\nIAD\nIND\nISP\nJAN\nJAX\nLAS\nLAX\nLBB\nLGA\nLIT\nMAF\nMCI\nMCO\nMDW\nMHT\nMKE\nMSP\n"
    "MSY\nOAK\nOKC\nOMA\nONT\nORF\nPBI\nPDX\nPHL\nPHX\nPIT\nPVD\nRDU\nRNO\nRSW\nSAN\nSAT\nSDF\n"
    "SEA\nSFO\nSJC\nSJU\nSLC\nSMF\nSNA\nSTL\nTPA\nTUL\nTUS";

// The span refers to the static table and owns nothing. It stays valid for the whole run, and
// callers can read the rows but not change them.
std::span<const ControlSpec> pointsControls()
{
    // The span takes its length from the array type, so a row added to the table needs no count to
    // be updated.
    return kControls;
}

} // namespace sortprefsform
