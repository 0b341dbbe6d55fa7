// The Sort tab: the offered keys in "List", the chosen keys in priority
// order in "Sort", and the options for reserve and blank lines.

#include <algorithm>

#include <QCheckBox>

#include "handlerguard.h"
#include "linelist/brixlistbox.h"
#include "settingbindings.h"
#include "settings/velkglobals.h"
#include "sorting/resets.h"
#include "sortkeys.h"
#include "sortprefs.h"

using namespace sortprefs;

namespace {

// The least room between the two key lists.
constexpr int kKeyListGap = 12;

// Presses on a list's heading row are taken: they neither select nor sort.
bool headingPress(int, int y)
{
    return y <= BrixListbox::kHeadingHeight;
}

int lastSelectedRow(const BrixListbox &list)
{
    const QList<int> rows = list.selectedRowList();
    return rows.isEmpty() ? -1 : rows.last();
}

QStringList rowTexts(const BrixListbox &list)
{
    QStringList texts;
    for (int row = 0; row < list.ListCount(); ++row)
        texts.append(list.Cell(row, 0));
    return texts;
}

// Moves the selected row's text to the end of another list.
bool moveSelected(BrixListbox &from, BrixListbox &to)
{
    const int row = lastSelectedRow(from);
    if (row < 0)
        return false;
    const QString key = from.Cell(row, 0);
    from.RemoveRow(row);
    // The selection goes with the row; none moves on to its neighbour.
    from.setListIndex(-1);
    to.AddRow(key);
    return true;
}

} // namespace

namespace sortprefs {

QStringList keysNotChosen(const QStringList &chosen)
{
    QStringList left = resets::defaultSortKeys();
    for (const QString &key : chosen) {
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (left[i].compare(key, Qt::CaseInsensitive) == 0) {
                left.removeAt(i);
                break;
            }
        }
    }
    return left;
}

} // namespace sortprefs

void sortPrefs::connectSortTab()
{
    auto *list = control<BrixListbox>(QStringLiteral("sortList"));
    auto *sort = control<BrixListbox>(QStringLiteral("sortSort"));
    list->MouseDown = headingPress;
    sort->MouseDown = headingPress;
    // Only the pilot's drags order "Sort".
    sort->setSortedColumn(-1);
    connectGuarded(this, list, &BrixListbox::DoubleClick, "sortList_DoubleClick",
                   &sortPrefs::sortList_DoubleClick);
    connectGuarded(this, sort, &BrixListbox::DoubleClick, "sortSort_DoubleClick",
                   &sortPrefs::sortSort_DoubleClick);
    // Set in code or by a click, the rule between the two holds.
    connectGuarded(this, control<QCheckBox>(QStringLiteral("BlankLineCheckBox")),
                   &QCheckBox::toggled, "BlankLineCheckBox_Action",
                   &sortPrefs::BlankLineCheckBox_Action);
    connectGuarded(this, control<QCheckBox>(QStringLiteral("BlankLockedLineCheckBox")),
                   &QCheckBox::toggled, "BlankLockedLineCheckBox_Action",
                   &sortPrefs::BlankLockedLineCheckBox_Action);
}

void sortPrefs::fitKeyLists()
{
    auto *list = control<BrixListbox>(QStringLiteral("sortList"));
    auto *sort = control<BrixListbox>(QStringLiteral("sortSort"));
    // Either list may come to hold any key.
    const QStringList &keys = resets::defaultSortKeys();
    for (BrixListbox *box : {list, sort}) {
        const int column = std::max(box->ColumnWidth(0), box->columnWidthFor(0, keys));
        box->setColumnWidth(0, column);
        box->resize(std::max(box->widthForColumns(), box->width()), box->height());
    }
    // "Sort" keeps its distance from a widened "List".
    const int gap = kKeyListGap - (sort->x() - list->geometry().right() - 1);
    if (gap > 0)
        sort->move(sort->x() + gap, sort->y());
}

void sortPrefs::loadSortParameterPrefs()
{
    guarded("loadSortParameterPrefs", Report::Name, [this] {
        auto *list = control<BrixListbox>(QStringLiteral("sortList"));
        auto *sort = control<BrixListbox>(QStringLiteral("sortSort"));
        list->DeleteAllRows();
        sort->DeleteAllRows();
        for (const QString &key : keysNotChosen(VelkGlobals::sortSortItems))
            list->AddRow(key);
        for (const QString &key : VelkGlobals::sortSortItems)
            sort->AddRow(key);
        for (const Binding &row : sortTabBindings())
            loadSetting(*this, row);
    });
}

void sortPrefs::storeSortParameterPrefs()
{
    VelkGlobals::sortListItems = rowTexts(*control<BrixListbox>(QStringLiteral("sortList")));
    VelkGlobals::sortSortItems = rowTexts(*control<BrixListbox>(QStringLiteral("sortSort")));
    for (const Binding &row : sortTabBindings())
        storeSetting(*this, row);
}

void sortPrefs::sortList_DoubleClick()
{
    // A newly chosen key is the least significant one.
    moveSelected(*control<BrixListbox>(QStringLiteral("sortList")),
                 *control<BrixListbox>(QStringLiteral("sortSort")));
}

void sortPrefs::sortSort_DoubleClick()
{
    auto *list = control<BrixListbox>(QStringLiteral("sortList"));
    if (!moveSelected(*control<BrixListbox>(QStringLiteral("sortSort")), *list))
        return;
    // By text without regard to case, the same under every locale: the
    // offered order with the returned key in its place.
    list->setSortedColumn(0);
    list->setSortAscending(true);
    list->Sort();
    list->Refresh();
}

void sortPrefs::BlankLineCheckBox_Action()
{
    if (control<QCheckBox>(QStringLiteral("BlankLineCheckBox"))->isChecked())
        control<QCheckBox>(QStringLiteral("BlankLockedLineCheckBox"))->setChecked(false);
}

void sortPrefs::BlankLockedLineCheckBox_Action()
{
    if (control<QCheckBox>(QStringLiteral("BlankLockedLineCheckBox"))->isChecked())
        control<QCheckBox>(QStringLiteral("BlankLineCheckBox"))->setChecked(false);
}
