#include "prefschecks.h"

#include "plist/plistdict.h"
#include "prefsmodule.h"

namespace prefsModule::checks {

namespace {

using velk::plistDict;

const QString kDict = QStringLiteral("dict");

// A remembered tab, page or row of a window, with the last one its control
// has: 4 tabs of the preferences window; 3 tabs, 15 constraint pages and
// rows and 11 points rows of the sort preferences window.
struct Range
{
    const char *group;
    const char *key;
    qint32 *global;
    qint32 last;
};

const Range kRanges[] = {
    {"Last Prefs TabPanel used", "prefsTabPanel", &myPrefsTabPanel, 3},
    {"sortPrefsLastSelected", "sortPrefsTabPanel", &mySortPrefsTabPanel, 2},
    {"sortPrefsLastSelected", "sortPrefsPagePanel", &mySortPrefsPagepanel, 14},
    {"sortPrefsLastSelected", "SortPrefsConstraintChoicesRow", &mySortPrefsConstrainChoicesRow, 14},
    {"sortPrefsLastSelected", "SortPrefsPointsChoicesRow", &mySortPrefsPointsChoicesRow, 10},
};

// The windows that keep their title and bounds in the settings.
const char *const kWindowEntries[] = {"MainWindow", "viewLinesTextWindow", "shortcutHelpWindow",
                                      "PairingWindowStyled"};

void checkRanges(plistDict &root, QStringList &unusable)
{
    for (const Range &range : kRanges) {
        if (*range.global >= 0 && *range.global <= range.last)
            continue;
        *range.global = 0;
        const QString key = QString::fromLatin1(range.key);
        root.child(QString::fromLatin1(range.group)).SetInteger(key, 0);
        unusable.append(settingName(range.group, key));
    }
}

// A column count says how many of its list's columns the line list shows:
// a count below the list shows its first columns. Only a count above the
// list cannot be shown; it starts at 0 (the default columns), and the list
// is kept as the pilot made it.
void checkColumnCount(plistDict &root, const QString &countKey, const QStringList &list,
                      qint32 &count, QStringList &unusable)
{
    if (count <= list.size())
        return;
    count = 0;
    root.SetInteger(countKey, 0);
    unusable.append(countKey);
}

// The sort preferences window clears the one option when the other is
// ticked; with both stored, forcing blank lines to the bottom wins in the
// list, so the other is the one refused.
void checkBlankLineOptions(plistDict &root, QStringList &unusable)
{
    if (!(myBlankLineCheckbox && myBlankLockedLineCheckbox))
        return;
    myBlankLockedLineCheckbox = false;
    const QString key = QStringLiteral("BlankLockedLineCheckbox");
    root.child(QStringLiteral("sortParameters")).SetBoolean(key, false);
    unusable.append(settingName("sortParameters", key));
}

// A window entry the window cannot take its bounds from is dropped whole:
// the window then opens at its design size and stores a new entry.
void checkWindowEntry(plistDict &root, const QString &name, QStringList &unusable)
{
    if (!root.Exists(name) || !dropUnless(root, name, kDict, {}, unusable))
        return;
    QStringList refused;
    plistDict &entry = root.child(name);
    const QString windowName = QStringLiteral("windowName");
    if (entry.Exists(windowName) && isContainer(entry.GetType(windowName)))
        refused.append(name + u'/' + windowName);
    const QString windowPos = QStringLiteral("WindowPos");
    const QString posName = name + u'/' + windowPos;
    if (dropUnless(entry, windowPos, kDict, name, refused)) {
        plistDict &pos = entry.child(windowPos);
        for (const char *side : {"left", "top", "width", "height"}) {
            const QString key = QString::fromLatin1(side);
            if (!pos.Exists(key))
                continue;
            const bool extent = key == QLatin1String("width") || key == QLatin1String("height");
            if (!isNumber(pos.GetType(key)) || (extent && pos.GetInteger(key) < 1))
                refused.append(posName + u'/' + key);
        }
    }
    if (refused.isEmpty())
        return;
    if (root.Exists(name))
        root.Remove(name);
    unusable.append(refused);
}

} // namespace

bool isContainer(const QString &type)
{
    return type == QLatin1String("dict") || type == QLatin1String("array");
}

bool isNumber(const QString &type)
{
    return type == QLatin1String("integer") || type == QLatin1String("real");
}

QString settingName(const char *group, const QString &key)
{
    return group ? QString::fromLatin1(group) + u'/' + key : key;
}

bool dropUnless(plistDict &node, const QString &key, const QString &type, const QString &prefix,
                QStringList &unusable)
{
    if (!node.Exists(key))
        return true;
    if (node.GetType(key) == type)
        return true;
    node.Remove(key);
    unusable.append(prefix.isEmpty() ? key : prefix + u'/' + key);
    return false;
}

void checkLoadedValues(plistDict &root, QStringList &unusable)
{
    checkRanges(root, unusable);
    checkColumnCount(root, QStringLiteral("columnsDesiredListCount"), myColumnsDesired,
                     myColumnsDesiredListCount, unusable);
    checkColumnCount(root, QStringLiteral("columnsAvailableListCount"), myColumnsAvailable,
                     myColumnsAvailableListCount, unusable);
    checkBlankLineOptions(root, unusable);
    for (const char *entry : kWindowEntries)
        checkWindowEntry(root, QString::fromLatin1(entry), unusable);
}

} // namespace prefsModule::checks
