/*
 * Carries a setting between its control, the global that mirrors it and the settings tree, one
 * Binding row at a time. The row's form selects the control class and the conversion, while the
 * pointer type held in its variant selects the value type; Special rows hand all three steps to
 * their own functions. For rows with a global, writeSetting reads the global and not the control,
 * so storeSetting has to run first or the tree receives the old value. A table that does not fit
 * the window raises logic_error, and an index beyond a control's rows raises OutOfBounds.
 */
#include "settingbindings.h"

#include <stdexcept>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "captionfit.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "sortprefs.h"
#include "text/checked.h"

namespace sortprefs {

namespace {

using namespace prefsModule;

// The last column points at the global itself, so storing a row changes it directly. Check rows
// need a bool global; another type compiles but makes globalOf throw.
const Binding kSortTab[] = {
    {"ReserveLineCheckBox", Form::Check, "sortParameters", "ReserveLineCheckBox",
     &myReserveCheckBox},
    {"BlankLineCheckBox", Form::Check, "sortParameters", "BlankLineCheckBox", &myBlankLineCheckbox},
    {"BlankLockedLineCheckBox", Form::Check, "sortParameters", "BlankLockedLineCheckBox",
     &myBlankLockedLineCheckbox},
};

const char *const kMenuValue = "menuValue";

// The control of a row as the class its form needs; a table naming a
// control the window lacks is a fault of the program, not of the settings.
template <typename T> T &controlOf(const sortPrefs &window, const Binding &row)
{
    if (T *control = window.control<T>(QString::fromLatin1(row.control)))
        return *control;
    throw std::logic_error(std::string("sort preferences: no control ") + row.control);
}

template <typename T> T &globalOf(const Binding &row)
{
    // get_if yields a pointer to the stored pointer, hence the double dereference, and null when
    // the variant holds another type.
    if (T *const *global = std::get_if<T *>(&row.global))
        return **global;
    throw std::logic_error(std::string("sort preferences: no setting for ") + row.control);
}

void checkIndex(qint32 index, qint32 count)
{
    // Valid indexes run from 0 to count - 1, so a count of 0 rejects them all.
    if (index < 0 || index >= count)
        throw velk::OutOfBounds(index, count);
}

// The row of a popup whose text is the setting, any case.
int matchingRow(const QComboBox &popup, const QString &text)
{
    for (int i = 0; i < popup.count(); ++i) {
        if (popup.itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int menuRowCount(const QPushButton &button)
{
    // A button without a menu counts as having no rows, so loadSetting refuses a positive value
    // for it.
    return button.menu() ? int(button.menu()->actions().size()) : 0;
}

} // namespace

std::span<const Binding> sortTabBindings()
{
    return kSortTab;
}

qint32 menuValue(const QPushButton &button)
{
    // A property never set converts to 0, the "-" row.
    return button.property(kMenuValue).toInt();
}

void setMenuValue(QPushButton &button, qint32 value)
{
    // Records the number alone; the button's caption is not set here.
    button.setProperty(kMenuValue, value);
}

void loadSetting(sortPrefs &window, const Binding &row)
{
    // Special rows have no global either, so they are exempted here; otherwise their own load
    // would never run.
    if (std::holds_alternative<std::monostate>(row.global) && row.form != Form::Special)
        return;
    switch (row.form) {
    case Form::Text:
        controlOf<QLineEdit>(window, row).setText(globalOf<QString>(row));
        return;
    case Form::RowText: {
        auto &popup = controlOf<QComboBox>(window, row);
        // A text that no row shows leaves the form's blank row chosen.
        if (const int match = matchingRow(popup, globalOf<QString>(row)); match >= 0)
            popup.setCurrentIndex(match);
        return;
    }
    case Form::RowIndex: {
        auto &popup = controlOf<QComboBox>(window, row);
        const qint32 index = globalOf<qint32>(row);
        checkIndex(index, popup.count());
        popup.setCurrentIndex(index);
        return;
    }
    case Form::Choice:
        // One button of a group is always chosen: a false setting leaves
        // the group's choice to the other settings.
        if (globalOf<bool>(row))
            controlOf<QRadioButton>(window, row).setChecked(true);
        return;
    case Form::Check:
    case Form::Pressed:
        controlOf<QAbstractButton>(window, row).setChecked(globalOf<bool>(row));
        return;
    case Form::Caption:
        if (const QString &caption = globalOf<QString>(row); !caption.isEmpty()) {
            auto &button = controlOf<QAbstractButton>(window, row);
            button.setText(caption);
            sortprefsform::fitCaption(&button);
        }
        return;
    case Form::MenuValue: {
        auto &button = controlOf<QPushButton>(window, row);
        // Cleared limits are kept as -1 by the Sort menu's reset: no limit.
        const qint32 value = globalOf<qint32>(row);
        // Zero and -1 skip the check. With five menu entries, 4 passes and 5 raises OutOfBounds.
        if (value > 0)
            checkIndex(value, menuRowCount(button));
        setMenuValue(button, value);
        return;
    }
    case Form::Special:
        row.special->load(window);
        return;
    }
}

void storeSetting(sortPrefs &window, const Binding &row)
{
    if (std::holds_alternative<std::monostate>(row.global) && row.form != Form::Special)
        return;
    switch (row.form) {
    case Form::Text:
        globalOf<QString>(row) = controlOf<QLineEdit>(window, row).text();
        return;
    case Form::RowText:
        // Stores the popup's own spelling, so a setting matched without regard to case comes back
        // in the row's case.
        globalOf<QString>(row) = controlOf<QComboBox>(window, row).currentText();
        return;
    case Form::RowIndex:
        globalOf<qint32>(row) = controlOf<QComboBox>(window, row).currentIndex();
        return;
    // Unlike loading, storing records false too, so a button that lost the choice clears its
    // global.
    case Form::Choice:
    case Form::Check:
    case Form::Pressed:
        globalOf<bool>(row) = controlOf<QAbstractButton>(window, row).isChecked();
        return;
    case Form::Caption:
        globalOf<QString>(row) = controlOf<QAbstractButton>(window, row).text();
        return;
    case Form::MenuValue:
        globalOf<qint32>(row) = menuValue(controlOf<QPushButton>(window, row));
        return;
    case Form::Special:
        row.special->store(window);
        return;
    }
}

void writeSetting(velk::plistDict &root, const sortPrefs &window, const Binding &row)
{
    if (row.form == Form::Special) {
        row.special->write(root, window);
        return;
    }
    velk::plistDict &section = root.child(QString::fromLatin1(row.section));
    const QString key = QString::fromLatin1(row.key);
    // The variant's type decides here, not the form. A type added to Global needs its own branch,
    // or its rows would be taken for radio buttons.
    if (QString *const *text = std::get_if<QString *>(&row.global))
        section.SetString(key, **text);
    else if (bool *const *flag = std::get_if<bool *>(&row.global))
        section.SetBoolean(key, **flag);
    else if (qint32 *const *number = std::get_if<qint32 *>(&row.global))
        section.SetInteger(key, **number);
    else // the radio buttons that no global mirrors
        section.SetBoolean(key, controlOf<QRadioButton>(window, row).isChecked());
}

} // namespace sortprefs
