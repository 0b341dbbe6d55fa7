#pragma once

#include <QColor>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace velk {

class plist;
class plistDict;

// The settings-tree operations that touch widgets, colours and the
// clipboard. They work on a node of the tree as its own operations do; a
// control's key is its objectName.

// --- colours: six upper-case hex digits, red, green, blue ----------------------
QString colorText(const QColor &colour);
void SetColor(plistDict &node, const QString &key, const QColor &colour);
QColor GetColor(plistDict &node, const QString &key, const QColor &defaultColour = QColor(0, 0, 0));
void AppendColor(plistDict &node, const QColor &colour);

// --- windows: title and bounds under "windowName" and "WindowPos" -----------------
void SetWindow(plistDict &node, const QString &key, const QWidget &window);
// Restores the window's title and bounds. The bounds are kept on a screen and
// within the window's smallest and largest size; a missing or empty size gives
// the window the size it has.
void GetWindow(plistDict &node, const QString &key, QWidget &window);
void AppendWindow(plistDict &node, const QWidget &window);

// --- single-value controls -----------------------------------------------------------
void SetEditField(plistDict &node, const QLineEdit &field);
void GetEditField(plistDict &node, QLineEdit &field);
void SetCheckbox(plistDict &node, const QCheckBox &box);
void GetCheckbox(plistDict &node, QCheckBox &box);
void SetRadio(plistDict &node, const QRadioButton &button);
void GetRadio(plistDict &node, QRadioButton &button);
void SetStaticText(plistDict &node, const QLabel &label);
void GetStaticText(plistDict &node, QLabel &label);

// --- list boxes and popup menus, under objectName + "." + the control's index -------
// The index is the control's "controlIndex" property, -1 when it has none.
QString controlKey(const QWidget &control);
void SetListbox(plistDict &node, const QListWidget &list);
void SetListbox(plistDict &node, const QTableWidget &list);
void GetListbox(plistDict &node, QListWidget &list, bool selectDefault);
void GetListbox(plistDict &node, QTableWidget &list, bool selectDefault);
void AppendListbox(plistDict &node, const QListWidget &list);
void AppendListbox(plistDict &node, const QTableWidget &list);
void SetPopup(plistDict &node, const QComboBox &popup);
void GetPopup(plistDict &node, QComboBox &popup, bool selectDefault);
void AppendPopup(plistDict &node, const QComboBox &popup);

// --- dump to the clipboard ---------------------------------------------------------------
// The whole document replaces the clipboard's text; a node's dump is appended to it.
void Dump(const plist &document);
void Dump(const plistDict &node, int depth);

} // namespace velk
