/*
 * Holds the table from which the preferences window builds its controls, one row for each control
 * on the four tab pages. The constants and small constexpr functions supply places and texts that
 * several rows share. controls() hands out a view of the table; the window walks it in order,
 * makes a widget from each row, names it after the row and later finds it by that name. Row order
 * is therefore creation order, and a changed name has to be changed in the window's code too.
 */
#include "prefslayout.h"

namespace prefsform {

namespace {

constexpr const char *kPrintedHelp = "Text entered here will appear on printed calendar";
// Eight digit places: two for the month, two for the day and four for the year, in the order that
// kDateForm shows.
constexpr const char *kVacationMask = "00/00/0000";
constexpr const char *kDateForm = "mm/dd/yyyy";
// Six digit places, shared by the employee number and the three avoidance fields.
constexpr const char *kNumberMask = "000000";

// Every page's Cancel and Save stand at the same places.
constexpr QRect kCancelPlace{244, 343, 69, 20};
// Only one page shows at a time, so the buttons of the four pages can share these places without
// covering each other.
constexpr QRect kSavePlace{333, 343, 69, 20};

// Rows stand 35 pixels apart and are 22 high, which leaves 13 between them. Row 2 has y = 90 + 35
// * 2 = 160, with its start at x 108 and its end at x 252. The row counts from 0, while the field
// names count periods from 1.
constexpr QRect vacationField(int row, bool end)
{
    return {end ? 252 : 108, 90 + 35 * row, 80, 22};
}

// A vacation date field of block row (0 to 4), its start or its end.
constexpr ControlSpec vacationDate(const char *name, int row, bool end)
{
    // The name must be "vacation", the period and "a" or "b": the window's vacationField builds it
    // that way, and Save stores the text under it. The null is the tool tip, which has to be
    // written out because the form text comes after it.
    return {name,          Kind::TextField, kVacation, vacationField(row, end), "", Centred,
            kVacationMask, nullptr,         kDateForm};
}

constexpr QRect toLabel(int row)
{
    // Same y and height as vacationField, so that "to" lines up with its row. The start field ends
    // at 108 + 80 = 188 and the end field begins at 252; the label takes 209 to 229 of that gap.
    return {209, 90 + 35 * row, 20, 22};
}

// Values are matched to the members of ControlSpec by position, and those left off at the end take
// its defaults. A row with a tool tip but no mask therefore has to write the style and a null mask
// first. The group comments count rows from 0. StaticText16 starts hidden and without a caption;
// the window gives it its text when the seat is a captain's.
constexpr ControlSpec kControls[] = {
    // 0 - 7: General
    {"FirstNameField", Kind::TextField, kGeneral, {179, 78, 157, 22}, "", 0, nullptr, kPrintedHelp},
    {"staticText1", Kind::Label, kGeneral, {104, 79, 72, 20}, "First Name:"},
    {"staticText2", Kind::Label, kGeneral, {103, 115, 72, 20}, "Last Name:"},
    {"staticText3", Kind::Label, kGeneral, {103, 152, 72, 20}, "Employee #:"},
    {"LastNameField", Kind::TextField, kGeneral, {179, 114, 157, 22}, "", 0, nullptr, kPrintedHelp},
    {"EmployeeNumberField",
     Kind::TextField,
     kGeneral,
     {179, 151, 107, 22},
     "",
     0,
     kNumberMask,
     kPrintedHelp},
    {"CancelButtonG", Kind::PushButton, kGeneral, kCancelPlace, "Cancel", CancelButton},
    {"SaveButtonG", Kind::PushButton, kGeneral, kSavePlace, "Save", DefaultButton},
    // 8 - 17: Vacation fields
    vacationDate("vacation1a", 0, false),
    vacationDate("vacation1b", 0, true),
    vacationDate("vacation2a", 1, false),
    vacationDate("vacation2b", 1, true),
    vacationDate("vacation3a", 2, false),
    vacationDate("vacation3b", 2, true),
    vacationDate("vacation4a", 3, false),
    vacationDate("vacation4b", 3, true),
    vacationDate("vacation5a", 4, false),
    vacationDate("vacation5b", 4, true),
    // 18 - 19: Columns lists
    {"columnsAvailable",
     Kind::Listbox,
     kColumns,
     {254, 110, 130, 215},
     "Available",
     0,
     nullptr,
     "Columns in this list are available for selection and are not displayed in the Main "
     "Window"},
    {"columnsDesired",
     Kind::Listbox,
     kColumns,
     {80, 110, 130, 215},
     "Selected",
     DragReorder,
     nullptr,
     "Columns in this list will be displayed in Main Window in the order listed. Drag to "
     "reorder."},
    // 20 - 30
    {"StaticText7",
     Kind::Label,
     kVacation,
     {59, 50, 328, 23},
     "Enter your vacation blocks",
     Centred,
     nullptr,
     "Vacation dates will be highlighted in the Calendar View of the Main Window and on printed "
     "calendars"},
    {"StaticText6",
     Kind::Label,
     kColumns,
     {52, 50, 361, 48},
     "Double click on a selection in one list to move it to the other. All columns are selected "
     "by default. Drag items in the \"Selected\" list to set the column order in the main "
     "window.",
     Wraps},
    {"StaticText8", Kind::Label, kVacation, toLabel(0), "to", Centred},
    {"StaticText9", Kind::Label, kVacation, toLabel(1), "to", Centred},
    {"StaticText10", Kind::Label, kVacation, toLabel(2), "to", Centred},
    {"StaticText11", Kind::Label, kVacation, toLabel(3), "to", Centred},
    {"StaticText12", Kind::Label, kVacation, toLabel(4), "to", Centred},
    {"CancelButtonC", Kind::PushButton, kColumns, kCancelPlace, "Cancel", CancelButton},
    {"CancelButtonV", Kind::PushButton, kVacation, kCancelPlace, "Cancel", CancelButton},
    {"SaveButtonC", Kind::PushButton, kColumns, kSavePlace, "Save", DefaultButton},
    {"SaveButtonV", Kind::PushButton, kVacation, kSavePlace, "Save", DefaultButton},
    // 31 - 39: Avoidance Bid
    {"avoidance1", Kind::TextField, kAvoidance, {244, 103, 80, 22}, "", RightText, kNumberMask},
    {"avoidance2", Kind::TextField, kAvoidance, {244, 138, 80, 22}, "", RightText, kNumberMask},
    {"avoidance3", Kind::TextField, kAvoidance, {244, 172, 80, 22}, "", RightText, kNumberMask},
    {"StaticText13",
     Kind::Label,
     kAvoidance,
     {115, 105, 100, 20},
     "Avoid pilot 1:",
     0,
     nullptr,
     "First pilot on your avoidance list"},
    {"StaticText14",
     Kind::Label,
     kAvoidance,
     {115, 139, 100, 20},
     "Avoid pilot 2:",
     0,
     nullptr,
     "Second pilot on your avoidance list"},
    {"StaticText15",
     Kind::Label,
     kAvoidance,
     {115, 174, 100, 20},
     "Avoid pilot 3:",
     0,
     nullptr,
     "Third pilot on your avoidance list"},
    {"saveButtonA", Kind::PushButton, kAvoidance, kSavePlace, "Save", DefaultButton},
    {"cancelButtonA", Kind::PushButton, kAvoidance, kCancelPlace, "Cancel", CancelButton},
    {"StaticText16", Kind::Label, kAvoidance, {78, 72, 300, 20}, "", Centred | Hidden | Notice},
    // 40 - 45
    {"resetPushButton",
     Kind::PushButton,
     kColumns,
     {107, 343, 69, 20},
     "Reset",
     0,
     nullptr,
     "Resets Selected columns to default settings"},
    {"Separator1", Kind::Separator, kGeneral, {69, 211, 300, 4}},
    {"showHotelsOnPairingsCB",
     Kind::CheckBox,
     kGeneral,
     {104, 225, 172, 20},
     "Show Hotels on Pairings",
     0,
     nullptr,
     "When checked hotel info will be displayed in the Pairing Window"},
    {"checkForNewHotelDataCB",
     Kind::CheckBox,
     kGeneral,
     {104, 280, 278, 20},
     "Automatically Check for New Hotel Data",
     0,
     nullptr,
     "When checked, Velk will check for new hotel data in the background shortly after the "
     "program is opened."},
    {"checkForUpdatesCB",
     Kind::CheckBox,
     kGeneral,
     {104, 308, 278, 20},
     "Automatically Check for Updates",
     0,
     nullptr,
     "When checked, Velk will check for program updates shortly after the program is opened."},
    {"showHotelsOnCalendarsCB",
     Kind::CheckBox,
     kGeneral,
     {104, 252, 217, 20},
     "Show Hotels on Printed Calendar",
     0,
     nullptr,
     "When checked hotel info will appear on printed calendars"},
};

} // namespace

// The span points into an array that lasts as long as the program, so a caller may keep it or
// pointers to its rows.
std::span<const ControlSpec> controls()
{
    return kControls;
}

} // namespace prefsform
