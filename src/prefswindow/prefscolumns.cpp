// The Columns tab: which headings the line list shows, and in which order.
#include <algorithm>

#include "columnchoices.h"
#include "linelist/brixlistbox.h"
#include "prefswindow.h"
#include "settings/prefsmodule.h"
#include "widgets/messages.h"

namespace {

// The last selected row of a list; -1 when none is.
int selectedRow(const BrixListbox &list)
{
    const QList<int> rows = list.selectedRowList();
    return rows.isEmpty() ? -1 : rows.last();
}

// A press on the heading row does nothing: no selection, no drag, no sort.
bool onHeading(int y)
{
    return y <= BrixListbox::kHeadingHeight;
}

} // namespace

QStringList prefsWindow::rowTexts(const BrixListbox &list)
{
    QStringList texts;
    for (int row = 0; row < list.ListCount(); ++row)
        texts.append(list.Cell(row, 0));
    return texts;
}

void prefsWindow::fillList(BrixListbox &list, const QStringList &headings)
{
    list.DeleteAllRows();
    for (const QString &heading : headings)
        list.AddRow(heading);
}

void prefsWindow::loadColumnLists()
{
    // The columns the line list shows: as many of the stored list as its
    // count says, the default set for none.
    const QStringList stored = prefsModule::myColumnsDesired.first(std::clamp<qsizetype>(
        prefsModule::myColumnsDesiredListCount, 0, prefsModule::myColumnsDesired.size()));
    if (stored.isEmpty()) {
        fillList(*columnsDesired(), prefscolumns::defaultSelection());
        fillList(*columnsAvailable(), prefscolumns::firstOpenOffer());
        return;
    }
    fillList(*columnsDesired(), stored);
    fillList(*columnsAvailable(), prefscolumns::availableBeside(stored));
}

bool prefsWindow::columnsAvailable_MouseDown(int /*x*/, int y)
{
    return onHeading(y);
}

bool prefsWindow::columnsDesired_MouseDown(int /*x*/, int y)
{
    return onHeading(y);
}

void prefsWindow::columnsDesired_Open()
{
    // The pilot's order is the list's order: its heading never sorts it.
    columnsDesired()->setSortedColumn(-1);
}

void prefsWindow::columnsAvailable_DoubleClick()
{
    BrixListbox &available = *columnsAvailable();
    const int row = selectedRow(available);
    if (row < 0)
        return;
    const QString heading = available.Cell(row, 0);
    available.RemoveRow(row);
    columnsDesired()->AddRow(heading);
    columnChange = true;
}

void prefsWindow::columnsDesired_DoubleClick()
{
    BrixListbox &desired = *columnsDesired();
    BrixListbox &available = *columnsAvailable();
    const int row = selectedRow(desired);
    const QString refusal = prefscolumns::removalRefusal(rowTexts(desired), row);
    if (!refusal.isEmpty()) {
        velk::Messages::msgBox(refusal);
        if (desired.ListCount() < 2)
            return;
    } else if (row >= 0) {
        const QString heading = desired.Cell(row, 0);
        desired.RemoveRow(row);
        available.AddRow(heading);
        columnChange = true;
    }
    // A returned heading takes its alphabetical place among the others.
    available.setSortedColumn(0);
    available.setSortAscending(true);
    available.Sort();
    available.Refresh();
}

bool prefsWindow::columnsDesired_DragReorderRows(int /*newPosition*/, int /*parentRow*/)
{
    columnChange = true;
    return false;
}

void prefsWindow::resetPushButton_Action()
{
    // The reset throws the pilot's column arrangement away: Return answers
    // Cancel, only a click on OK resets.
    if (!velk::Messages::confirmDiscard(QStringLiteral("Reset column choices to default settings?"),
                                        QString(), QStringLiteral("OK")))
        return;
    columnChange = true;
    fillList(*columnsDesired(), prefscolumns::defaultSelection());
    fillList(*columnsAvailable(), prefscolumns::resetOffer());
}
