#pragma once

#include <span>

#include <QRect>

// The sort preferences window is built from tables: one row per control,
// with everything that sets the control apart. The window reads the rows in
// order and makes each control (parents come before their children).
namespace sortprefsform {

enum class Kind : quint8 {
    TabPanel,
    PagePanel,
    GroupBox,
    Label,
    TextField,
    RadioButton,
    CheckBox,
    BevelButton,
    PopupMenu,
    Listbox,
    BrixListbox,
    Separator,
    PushButton,
    Calendar,
};

// Where a control stands: on the window itself, on a tab, or on a page of
// the Constraints or the Points tab's page panel.
struct Where
{
    qint8 tab = -1;  // -1: the window itself; 0 Sort, 1 Constraints, 2 Points
    qint8 page = -1; // -1: the tab itself; else the page of that tab's panel
};

inline constexpr qint8 kSortTab = 0;
inline constexpr qint8 kConstraintsTab = 1;
inline constexpr qint8 kPointsTab = 2;

constexpr Where onWindow()
{
    return {};
}
constexpr Where onTab(qint8 tab)
{
    return {tab, -1};
}
constexpr Where constraintPage(qint8 page)
{
    return {kConstraintsTab, page};
}
constexpr Where pointsPage(qint8 page)
{
    return {kPointsTab, page};
}

// How a control looks and acts beyond its kind's defaults.
enum Style : unsigned {
    MultiLine = 1u << 0,       // label: wraps and breaks at line ends
    Centred = 1u << 1,         // label: text centred
    LeftText = 1u << 2,        // text field: text left-aligned (fields are centred otherwise)
    On = 1u << 3,              // radio button: chosen at creation
    Toggle = 1u << 4,          // bevel button: stays down until pressed again
    WithMenu = 1u << 5,        // bevel button: a menu with its arrow on the right
    SmallBevel = 1u << 6,      // bevel button: small bevel (rounded otherwise)
    RightCaption = 1u << 7,    // bevel button: caption aligned right
    DefaultButton = 1u << 8,   // push button: answers Return on its tab
    CancelButton = 1u << 9,    // push button: answers Escape on its tab
    Heading = 1u << 10,        // list: shows its heading row (the caption)
    GridLines = 1u << 11,      // list: thin lines between rows and columns
    DragReorder = 1u << 12,    // list: rows can be dragged to a new place
    VerticalScroll = 1u << 13, // list: vertical scroll bar while rows overflow
};

// Text size 0 is the toolkit's own default size; the others are pixel sizes.
inline constexpr int kSystemSize = 0;

struct ControlSpec
{
    const char *name;
    Kind kind;
    Where where;
    // A group box of the same page that holds the control; none: the page.
    const char *box = nullptr;
    QRect place{};            // left, top, width, height in the window
    const char *caption = ""; // label and button text, list heading, tab names
    int textSize = 12;
    unsigned style = 0;
    int limit = 0;                 // text field: most characters (0: any number)
    bool digitsOnly = false;       // text field: only digits may be typed
    const char *rows = nullptr;    // popup, list: rows split at '\n'
    int rowsColumn = 0;            // list: the column that holds the row texts
    const char *columns = nullptr; // list: column widths, "23,40,23"
    const char *help = nullptr;    // the tool tip
};

// The rows of the window, in creation order: the window-level controls
// first, then the Sort tab, the Constraints tab and its pages, the Points
// tab and its pages (the day grid's elements are made apart).
std::span<const ControlSpec> windowControls();
std::span<const ControlSpec> sortTabControls();
std::span<const ControlSpec> constraintControls();
std::span<const ControlSpec> pointsControls();

// The rows of the two choice lists, one per page, in page order.
std::span<const char *const> constraintPageNames();
std::span<const char *const> pointsPageNames();

// The 83 overnight stations, in code order, as list rows.
extern const char kStationRows[];

} // namespace sortprefsform
