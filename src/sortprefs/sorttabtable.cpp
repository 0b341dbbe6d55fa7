// The window-level controls, the Sort tab and the page names of the two
// other tabs.

#include <array>

#include "controlrow.h"

namespace sortprefsform {

namespace {

using K = Kind;

// The order is binding: a name's position is its page number, used by the control tables' page
// fields and by the time-field table. "Duty Period" is page 6, for example, so a name inserted
// before it would send a refused duty time to the wrong page.
constexpr std::array kPageNamesC{
    "Aircraft Changes", "AM/PM",        "Commutable",
    "Days of Month",    "Days of Week", "Days Off",
    "Duty Period",      "Flight Time",  "Max Legs Per Day",
    "Overnight Cities", "Pay",          "Points",
    "Start Day",        "TAFB",         "Trip Length",
};

// Agrees with the list above up to "Flight Time" at 7, which lets the time fields of both tabs
// share their page numbers. From there they part: "Overnight Cities" is 8 here and 9 above.
constexpr std::array kPageNamesP{
    "Aircraft Changes", "AM/PM",    "Commutable",  "Days of Month",
    "Days of Week",     "Days Off", "Duty Period", "Flight Time",
    "Overnight Cities", "Pay",      "Trip Length",
};

// The window itself: the tab panel holds everything but the pay-constraint
// switch, which lies below the window's bottom edge where it is never seen
// but still carries its stored value through every Save.
constexpr ControlSpec kWindow[] = {
    {.name = "sortPrefsTabPanel",
     .kind = K::TabPanel,
     .where = onWindow(),
     .place = {20, 11, 530, 390},
     .caption = "Sort\nConstraints\nPoints"},
    {.name = "payBevelButton",
     .kind = K::BevelButton,
     .where = onWindow(),
     .place = {420, 466, 60, 22},
     .caption = "Off",
     .style = Toggle},
};

// Places are window coordinates, not positions on the tab page; createControl subtracts the page's
// origin. The panel spans 11 to 401 from top to bottom, so the lowest row, 366 plus 25 high, ends
// at 391 and still fits. The names are looked up letter for letter by the handlers, so renaming a
// row means changing those lookups too.
constexpr ControlSpec kSortTabRows[] = {
    {.name = "StaticText14",
     .kind = K::Label,
     .where = onTab(kSortTab),
     .place = {116, 54, 345, 32},
     .caption = "Double click on a selection in the \"List\" column to move it to the \"Sort\" "
                "column. Default sort order is by line number.",
     .style = MultiLine},
    {.name = "SaveButtonS",
     .kind = K::PushButton,
     .where = onTab(kSortTab),
     .place = {408, 364, 69, 20},
     .caption = "Save",
     .style = DefaultButton},
    {.name = "CancelButtonS",
     .kind = K::PushButton,
     .where = onTab(kSortTab),
     .place = {408, 329, 69, 20},
     .caption = "Cancel",
     .style = CancelButton},
    // Both key lists are the program's list box, whose own drag moves a row.
    {.name = "sortSort",
     .kind = K::BrixListbox,
     .where = onTab(kSortTab),
     .place = {310, 97, 140, 215},
     .caption = "Sort",
     .style = Heading | DragReorder | VerticalScroll,
     .columns = "140",
     .help = "Sorts will be based on the order of items in this list"},
    {.name = "ReserveLineCheckBox",
     .kind = K::CheckBox,
     .where = onTab(kSortTab),
     .place = {116, 318, 207, 25},
     .caption = "Force Reserve Lines to Bottom",
     .help = "If checked, all reserve lines will be forced to the bottom as a group and sorted "
             "based on current sort selections."},
    {.name = "sortList",
     .kind = K::BrixListbox,
     .where = onTab(kSortTab),
     .place = {126, 97, 140, 215},
     .caption = "List",
     .style = Heading | VerticalScroll,
     .columns = "140",
     .help = "Items in this list are inactive and available for selection"},
    {.name = "BlankLineCheckBox",
     .kind = K::CheckBox,
     .where = onTab(kSortTab),
     .place = {116, 342, 190, 25},
     .caption = "Force Blank Lines to Bottom",
     .help = "If checked, all blank lines will be forced to the bottom as a group and sorted "
             "based on current sort selections. However, since there is no data for blank lines "
             "they end up sorted by line number. If Force Reserve Lines to Bottom is also "
             "selected, then the Reserve lines will be at the bottom with Blank lines above "
             "them."},
    {.name = "BlankLockedLineCheckBox",
     .kind = K::CheckBox,
     .where = onTab(kSortTab),
     .place = {116, 366, 241, 25},
     .caption = "Insert Blank Lines After Locked Lines",
     .help = "When checked, Blank Lines will be inserted as a group below the group of top "
             "locked lines."},
};

} // namespace

// CreateControls has to take this table first, because its tab panel row makes the pages the other
// tables stand on. The span views a constant array and stays valid for the whole run.
std::span<const ControlSpec> windowControls()
{
    return kWindow;
}

// Row order is creation order and so also the order of these names in controlNames().
std::span<const ControlSpec> sortTabControls()
{
    return kSortTabRows;
}

// createPagePanel makes as many pages as there are names here, and showPageOfRow compares a row's
// text with them, so a row of the choice list must be spelled like its page, apart from case.
std::span<const char *const> constraintPageNames()
{
    return kPageNamesC;
}

// Serves the Points tab in the same two ways; its numbers must not be mixed with those of the
// constraint pages.
std::span<const char *const> pointsPageNames()
{
    return kPageNamesP;
}

} // namespace sortprefsform
