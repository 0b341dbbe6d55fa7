#pragma once

#include <span>
#include <variant>

#include <QString>

class sortPrefs;
class QPushButton;

namespace velk {
class plistDict;
}

// The settings of the sort preferences window in tables: each row ties a
// control to the settings global the program reads and to the section and
// key of the settings tree that keeps it between runs. Opening loads the
// rows into the controls, Save stores them into the globals and writes them
// into the tree, and the settings loader reads the tree back at start-up.
namespace sortprefs {

// How a control holds its setting.
enum class Form : quint8 {
    Text,      // a text field's text, unchanged
    RowText,   // a popup's chosen row by its text (any case); "" is the blank row
    RowIndex,  // a popup's chosen row by its index
    Choice,    // a radio button: chosen when the setting is true
    Check,     // a check box's tick
    Pressed,   // a toggle's pressed state
    Caption,   // a toggle's caption; an empty setting leaves the form's caption
    MenuValue, // a menu button's chosen row: 0 "-", k the number k - 1
    Special,   // more than one value: the row's own operations
};

// A setting that is more than one value (a dictionary, the day grid).
struct SpecialSetting
{
    void (*load)(sortPrefs &window);
    void (*store)(sortPrefs &window);
    void (*write)(velk::plistDict &root, const sortPrefs &window);
};

// None: a radio button written into the tree that no global mirrors.
using Global = std::variant<std::monostate, QString *, bool *, qint32 *>;

struct Binding
{
    const char *control;
    Form form;
    const char *section;
    const char *key;
    Global global{};
    const SpecialSetting *special = nullptr;
};

// The rows of each tab, in the order of the sections in the tree.
std::span<const Binding> sortTabBindings();
std::span<const Binding> constraintBindings();
std::span<const Binding> pointsBindings();

// Global to control. A value the control cannot show (a row or menu index
// outside its rows) raises velk::OutOfBounds and leaves the control as it was.
void loadSetting(sortPrefs &window, const Binding &row);
// Control to global.
void storeSetting(sortPrefs &window, const Binding &row);
// Global (or, without one, control) to the settings tree under root.
void writeSetting(velk::plistDict &root, const sortPrefs &window, const Binding &row);

// The chosen row of a menu button: 0 "-", k the number k - 1; 0 until one
// is chosen.
qint32 menuValue(const QPushButton &button);
void setMenuValue(QPushButton &button, qint32 value);

} // namespace sortprefs
