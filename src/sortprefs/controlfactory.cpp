/*
 * Builds one Qt widget from one ControlSpec. makeControl picks a helper by the spec's kind, the
 * helper reads the members and style bits that matter to its widget, and makeControl then adds the
 * object name, the text size and the tooltip in one place. Lists and menus get their rows from
 * rowTexts, which cuts a text at its line breaks. Each widget is created under the given parent,
 * which owns it from then on. Place, page and box are not applied here, so the caller has to pass
 * the right parent and set the geometry itself.
 */
#include "controlfactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTableWidget>

#include "calendar/monthcalendar.h"
#include "controlrow.h"
#include "linelist/brixlistbox.h"

namespace sortprefsform {

namespace {

// The rows of a Trip Length button's menu: no limit, then 0 to 10 pairings.
constexpr const char *kTripLengthMenu = "-\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10";

QLabel *makeLabel(const ControlSpec &spec, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Qt would otherwise guess whether a caption is rich text; plain text shows any markup
    // characters as they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(spec.style & MultiLine);
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (spec.style & Centred)
        horizontal = Qt::AlignHCenter;
    label->setAlignment(horizontal | Qt::AlignTop);
    // A line break closing a caption adds no line here; it only made the
    // label taller than its place.
    QString text = QString::fromUtf8(spec.caption);
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    label->setText(text);
    return label;
}

QLineEdit *makeTextField(const ControlSpec &spec, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setAlignment(spec.style & LeftText ? Qt::AlignLeft | Qt::AlignVCenter
                                              : Qt::AlignHCenter | Qt::AlignVCenter);
    // A limit of 0 means unlimited here; handing 0 to setMaxLength would make the field refuse all
    // input.
    if (spec.limit > 0)
        field->setMaxLength(spec.limit);
    // Digits only, checked as they are typed or pasted; no placeholders are
    // put in as an input mask would.
    if (spec.digitsOnly) {
        // The validator matches the whole content, so pasting "9:30" is refused and not trimmed to
        // "930". The star lets the field be empty, which the constraint pages use for "no limit".
        static const QRegularExpression digits(QStringLiteral("[0-9]*"));
        field->setValidator(new QRegularExpressionValidator(digits, field));
    }
    return field;
}

QPushButton *makeBevelButton(const ControlSpec &spec, QWidget *parent)
{
    auto *button = new QPushButton(QString::fromUtf8(spec.caption), parent);
    // Clicking the button leaves the keyboard focus where it was, for example in a text field
    // being filled in.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCheckable(spec.style & Toggle);
    button->setProperty("smallBevel", bool(spec.style & SmallBevel));
    if (spec.style & WithMenu) {
        auto *menu = new QMenu(button);
        menu->setObjectName(QString::fromUtf8(spec.name) + QStringLiteral("Menu"));
        const QStringList rows = rowTexts(kTripLengthMenu);
        // Each action carries its row number, not its limit: "-" carries 0 for no limit, "0"
        // carries 1 and "10" carries 11. Code that reads the data has to subtract 1 to get the
        // number of pairings.
        for (qsizetype i = 0; i < rows.size(); ++i)
            menu->addAction(rows[i])->setData(int(i));
        button->setMenu(menu);
    }
    return button;
}

QComboBox *makePopupMenu(const ControlSpec &spec, QWidget *parent)
{
    auto *popup = new QComboBox(parent);
    popup->addItems(rowTexts(spec.rows));
    popup->setCurrentIndex(0);
    return popup;
}

// A list of choices that keeps its row chosen once one is: a click beside
// the rows or on the chosen row with Ctrl held does not clear it.
class ChoiceList final : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    // Two tests are needed. Ctrl on the chosen row yields a command that deselects without
    // selecting, which the first test stops. A click beside the rows yields a command that clears
    // and selects at once, with no valid index, so it passes the first test and is stopped by the
    // second. A click on another row passes both and moves the selection.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override
    {
        const QItemSelectionModel::SelectionFlags command =
            QListWidget::selectionCommand(index, event);
        const bool clears = command & (QItemSelectionModel::Deselect | QItemSelectionModel::Clear);
        if (clears && !(command & QItemSelectionModel::Select) && selectionModel()->hasSelection())
            return QItemSelectionModel::NoUpdate;
        if (!index.isValid() && selectionModel()->hasSelection())
            return QItemSelectionModel::NoUpdate;
        return command;
    }
};

// A one-column list of choices without heading: the page lists.
QListWidget *makeChoiceList(const ControlSpec &spec, QWidget *parent)
{
    auto *list = new ChoiceList(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->addItems(rowTexts(spec.rows));
    return list;
}

void setUpTable(QTableWidget *table, const ControlSpec &spec)
{
    // The number of widths sets the number of columns: "23,40,23" gives three.
    const QStringList widths = QString::fromLatin1(spec.columns).split(QLatin1Char(','));
    table->setColumnCount(int(widths.size()));
    for (qsizetype c = 0; c < widths.size(); ++c)
        table->setColumnWidth(int(c), widths[c].toInt());
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setVisible(spec.style & Heading);
    if (spec.style & Heading)
        table->setHorizontalHeaderLabels({QString::fromUtf8(spec.caption)});
    table->horizontalHeader()->setStretchLastSection(spec.style & Heading);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->setShowGrid(spec.style & GridLines);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(spec.style & VerticalScroll ? Qt::ScrollBarAsNeeded
                                                                  : Qt::ScrollBarAlwaysOff);
    const QStringList rows = rowTexts(spec.rows);
    table->setRowCount(int(rows.size()));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            // Every cell gets an item, also those without text, so table->item() returns one for
            // each row and column and marks can be set without creating it first.
            auto *cell = new QTableWidgetItem(c == spec.rowsColumn ? rows[r] : QString());
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            table->setItem(int(r), c, cell);
        }
    }
}

