/*
 * Saves windows, controls and colours into nodes of the settings tree and puts them back. Storing
 * reads the widget and writes scalars or child nodes; restoring a window, list, popup or colour
 * first stores a state when its key is missing, so a read can change the tree. Single values are
 * kept under the objectName, lists and popups under controlKey as a dict with a "default" text and
 * an "elements" array. List widgets and tables share storeList and restoreList through one small
 * interface. A control needs the same objectName and index property when it is saved and when it
 * is restored.
 */
#include "plist/plistwidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>

#include "plist/plist.h"
#include "plist/plistdict.h"
#include "text/textvalue.h"
#include "widgets/windowframe.h"

namespace velk {

namespace {

const QString kWindowName = QStringLiteral("windowName");
const QString kWindowPos = QStringLiteral("WindowPos");
const QString kDefault = QStringLiteral("default");
const QString kElements = QStringLiteral("elements");

// Reads two hex digits, so "80" gives 128. Text that is no number, or no text at all, gives 0. A
// sign is accepted by toInt, so "-5" arrives as -5 and the lower bound turns it into 0.
int hexPart(const QString &text, qsizetype from)
{
    bool ok = false;
    const int v = text.mid(from, 2).toInt(&ok, 16);
    return ok ? qBound(0, v, 255) : 0;
}

void storeBounds(plistDict &windowPos, const QWidget &window)
{
    // The geometry leaves out the window frame, and setGeometry in GetWindow expects the same, so
    // a save and a restore do not shift the window by its title bar.
    const QRect g = window.geometry();
    windowPos.SetInteger(QStringLiteral("left"), g.x());
    windowPos.SetInteger(QStringLiteral("top"), g.y());
    windowPos.SetInteger(QStringLiteral("width"), g.width());
    windowPos.SetInteger(QStringLiteral("height"), g.height());
}

// What the list-box operations read from a list control and set on it. A
// control handed in for reading only has no write side.
class ListView
{
public:
    virtual ~ListView() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString selectedText() const = 0;
    virtual QString cell(int row, int column) const = 0;
    // Answers the index of the new row, which restoreList passes on to setCell and select.
    virtual int addRow(const QString &text) = 0;
    virtual void setCell(int row, int column, const QString &text) = 0;
    virtual void select(int row) = 0;
};

// Presents a list widget as a table of one column, so the column arguments are ignored. The view
// borrows the control and must not outlive it.
class ListWidgetView final : public ListView
{
public:
    // A const control picks this constructor and leaves m_write null. The calls addRow, setCell
    // and select need a view built from a non-const control.
    explicit ListWidgetView(const QListWidget &list) : m_read(list) {}
    explicit ListWidgetView(QListWidget &list) : m_read(list), m_write(&list) {}
    int rowCount() const override { return m_read.count(); }
    int columnCount() const override { return 1; }
    QString selectedText() const override
    {
        const QListWidgetItem *item = m_read.currentItem();
        return item ? item->text() : QString();
    }
    // The row must be in range, since item() answers null outside it.
    QString cell(int row, int) const override { return m_read.item(row)->text(); }
    int addRow(const QString &text) override
    {
        m_write->addItem(text);
        return m_write->count() - 1;
    }
    void setCell(int row, int, const QString &text) override { m_write->item(row)->setText(text); }
    void select(int row) override { m_write->setCurrentRow(row); }

private:
    const QListWidget &m_read;
    QListWidget *m_write = nullptr;
};

// A table cell may have no item until one is set, so reading tests for null and writing creates
// the item.
class TableView final : public ListView
{
public:
    explicit TableView(const QTableWidget &table) : m_read(table) {}
    explicit TableView(QTableWidget &table) : m_read(table), m_write(&table) {}
    int rowCount() const override { return m_read.rowCount(); }
    int columnCount() const override { return m_read.columnCount(); }
    QString selectedText() const override
    {
        // The first cell of the current row stands for the selection, whichever column is current.
        // Without a current row the index is -1 and the text is empty.
        const int row = m_read.currentRow();
        return row >= 0 ? cell(row, 0) : QString();
    }
    QString cell(int row, int column) const override
    {
        const QTableWidgetItem *item = m_read.item(row, column);
        return item ? item->text() : QString();
    }
    int addRow(const QString &text) override
    {
        const int row = m_write->rowCount();
        m_write->insertRow(row);
        // A table without columns still gets its row but has no cell to take the text.
        if (m_write->columnCount() > 0)
            setCell(row, 0, text);
        return row;
    }
    void setCell(int row, int column, const QString &text) override
    {
        // The table takes ownership of the new item and deletes the one it replaces.
        m_write->setItem(row, column, new QTableWidgetItem(text));
    }
    void select(int row) override { m_write->setCurrentCell(row, 0); }

private:
    const QTableWidget &m_read;
    QTableWidget *m_write = nullptr;
};

// Replaces the state under a control key by a new dict holding "default"
// and an empty "elements" array; answers that array, or none.
plistDict *newListState(plistDict &node, const QString &key, const QString &selected)
{
    // The old state is removed as a whole, so rows of an earlier, longer list cannot stay behind
    // the new ones.
    if (node.Exists(key))
        node.Remove(key);
    node.AddChild(key);
    plistDict &state = node.child(key);
    state.SetString(kDefault, selected);
    if (!state.AddArray(kElements))
        return nullptr;
    return &state.child(kElements);
}

void storeList(plistDict &node, const QString &key, const ListView &view)
{
    plistDict *array = newListState(node, key, view.selectedText());
    if (!array)
        return;
    plistDict &elements = *array;
    for (int i = 0; i < view.rowCount(); ++i) {
        // One column is stored as plain strings, several columns as an inner array for each row:
        // cells "a" and "b" become an array of two strings.
        if (view.columnCount() < 2) {
            elements.AppendString(view.cell(i, 0));
            continue;
        }
        elements.AppendArray();
        // The array started empty and each pass appends one element, so the inner array just added
        // is at index i.
        plistDict *row = elements.index(i);
        if (!row)
            continue;
        for (int j = 0; j < view.columnCount(); ++j)
            row->AppendString(view.cell(i, j));
    }
}

// Element text of a list state; a missing element reads as empty text and
// is not created.
QString elementText(plistDict &elements, int i)
{
    const QString key = QString::number(i);
    return elements.Exists(key) ? elements.GetString(key) : QString();
}

// Stored rows are added below the rows the control already has; nothing is cleared here.
void restoreList(plistDict &node, const QString &key, ListView &view, bool selectDefault)
{
    if (!node.Exists(key))
        storeList(node, key, view);
    plistDict &state = node.child(key);
    const QString selected = state.GetString(kDefault);
    plistDict &elements = state.child(kElements);
    const int n = elements.count();
    for (int i = 0; i < n; ++i) {
        int row = 0;
        if (view.columnCount() < 2) {
            row = view.addRow(elementText(elements, i));
        } else {
            // The row is added empty so that it exists before setCell writes to it.
            row = view.addRow(QString());
            if (plistDict *cells = elements.index(i)) {
                const int m = cells->count();
                // The stored row and the table may differ in width. Three stored cells fill both
                // columns of a two-column table and the third is passed over; two stored cells
                // leave a third column without an item.
                for (int j = 0; j < m && j < view.columnCount(); ++j)
                    view.setCell(row, j, elementText(*cells, j));
            } else {
                // A state of a one-column list: its text goes to the first cell.
                view.setCell(row, 0, elementText(elements, i));
            }
        }
        // The first column is compared because that is the text storeList saved as the default.
        // Each match selects again, so among equal rows the last one stays selected.
        if (selectDefault && sameText(view.cell(row, 0), selected))
            view.select(row);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Colours

QString colorText(const QColor &colour)
{
    // Converting first lets colours given in HSV or another model be read as red, green and blue;
    // alpha is not stored. Each part is padded to two digits, so 255, 128, 0 gives "FF8000".
    const QColor rgb = colour.toRgb();
    return QStringLiteral("%1%2%3")
        .arg(rgb.red(), 2, 16, QChar(u'0'))
        .arg(rgb.green(), 2, 16, QChar(u'0'))
        .arg(rgb.blue(), 2, 16, QChar(u'0'))
        .toUpper();
}

void SetColor(plistDict &node, const QString &key, const QColor &colour)
{
    // SetString refuses an entry of another type, as the colour store must.
    node.SetString(key, colorText(colour));
}

QColor GetColor(plistDict &node, const QString &key, const QColor &defaultColour)
{
    if (!node.Exists(key))
        SetColor(node, key, defaultColour);
    const QString type = node.GetType(key);
    // An entry of another type gives black, not the caller's default, and leaves an error on the
    // node.
    if (!sameText(type, QStringLiteral("string"))) {
        node.SetError(true,
                      QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + type);
        return QColor(0, 0, 0);
    }
    const QString text = node.GetValue(key);
    // Blue comes from the last two characters, which is position 4 in six digits: "FF8000" gives
    // 255, 128, 0. Empty text gives black, as each part then reads as 0.
    return QColor(hexPart(text, 0), hexPart(text, 2), hexPart(text, text.size() - 2));
}

void AppendColor(plistDict &node, const QColor &colour)
{
    node.AppendString(colorText(colour));
}

// ---------------------------------------------------------------------------
// Windows

void SetWindow(plistDict &node, const QString &key, const QWidget &window)
{
    // An existing entry is kept and updated, so other keys inside it survive a save.
    if (!node.Exists(key))
        node.AddChild(key);
    // A scalar or an array under the key is not a window entry: left alone.
    plistDict *entry = node.findChild(key);
    if (!entry || entry->isArray())
        return;
    entry->SetString(kWindowName, window.windowTitle());
    if (!entry->Exists(kWindowPos))
        entry->AddChild(kWindowPos);
    // A "WindowPos" that is a scalar or an array is left alone, though the title above has been
    // stored by then.
    plistDict *windowPos = entry->findChild(kWindowPos);
    if (windowPos && !windowPos->isArray())
        storeBounds(*windowPos, window);
}

void GetWindow(plistDict &node, const QString &key, QWidget &window)
{
    // With no entry yet, the window's present title and bounds are stored and then read back
    // below.
    if (!node.Exists(key))
        SetWindow(node, key, window);
    plistDict *entry = node.findChild(key);
    if (!entry || entry->isArray())
        return;
    window.setWindowTitle(entry->GetString(kWindowName));
    plistDict &windowPos = entry->child(kWindowPos);
    // GetInteger stores its default for a missing bound, so these four reads can add keys to the
    // node.
    const int left = windowPos.GetInteger(QStringLiteral("left"));
    const int top = windowPos.GetInteger(QStringLiteral("top"));
    const int width = windowPos.GetInteger(QStringLiteral("width"));
    const int height = windowPos.GetInteger(QStringLiteral("height"));
    // At least its smallest size, at most its largest, with its whole frame
    // on a screen, so that a changed screen set never loses a window.
    window.setGeometry(keptOnScreen(QRect(left, top, width, height), window));
}

void AppendWindow(plistDict &node, const QWidget &window)
{
    if (!node.CheckArray())
        return;
    node.AppendDict();
    // AppendDict answers nothing, so the new element is fetched as the last one of the array.
    plistDict *element = node.index(node.count() - 1);
    if (!element)
        return;
    element->SetString(kWindowName, window.windowTitle());
    element->AddChild(kWindowPos);
    storeBounds(element->child(kWindowPos), window);
}

// ---------------------------------------------------------------------------
// Single-value controls

void SetEditField(plistDict &node, const QLineEdit &field)
{
    // The objectName is the key, so two controls with the same name under one node would overwrite
    // each other's entry.
    node.SetString(field.objectName(), field.text());
}

void GetEditField(plistDict &node, QLineEdit &field)
{
    // The field's present text serves as the default for a missing entry.
    field.setText(node.GetString(field.objectName(), field.text()));
}

void SetCheckbox(plistDict &node, const QCheckBox &box)
{
    node.SetBoolean(box.objectName(), box.isChecked());
}

void GetCheckbox(plistDict &node, QCheckBox &box)
{
    // An entry of another type unchecks the box, because GetBoolean answers false for it.
    box.setChecked(node.GetBoolean(box.objectName(), box.isChecked()));
}

void SetRadio(plistDict &node, const QRadioButton &button)
{
    node.SetBoolean(button.objectName(), button.isChecked());
}

void GetRadio(plistDict &node, QRadioButton &button)
{
    const bool value = node.GetBoolean(button.objectName(), button.isChecked());
    // An exclusive button refuses to be unchecked directly; the stored value
    // is applied as it is.
    const bool exclusive = button.autoExclusive();
    // While the flag is off, checking this button does not uncheck its siblings, so each button of
    // a set needs its own restore. The old flag is put back afterwards, so that later clicks
    // follow it again.
    button.setAutoExclusive(false);
    button.setChecked(value);
    button.setAutoExclusive(exclusive);
}

void SetStaticText(plistDict &node, const QLabel &label)
{
    node.SetString(label.objectName(), label.text());
}

void GetStaticText(plistDict &node, QLabel &label)
{
    // Text from the settings file is shown as it is, never as markup.
    label.setTextFormat(Qt::PlainText);
    label.setText(node.GetString(label.objectName(), label.text()));
}

// ---------------------------------------------------------------------------
// List boxes and popup menus

QString controlKey(const QWidget &control)
{
    // An unset property gives an invalid QVariant, which ends as -1, as does a value that is no
    // number. For a control named "files", index 2 gives "files.2" and no index gives "files.-1".
    const QVariant index = control.property("controlIndex");
    bool ok = false;
    const int i = index.toInt(&ok);
    return control.objectName() + u'.' + QString::number(index.isValid() && ok ? i : -1);
}

void SetListbox(plistDict &node, const QListWidget &list)
{
    // The const reference selects the view's read-only constructor; the temporary view lives until
    // storeList returns.
    storeList(node, controlKey(list), ListWidgetView(list));
}

void SetListbox(plistDict &node, const QTableWidget &list)
{
    storeList(node, controlKey(list), TableView(list));
}

void GetListbox(plistDict &node, QListWidget &list, bool selectDefault)
{
    // The non-const control gives the view the write side that restoreList needs.
    ListWidgetView view(list);
    restoreList(node, controlKey(list), view, selectDefault);
}

void GetListbox(plistDict &node, QTableWidget &list, bool selectDefault)
{
    TableView view(list);
    restoreList(node, controlKey(list), view, selectDefault);
}

void AppendListbox(plistDict &node, const QListWidget &list)
{
    if (node.CheckArray())
        SetListbox(node, list);
}

void AppendListbox(plistDict &node, const QTableWidget &list)
{
    if (node.CheckArray())
        SetListbox(node, list);
}

void SetPopup(plistDict &node, const QComboBox &popup)
{
    // The state has the shape of a one-column list. In an editable box the current text may match
    // no item, and a restore then finds nothing to select.
    plistDict *elements = newListState(node, controlKey(popup), popup.currentText());
    if (!elements)
        return;
    for (int i = 0; i < popup.count(); ++i)
        elements->AppendString(popup.itemText(i));
}

void GetPopup(plistDict &node, QComboBox &popup, bool selectDefault)
{
    const QString key = controlKey(popup);
    if (!node.Exists(key))
        SetPopup(node, popup);
    plistDict &state = node.child(key);
    const QString selected = state.GetString(kDefault);
    plistDict &elements = state.child(kElements);
    const int n = elements.count();
    for (int i = 0; i < n; ++i) {
        const QString text = elementText(elements, i);
        // Items go after those already in the box. Qt makes the first item added to an empty box
        // the current one, even when selectDefault is false.
        popup.addItem(text);
        // The item just added is the last, hence count() - 1; among equal texts the last match
        // stays current.
        if (selectDefault && sameText(text, selected))
            popup.setCurrentIndex(popup.count() - 1);
    }
}

void AppendPopup(plistDict &node, const QComboBox &popup)
{
    if (node.CheckArray())
        SetPopup(node, popup);
}

// ---------------------------------------------------------------------------
// Dump

void Dump(const plist &document)
{
    QGuiApplication::clipboard()->setText(document.DumpText());
}

void Dump(const plistDict &node, int depth)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The present text is read and written back with the dump at its end, so calls in turn gather
    // several nodes. Clipboard content without text reads as empty and is replaced.
    clipboard->setText(clipboard->text() + node.DumpText(depth));
}

} // namespace velk
