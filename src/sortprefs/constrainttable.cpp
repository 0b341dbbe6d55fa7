// The Constraints tab: its choice list, Save and Cancel, and the fifteen
// pages of constraint filters (pages counted from 0, in the list's order).

#include "controlrow.h"

namespace sortprefsform {

namespace {

using K = Kind;

// The list splits this text at each line break, and a row's number is the number of the page it
// stands for: "Days Off" is row 5, and kDaysOff below is constraintPage(5). A new, dropped or
// moved row therefore needs the matching change in the page constants. The two literals join into
// one string, so the break after "Duty Period" has to stay, or that row would run together with
// "Flight Time". No break closes the text, because it would add an empty sixteenth row.
constexpr char kChoiceRows[] =
    "Aircraft Changes\nAM/PM\nCommutable\nDays of Month\nDays of Week\nDays Off\nDuty Period\n"
    "Flight Time\nMax Legs Per Day\nOvernight Cities\nPay\nPoints\nStart Day\nTAFB\nTrip Length";

// The leading line break makes row 0 empty, and makePopupMenu selects row 0, so the menu starts
// with no limit chosen. A number sits one row below its own value: "0" is row 1 and "20" is row
// 21. Zero is a real limit and must not be confused with the empty row.
constexpr char kAircraftChangeRows[] =
    "\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20";
// Numbers start at 10 here, so a row is its value less 9: "10" is row 1 and "20" is row 11. Row 0
// is empty again. The offset differs from menu to menu, so a choice is best taken from the row's
// text, not from its number.
constexpr char kDaysOffRows[] = "\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20";
// With an empty row 0 and numbers from 1, row and value agree: row 4 reads "4". Adding a "0" or
// dropping the empty row would shift them apart.
constexpr char kMaxLegsRows[] = "\n1\n2\n3\n4\n5\n6\n7\n8\n9";
// The neutral choice has words here, so row 0 is not empty as in the number menus, and a test for
// empty text would not find it. The days follow from Sunday in row 1 to Saturday in row 7.
constexpr char kStartDayRows[] =
    "No Preference\nSunday\nMonday\nTuesday\nWednesday\nThursday\nFriday\nSaturday";

// The page constants run from 0 to 14 without a gap, in step with the rows of kChoiceRows, and the
// table below names its pages through them alone. On this first page the label and the menu name
// no box, although their places lie inside the group box.
constexpr Where kAircraft = constraintPage(0);
// Three radio buttons form one choice, and "No Constraint" alone carries On, so the page starts
// without a filter. Qt keeps radio buttons exclusive among those with the same parent, so the
// three have to go on naming the same box.
constexpr Where kAmPm = constraintPage(1);
// Four radio buttons decide whether the Report times, the RTB times, both or neither count, with
// "No Commute" on at first. The grid has four rows for seven days, since one pair of fields serves
// "Mon-Thur". The two column heads and the separator name no box, unlike the fields they belong
// to.
constexpr Where kCommute = constraintPage(2);
// Of the calendar's row, makeControl uses only the kind, the name and the help text; a text size
// or style added there would change nothing in the widget it builds.
constexpr Where kDaysOfMonth = constraintPage(3);
// The seven toggles are independent of each other, so any number of days from none to seven can be
// marked. The help text is attached to the group box and not repeated on the buttons.
constexpr Where kDaysOfWeek = constraintPage(4);
// The menu names a box and its label does not, yet both places use the same coordinates: the
// menu's top of 132 falls inside GroupBox13, which spans 62 to 176.
constexpr Where kDaysOff = constraintPage(5);
// One time is entered, and the radio buttons decide how it is compared. By the help texts, with
// 0930 entered "Longest" constrains lines that have a duty period over nine and a half hours, and
// "Shortest" those that have one under it.
constexpr Where kDuty = constraintPage(6);
// Hours and minutes are written together, so 7845 means 78 hours 45 minutes, and four digits leave
// room for two-digit hours only. The three radio buttons all name no box; giving a box to just one
// of them could take it out of the exclusive choice.
constexpr Where kFlight = constraintPage(7);
// The control names on this page are misleading: daysOffGroupbox and daysOffStatictext1 belong to
// Max Legs Per Day, while the Days Off page uses GroupBox13 and daysOffStatictext. Check the page
// constant, not the name, before changing either.
constexpr Where kMaxLegs = constraintPage(8);
// The station list sets columns, so the factory builds a table for it and not a plain choice list.
// Its widths of 23, 40 and 23 add up to 86 of the 98 available, leaving 12 for the frame and the
// scroll bar. With rowsColumn 1 the station stands in the middle, and the cells to its left and
// right start empty for Yes and No. The column heads are separate labels, because the row has no
// Heading style.
constexpr Where kOvernight = constraintPage(9);
// Three digits are accepted, so 999 is the highest minimum that can be entered. By the help text
// the bound is a lower one: with 80 entered, a line paying 79 is constrained and one paying 80 is
// not.
constexpr Where kPay = constraintPage(10);
// The layout copies the Pay page, but the field takes four digits, up to 9999. An empty field
// means no filter, which is different from an entered 0.
constexpr Where kPoints = constraintPage(11);
// There is no group box on this page, so the label "Pairing Start Day" serves as its title. Both
// controls therefore stand without a box.
constexpr Where kStartDay = constraintPage(12);
// The value is an upper bound, in contrast to Pay and Points, and the help text applies it to the
// pairings of a line, not to the line's total.
constexpr Where kTafb = constraintPage(13);
// Only the Turns button names GroupBox9; the other three buttons and all four counts name no box.
// The buttons still line up at left 238, because a place is not measured from the box that holds
// the control.
constexpr Where kTrips = constraintPage(14);

// A four-digit clock time of the commute grid, in the group box "Commutable".
constexpr ControlSpec commuteTime(const char *name, int left, int top)
{
    // The callers pass left 330 for a Report time and 408 for an RTB time, which forms the two
    // columns of the grid. The limit and digitsOnly bound only the length and the characters, so
    // 1435, 930 and an empty field can all be entered, and code that reads the field has to allow
    // for each. Members are listed in the order ControlSpec declares them, as C++ requires of
    // designated initializers.
    return {.name = name,
            .kind = K::TextField,
            .where = kCommute,
            .box = "GroupBox3",
            .place = {left, top, 60, 22},
            .limit = 4,
            .digitsOnly = true};
}

// A weekday toggle of the Days of Week page.
constexpr ControlSpec weekdayToggle(const char *name, const char *caption, int top)
{
    // Toggle makes the button checkable, so its pressed state is the mark for that day; it starts
    // released. The callers space the tops 25 apart for buttons 20 high: Sunday is at 91 and
    // Saturday, six steps on, at 91 + 150 = 241.
    return {.name = name,
            .kind = K::BevelButton,
            .where = kDaysOfWeek,
            .place = {254, top, 70, 20},
            .caption = caption,
            .textSize = 11,
            .style = Toggle};
}

// A Trip Length button whose menu gives the most pairings of its length.
constexpr ControlSpec tripLengthButton(const char *name, const char *caption, int top,
                                       const char *box = nullptr)
{
    // WithMenu has makeBevelButton build the menu and name it after the button, so
    // "turnsBevelButton" gets "turnsBevelButtonMenu"; renaming a button renames its menu too. The
    // spec keeps the bare pointers it is given, so name, caption and box must be string literals
    // or other text that lives as long as the table.
    return {.name = name,
            .kind = K::BevelButton,
            .where = kTrips,
            .box = box,
            .place = {238, top, 80, 20},
            .caption = caption,
            .style = WithMenu | RightCaption};
}

// The count beside a Trip Length button.
constexpr ControlSpec tripLengthCount(const char *name, int left, int top)
{
    // No caption is set, because the text depends on what is picked in the button's menu. The
    // names do not pair up by suffix: "twoDaysBevelButton" goes with "twoDayStaticText", so a
    // count's name cannot be formed from its button's. Each top is one more than that of the
    // button beside it.
    return {.name = name,
            .kind = K::Label,
            .where = kTrips,
            .place = {left, top, 20, 20},
            .style = Centred};
}

// A push button of the Overnight Cities page that clears marks.
constexpr ControlSpec clearButton(const char *name, const char *caption, int top, const char *help)
{
    // Without Toggle the button springs back after a click and keeps no state, unlike
    // overnightBevelButton on the same page. SmallBevel reaches the widget as its "smallBevel"
    // property. The three callers space the tops 37 apart, at 96, 133 and 170.
    return {.name = name,
            .kind = K::BevelButton,
            .where = kOvernight,
            .place = {259, top, 70, 22},
            .caption = caption,
            .style = SmallBevel,
            .help = help};
}

// The bound itself is allowed: with 2 selected, a line with 2 changes stays and one with 3 is
// constrained. Only the label shows this text; the menu beside it has a shorter one of its own, so
// a change of wording has to be made in both places.
constexpr const char *kAircraftHelp =
    "Lines that have more than the selected number of aircraft changes will be constrained. If "
    "no value is entered lines will not be constrained based on Max Number of Aircraft Changes.";
// The menu and its label share this text. The number is a minimum: with 12 selected, a line with
// 11 days off is constrained and one with 12 or more is not.
constexpr const char *kDaysOffHelp =
    "Lines that do not have off the number of days selected will be constrained. If no value is "
    "selected lines will not be constrained based on Minimum Number of Days Off.";
// A single day is enough to constrain the whole line: with 4 selected, a line whose days have 3, 5
// and 2 legs is constrained because of the 5. The label and the menu both show this text.
constexpr const char *kMaxLegsHelp =
    "Lines that include a day that works more legs than selected will be constrained. If no "
    "value is entered the lines will not be constrained based on Max Legs Per Day.";
// Every pairing has to start on the chosen day: with Monday selected, one pairing that starts on
// Thursday constrains the line. "No Preference" is quoted from row 0 of kStartDayRows, so the two
// wordings have to change together.
constexpr const char *kStartDayHelp =
    "Lines that contain pairings that do not start on the day selected will be constrained. If "
    "No Preference is selected lines will not be constrained based on Pairing Start Day.";

// One flat table holds the controls of the tab and of all its pages; the page constant in each
// row, not its position, decides where the control belongs. A box is given by name, so renaming a
// group box means changing each row that names it, and each named box stands earlier in the table
// than the rows that use it. The names become Qt object names, so they should stay unique. The
// compiler counts the rows, and no size needs to be kept up to date.
constexpr ControlSpec kControls[] = {
    // The tab around the pages.
    {.name = "sortPrefsPagePanel",
     .kind = K::PagePanel,
     .where = onTab(kConstraintsTab),
     .place = {199, 47, 335, 351}},
    {.name = "GroupBox5",
     .kind = K::GroupBox,
     .where = onTab(kConstraintsTab),
     .place = {56, 62, 131, 260},
     .caption = "Click to Select"},
    {.name = "CancelButtonC",
     .kind = K::PushButton,
     .where = onTab(kConstraintsTab),
     .place = {84, 334, 69, 20},
     .caption = "Cancel",
     .style = CancelButton},
    {.name = "saveButtonC",
     .kind = K::PushButton,
     .where = onTab(kConstraintsTab),
     .place = {84, 369, 69, 20},
     .caption = "Save",
     .style = DefaultButton},
    {.name = "constraintChoices",
     .kind = K::Listbox,
     .where = onTab(kConstraintsTab),
     .place = {57, 78, 129, 245},
     .rows = kChoiceRows},

    // Page 0, Aircraft Changes.
    {.name = "GroupBox6",
     .kind = K::GroupBox,
     .where = kAircraft,
     .place = {227, 62, 134, 109},
     .caption = "Aircraft Changes"},
    {.name = "StaticText2",
     .kind = K::Label,
     .where = kAircraft,
     .place = {244, 86, 100, 34},
     .caption = "Max Number of Aircraft Changes",
     .style = MultiLine | Centred,
     .help = kAircraftHelp},
    {.name = "acChangesPopupMenu",
     .kind = K::PopupMenu,
     .where = kAircraft,
     .place = {264, 128, 53, 20},
     .rows = kAircraftChangeRows,
     .help = "Lines that have more than the selected number of aircraft changes will be "
             "constrained"},

    // Page 1, AM/PM.
    {.name = "GroupBox1",
     .kind = K::GroupBox,
     .where = kAmPm,
     .place = {227, 62, 134, 119},
     .caption = "AM/PM"},
    {.name = "AMPMNoConstraint",
     .kind = K::RadioButton,
     .where = kAmPm,
     .box = "GroupBox1",
     .place = {242, 84, 100, 20},
     .caption = "No Constraint",
     .style = On,
     .help = "Lines will not be constrained base on AM or PM"},
    {.name = "PMsOnly",
     .kind = K::RadioButton,
     .where = kAmPm,
     .box = "GroupBox1",
     .place = {242, 148, 80, 20},
     .caption = "PM's Only",
     .help = "All AM lines will be constrained"},
    {.name = "AMsOnly",
     .kind = K::RadioButton,
     .where = kAmPm,
     .box = "GroupBox1",
     .place = {242, 116, 80, 20},
     .caption = "AM's Only",
     .help = "All PM lines will be constrained"},

    // Page 2, Commutable.
    {.name = "GroupBox3",
     .kind = K::GroupBox,
     .where = kCommute,
     .place = {228, 58, 278, 320},
     .caption = "Commutable"},
    {.name = "commuteHome",
     .kind = K::RadioButton,
     .where = kCommute,
     .box = "GroupBox3",
     .place = {250, 299, 150, 20},
     .caption = "Commute Home",
     .help = "Only the RTB times are considered "},
    {.name = "noCommute",
     .kind = K::RadioButton,
     .where = kCommute,
     .box = "GroupBox3",
     .place = {250, 277, 100, 20},
     .caption = "No Commute",
     .style = On,
     .help = "Lines will not be constrained based on commute times entered"},
    {.name = "anyBevelButton",
     .kind = K::BevelButton,
     .where = kCommute,
     .box = "GroupBox3",
     .place = {407, 277, 75, 22},
     .caption = "Any Pairing",
     .style = Toggle | SmallBevel,
     .help = "When Any Pairing is selected, only one pairing in the line has to meet the "
             "selected criteria. When All Pairings is selected, all pairings in the line must "
             "meet the selected criteria."},
    {.name = "StaticText10",
     .kind = K::Label,
     .where = kCommute,
     .box = "GroupBox3",
     .place = {328, 238, 140, 16},
     .caption = "Time format - 1435\n",
     .textSize = 10,
     .style = MultiLine | Centred},
    {.name = "StaticText5",
     .kind = K::Label,
     .where = kCommute,
     .box = "GroupBox3",
     .place = {252, 206, 65, 20},
     .caption = "Sunday"},
    commuteTime("sunReportEditField", 330, 205),
    commuteTime("sunRTBEditField", 408, 205),
    commuteTime("satRTBEditField", 408, 171),
    commuteTime("satReportEditField", 330, 171),
    {.name = "StaticText4",
     .kind = K::Label,
     .where = kCommute,
     .box = "GroupBox3",
     .place = {252, 172, 65, 20},
     .caption = "Saturday"},
    {.name = "StaticText3",
     .kind = K::Label,
     .where = kCommute,
     .box = "GroupBox3",
     .place = {252, 138, 65, 20},
     .caption = "Friday"},
    commuteTime("friReportEditField", 330, 139),
    commuteTime("friRTBEditField", 408, 139),
    commuteTime("mtRTBEditField", 408, 104),
    commuteTime("mtReportEditField", 330, 104),
    {.name = "StaticText1",
     .kind = K::Label,
     .where = kCommute,
     .box = "GroupBox3",
     .place = {252, 103, 65, 21},
     .caption = "Mon-Thur"},
    {.name = "commuteToBase",
     .kind = K::RadioButton,
     .where = kCommute,
     .box = "GroupBox3",
     .place = {250, 323, 150, 20},
     .caption = "Commute to Base",
     .help = "Only the Report times are considered "},
    {.name = "commuteBothWays",
     .kind = K::RadioButton,
     .where = kCommute,
     .box = "GroupBox3",
     .place = {250, 346, 150, 20},
     .caption = "Commute Both Ways",
     .help = "Both Report and RTB times are considered "},
    {.name = "StaticText6",
     .kind = K::Label,
     .where = kCommute,
     .place = {336, 83, 47, 20},
     .caption = "Report",
     .style = Centred,
     .help = "Enter the earliest desired report time. All lines with a report time later than "
             "the time entered will be constrained"},
    {.name = "StaticText7",
     .kind = K::Label,
     .where = kCommute,
     .place = {402, 83, 73, 20},
     .caption = "RTB",
     .style = Centred,
     .help = "Enter the latest desired return to base time. All lines with a RTB time later "
             "than the time entered will be constrained."},
    {.name = "Separator1", .kind = K::Separator, .where = kCommute, .place = {245, 269, 245, 1}},

    // Page 3, Days of Month: the calendar itself comes with the calendar
    // controls; its place is held here.
    {.name = "GroupBox2",
     .kind = K::GroupBox,
     .where = kDaysOfMonth,
     .place = {210, 63, 317, 280},
     .caption = "Days of Month"},
    {.name = "constraintCalendar1",
     .kind = K::Calendar,
     .where = kDaysOfMonth,
     .box = "GroupBox2",
     .place = {220, 88, 303, 250},
     .help = "All lines that work on the days selected here will be constrained. If no value is "
             "entered lines will not be constrained based on Days of the Month."},
    {.name = "StaticText8",
     .kind = K::Label,
     .where = kDaysOfMonth,
     .place = {244, 85, 249, 20},
     .caption = "Select the days you do NOT want to work."},

    // Page 4, Days of Week.
    {.name = "GroupBox4",
     .kind = K::GroupBox,
     .where = kDaysOfWeek,
     .place = {227, 62, 124, 219},
     .caption = "Days of the Week",
     .help = "Lines that work on any of the days of the week selected will be constrained. If "
             "no days are selected lines will not be constrained based on Days of the Week."},
    {.name = "StaticText9",
     .kind = K::Label,
     .where = kDaysOfWeek,
     .place = {227, 284, 129, 38},
     .caption = "Select the days you\ndo NOT want to work",
     .textSize = 11,
     .style = MultiLine | Centred},
    weekdayToggle("sunBevelButton", "Sunday", 91),
    weekdayToggle("monBevelButton", "Monday", 116),
    weekdayToggle("tueBevelButton", "Tuesday", 141),
    weekdayToggle("wedBevelButton", "Wednesday", 166),
    weekdayToggle("thuBevelButton", "Thursday", 191),
    weekdayToggle("friBevelButton", "Friday", 216),
    weekdayToggle("satBevelButton", "Saturday", 241),

    // Page 5, Days Off.
    {.name = "GroupBox13",
     .kind = K::GroupBox,
     .where = kDaysOff,
     .place = {227, 62, 134, 114},
     .caption = "Days Off"},
    {.name = "daysOffPopupMenu",
     .kind = K::PopupMenu,
     .where = kDaysOff,
     .box = "GroupBox13",
     .place = {269, 132, 53, 20},
     .rows = kDaysOffRows,
     .help = kDaysOffHelp},
    {.name = "daysOffStatictext",
     .kind = K::Label,
     .where = kDaysOff,
     .place = {242, 86, 107, 34},
     .caption = "Minimum Number of Days Off",
     .style = MultiLine | Centred,
     .help = kDaysOffHelp},

    // Page 6, Duty Period.
    {.name = "GroupBox7",
     .kind = K::GroupBox,
     .where = kDuty,
     .place = {227, 62, 201, 170},
     .caption = "Duty Period"},
    {.name = "dutyPeriodEditField",
     .kind = K::TextField,
     .where = kDuty,
     .box = "GroupBox7",
     .place = {288, 125, 80, 22},
     .limit = 4,
     .digitsOnly = true},
    {.name = "StaticText11",
     .kind = K::Label,
     .where = kDuty,
     .box = "GroupBox7",
     .place = {238, 84, 180, 30},
     .caption = "Enter the Desired Duty Period\n(0930 HrsMins)",
     .style = MultiLine | Centred},
    {.name = "dutyPeriodNoConstraint",
     .kind = K::RadioButton,
     .where = kDuty,
     .box = "GroupBox7",
     .place = {275, 159, 105, 20},
     .caption = "No Constraint",
     .style = On,
     .help = "Lines will not be constrained based on Duty Period"},
    {.name = "longestRadioButton",
     .kind = K::RadioButton,
     .where = kDuty,
     .box = "GroupBox7",
     .place = {275, 181, 80, 20},
     .caption = "Longest",
     .help = "Lines that include a duty period longer than the value entered will be "
             "constrained"},
    {.name = "shortestRadioButton",
     .kind = K::RadioButton,
     .where = kDuty,
     .box = "GroupBox7",
     .place = {275, 202, 80, 20},
     .caption = "Shortest",
     .help = "Lines that include a duty period less than the value entered will be constrained"},

    // Page 7, Flight Time: every control stands on the page itself.
    {.name = "GroupBox8",
     .kind = K::GroupBox,
     .where = kFlight,
     .place = {227, 62, 201, 170},
     .caption = "Flight Time"},
    {.name = "StaticText12",
     .kind = K::Label,
     .where = kFlight,
     .place = {238, 84, 180, 30},
     .caption = "Enter the Desired Flight Time\n(7845 HrsMins)",
     .style = MultiLine | Centred},
    {.name = "flightTimeEditField",
     .kind = K::TextField,
     .where = kFlight,
     .place = {288, 125, 80, 22},
     .limit = 4,
     .digitsOnly = true},
    {.name = "mostRadioButton",
     .kind = K::RadioButton,
     .where = kFlight,
     .place = {275, 181, 80, 20},
     .caption = "Most",
     .help = "Lines with flight time more than that entered will be constrained"},
    {.name = "leastRadioButton",
     .kind = K::RadioButton,
     .where = kFlight,
     .place = {275, 202, 80, 20},
     .caption = "Least",
     .help = "Lines with flight time less than that entered will be constrained"},
    {.name = "flightTimeNoConstraint",
     .kind = K::RadioButton,
     .where = kFlight,
     .place = {275, 159, 118, 20},
     .caption = "No Constraint",
     .style = On,
     .help = "Lines will not be constrained based on Flight Time"},

    // Page 8, Max Legs Per Day.
    {.name = "daysOffGroupbox",
     .kind = K::GroupBox,
     .where = kMaxLegs,
     .place = {227, 62, 134, 114},
     .caption = "Max Legs Per Day"},
    {.name = "daysOffStatictext1",
     .kind = K::Label,
     .where = kMaxLegs,
     .box = "daysOffGroupbox",
     .place = {236, 86, 117, 34},
     .caption = "Maximum Number of Legs Per Day",
     .style = MultiLine | Centred,
     .help = kMaxLegsHelp},
    {.name = "maxLegsDayPopupMenu",
     .kind = K::PopupMenu,
     .where = kMaxLegs,
     .box = "daysOffGroupbox",
     .place = {268, 132, 53, 20},
     .rows = kMaxLegsRows,
     .help = kMaxLegsHelp},

    // Page 9, Overnight Cities: a Yes and a No box beside every station.
    {.name = "GroupBox10",
     .kind = K::GroupBox,
     .where = kOvernight,
     .place = {227, 62, 229, 305},
     .caption = "Overnight Cities"},
    clearButton("clearYesBevelButton", "Clear \"Yes\"", 96,
                "Clears all selections in the Yes column"),
    {.name = "StaticText20",
     .kind = K::Label,
     .where = kOvernight,
     .place = {364, 58, 21, 20},
     .caption = "Yes",
     .textSize = kSystemSize,
     .help = "Lines that do not include overnights with the selected city will be constrained"},
    {.name = "StaticText21",
     .kind = K::Label,
     .where = kOvernight,
     .place = {414, 58, 20, 20},
     .caption = "No",
     .textSize = kSystemSize,
     .help = "Lines that include overnights with the selected city will be constrained"},
    clearButton("clearNoBevelButton", "Clear \"No\"", 133,
                "Clears all selections in the No column"),
    clearButton("clearAllBevelButton", "Clear All", 170,
                "Clears all selections in the Yes and No columns"),
    {.name = "overnightBevelButton",
     .kind = K::BevelButton,
     .where = kOvernight,
     .place = {259, 224, 70, 22},
     .caption = "Off",
     .style = Toggle},
    {.name = "overnightCitiesListBox",
     .kind = K::Listbox,
     .where = kOvernight,
     .place = {357, 78, 98, 287},
     .style = VerticalScroll,
     .rows = kStationRows,
     .rowsColumn = 1,
     .columns = "23,40,23"},

    // Page 10, Pay.
    {.name = "GroupBox14",
     .kind = K::GroupBox,
     .where = kPay,
     .place = {227, 62, 161, 133},
     .caption = "Pay"},
    {.name = "StaticText19",
     .kind = K::Label,
     .where = kPay,
     .box = "GroupBox14",
     .place = {238, 86, 147, 31},
     .caption = "Enter the minimum desired pay",
     .textSize = kSystemSize,
     .style = MultiLine | Centred,
     .help = "Lines that pay less than the value entered will be constrained. If no value is "
             "entered lines will not be constrained based on Minimum Desired Pay."},
    {.name = "payEditField",
     .kind = K::TextField,
     .where = kPay,
     .box = "GroupBox14",
     .place = {277, 130, 60, 22},
     .limit = 3,
     .digitsOnly = true},

    // Page 11, Points.
    {.name = "GroupBox28",
     .kind = K::GroupBox,
     .where = kPoints,
     .place = {227, 62, 161, 133},
     .caption = "Points",
     .textSize = kSystemSize},
    {.name = "constraintPointsEF",
     .kind = K::TextField,
     .where = kPoints,
     .box = "GroupBox28",
     .place = {277, 130, 60, 22},
     .limit = 4,
     .digitsOnly = true},
    {.name = "StaticText43",
     .kind = K::Label,
     .where = kPoints,
     .box = "GroupBox28",
     .place = {238, 86, 147, 31},
     .caption = "Enter the minimum desired points.",
     .textSize = kSystemSize,
     .style = MultiLine | Centred,
     .help = "Lines that contain less points than the value entered will be constrained. If no "
             "value is entered lines will not be constrained based on Minimum Desired Points."},

    // Page 12, Start Day.
    {.name = "startDayPopupMenu",
     .kind = K::PopupMenu,
     .where = kStartDay,
     .place = {219, 93, 159, 20},
     .textSize = kSystemSize,
     .rows = kStartDayRows,
     .help = kStartDayHelp},
    {.name = "StaticText63",
     .kind = K::Label,
     .where = kStartDay,
     .place = {227, 65, 127, 21},
     .caption = "Pairing Start Day",
     .textSize = kSystemSize,
     .style = MultiLine,
     .help = kStartDayHelp},

    // Page 13, TAFB: three digits although the hours could take four.
    {.name = "GroupBox29",
     .kind = K::GroupBox,
     .where = kTafb,
     .place = {227, 62, 161, 133},
     .caption = "TAFB",
     .textSize = kSystemSize},
    {.name = "constraintTAFBEF",
     .kind = K::TextField,
     .where = kTafb,
     .box = "GroupBox29",
     .place = {277, 137, 60, 22},
     .limit = 3,
     .digitsOnly = true},
    {.name = "StaticText64",
     .kind = K::Label,
     .where = kTafb,
     .box = "GroupBox29",
     .place = {234, 86, 147, 31},
     .caption = "Enter the maximum desired TAFB.",
     .textSize = kSystemSize,
     .style = MultiLine | Centred,
     .help = "Lines that contain pairings that exceed the TAFB value entered will be "
             "constrained. If no value is entered lines will not be constrained based on TAFB."},

    // Page 14, Trip Length.
    {.name = "GroupBox9",
     .kind = K::GroupBox,
     .where = kTrips,
     .place = {227, 62, 124, 140},
     .caption = "Trip Length",
     .help = "Lines that contain pairings that exceed the number selected in each category will "
             "be constrained. If no values are selected lines will not be constrained based on "
             "Trip Length."},
    tripLengthButton("turnsBevelButton", "Turns", 87, "GroupBox9"),
    {.name = "StaticText15",
     .kind = K::Label,
     .where = kTrips,
     .place = {229, 214, 124, 38},
     .caption = "Select the maximum\nnumber of trip type.",
     .textSize = 11,
     .style = MultiLine | Centred},
    tripLengthButton("twoDaysBevelButton", "Two Days", 116),
    tripLengthButton("threeDaysBevelButton", "Three Days", 146),
    tripLengthButton("fourDaysBevelButton", "Four Days", 175),
    tripLengthCount("turnsStaticText", 323, 88),
    tripLengthCount("twoDayStaticText", 324, 117),
    tripLengthCount("threeDayStaticText", 324, 147),
    tripLengthCount("fourDayStaticText", 324, 176),
};

} // namespace

// The table is private to this unit, and callers reach it only through this view. Nothing is
// copied: the span points at constant data that lasts for the whole program, so it can be kept,
// but its rows cannot be changed through it.
std::span<const ControlSpec> constraintControls()
{
    // The span takes its length from the array's type, so added or removed rows show up here by
    // themselves.
    return kControls;
}

} // namespace sortprefsform