// A sort-key list: one column under its heading, one row chosen at a time.
BrixListbox *makeKeyList(const ControlSpec &spec, QWidget *parent)
{
    // The columns text is read as one number here, so a list such as "23,40" would turn into width
    // 0. The rows of the spec are not read; the list starts empty.
    auto *list = new BrixListbox(parent);
    list->setColumnCount(1);
    list->setHeading(0, QString::fromUtf8(spec.caption));
    list->setColumnWidth(0, QString::fromLatin1(spec.columns).toInt());
    list->setMultipleSelection(false);
    list->setEnableDragReorder(spec.style & DragReorder);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(spec.style & VerticalScroll ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
    return list;
}

QAbstractItemView *makeListbox(const ControlSpec &spec, QWidget *parent)
{
    // The missing columns are tested before the kind, so a BrixListbox spec has to set columns or
    // it becomes a plain choice list.
    if (!spec.columns)
        return makeChoiceList(spec, parent);
    if (spec.kind == Kind::BrixListbox)
        return makeKeyList(spec, parent);
    auto *table = new QTableWidget(parent);
    setUpTable(table, spec);
    return table;
}

QPushButton *makePushButton(const ControlSpec &spec, QWidget *parent)
{
    auto *button = new QPushButton(QString::fromUtf8(spec.caption), parent);
    button->setDefault(spec.style & DefaultButton);
    // With auto-default left on, a push button in a dialog would take over the Enter key whenever
    // it has the focus; off, Enter stays with the button marked DefaultButton.
    button->setAutoDefault(false);
    button->setProperty("cancelButton", bool(spec.style & CancelButton));
    return button;
}

// The picker of constraint dates; opening it takes the picked dates from the
// settings, once, as the window opens.
constraintCalendar *makeConstraintCalendar(QWidget *parent)
{
    auto *calendar = new constraintCalendar(parent);
    // A signal reaches only the connections that exist when it is emitted, so this has to come
    // before Event_Open. Using the calendar as context ends the connection with it.
    QObject::connect(calendar, &MonthCalendar::Open, calendar,
                     [calendar] { calendar->loadConstraintDaysOfMonth(); });
    calendar->Event_Open();
    return calendar;
}

} // namespace

TabPanel::TabPanel(QWidget *parent) : QTabWidget(parent) {}

QRect TabPanel::pageRect() const
{
    // The rectangle the tab widget gives its pages once it is laid out.
    QStyleOptionTabWidgetFrame option;
    // The option is filled from the widget's present size and state, so the result has to be asked
    // for again after a resize.
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
}

void applyTextSize(QWidget *control, int textSize)
{
    if (textSize == kSystemSize)
        return;
    QFont font = control->font();
    // The size is in pixels, like the fixed places of the controls, so text and place keep their
    // proportion whatever the screen's point size.
    font.setPixelSize(textSize);
    control->setFont(font);
}

QStringList rowTexts(const char *rows)
{
    // No text means no rows at all, while a leading line break gives an empty first row:
    // "\n10\n11" yields three rows.
    if (!rows)
        return {};
    return QString::fromUtf8(rows).split(QLatin1Char('\n'));
}

QWidget *makeControl(const ControlSpec &spec, QWidget *parent)
{
    QWidget *control = nullptr;
    switch (spec.kind) {
    case Kind::GroupBox:
        control = new QGroupBox(QString::fromUtf8(spec.caption), parent);
        break;
    case Kind::Label:
        control = makeLabel(spec, parent);
        break;
    case Kind::TextField:
        control = makeTextField(spec, parent);
        break;
    case Kind::RadioButton: {
        auto *radio = new QRadioButton(QString::fromUtf8(spec.caption), parent);
        // At most one button of an exclusive group should carry On, since checking a second one
        // unchecks the first as the controls are built.
        radio->setChecked(spec.style & On);
        control = radio;
        break;
    }
    case Kind::CheckBox:
        control = new QCheckBox(QString::fromUtf8(spec.caption), parent);
        break;
    case Kind::BevelButton:
        control = makeBevelButton(spec, parent);
        break;
    case Kind::PopupMenu:
        control = makePopupMenu(spec, parent);
        break;
    case Kind::Listbox:
    case Kind::BrixListbox:
        control = makeListbox(spec, parent);
        break;
    case Kind::Separator: {
        auto *line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        control = line;
        break;
    }
    case Kind::PushButton:
        control = makePushButton(spec, parent);
        break;
    case Kind::Calendar:
        control = makeConstraintCalendar(parent);
        break;
    case Kind::TabPanel:
    case Kind::PagePanel:
        // Callers have to expect null for these two kinds; the name, text size and help text of
        // such a spec are not applied here either.
        return nullptr; // made by the window, which places their pages
    }
    control->setObjectName(QString::fromUtf8(spec.name));
    if (spec.kind != Kind::Separator && spec.kind != Kind::Calendar)
        applyTextSize(control, spec.textSize);
    if (spec.help)
        control->setToolTip(QString::fromUtf8(spec.help));
    return control;
}

} // namespace sortprefsform
