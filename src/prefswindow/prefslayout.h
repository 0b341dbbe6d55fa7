#pragma once

#include <span>

#include <QRect>
#include <QSize>

// The preferences window's controls: one row per control, in creation (and
// keyboard focus, but on the General page, which Tab walks top to bottom)
// order, with its page, place and everything that sets it apart. Places are
// in the window's content area, also for controls on a page of the tab panel.
namespace prefsform {

inline constexpr QSize kDesignSize{464, 401};
inline constexpr QRect kTabPanelPlace{20, 14, 424, 367};
// Text sizes: every caption is 12 pixels high, the captains' notice 14.
inline constexpr int kTextSize = 12;
inline constexpr int kNoticeTextSize = 14;

// Tabs of the tab panel, by index.
enum Page : int {
    kGeneral = 0,
    kColumns = 1,
    kVacation = 2,
    kAvoidance = 3,
};
inline constexpr int kPageCount = 4;

enum class Kind : quint8 {
    Label,
    TextField,
    PushButton,
    CheckBox,
    Listbox,
    Separator,
};

enum Style : unsigned {
    DefaultButton = 1u << 0, // push button: answers Return on its page
    CancelButton = 1u << 1,  // push button: answers Escape on its page
    Centred = 1u << 2,       // label, text field: text centred
    RightText = 1u << 3,     // text field: text right-aligned
    Wraps = 1u << 4,         // label: wraps over several lines
    Hidden = 1u << 5,        // hidden and disabled until shown
    DragReorder = 1u << 6,   // list: rows are dragged into a new order
    Notice = 1u << 7,        // label: the larger text of the captains' notice
};

struct ControlSpec
{
    const char *name;
    Kind kind;
    Page page;
    QRect place;
    const char *caption = ""; // label and button text, list heading
    unsigned style = 0;
    const char *mask = nullptr; // text field: "0" takes one digit
    const char *help = nullptr; // the tool tip
    const char *form = "";      // masked text field: shown while it is empty
};

std::span<const ControlSpec> controls();

} // namespace prefsform
