/*
 * Builds the preferences window from control tables and routes its list, button and key events.
 * The constructor creates the controls and connects the handlers; instance() then places the
 * window and runs its open sequence, so settings loaded there already act through those handlers.
 * Table places are window coordinates, so containers come before the controls standing on them,
 * and each control is shifted by its parent's recorded origin. Closing stores the navigation state
 * and empties the shared pointer, so the next request builds a fresh window.
 */
#include "sortprefs.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include "app/app.h"
#include "app/menubar1.h"
#include "app/windowlist.h"
#include "app/windowplacement.h"
#include "captionfit.h"
#include "controlfactory.h"
#include "controlrow.h"
#include "handlerguard.h"

using namespace sortprefsform;
using sortprefs::connectGuarded;

namespace {

// The Yes and No columns of the overnight-cities list.
constexpr int kYesColumn = 0;
constexpr int kNoColumn = 2;

// The QPointer turns null by itself once the window is deleted, so a stale address is not handed
// out.
QPointer<sortPrefs> &slot()
{
    static QPointer<sortPrefs> window;
    return window;
}

// Shows the page whose name is the selected row's text (any case); a text
// that names no page leaves the panel as it is.
void showPageOfRow(const QListWidget *list, QStackedWidget *panel,
                   std::span<const char *const> pageNames)
{
    if (!list || !panel)
        return;
    // A list can keep a current row that is no longer selected; its text is then taken as empty,
    // which matches no page name.
    const QListWidgetItem *row = list->currentItem();
    const QString text = row && row->isSelected() ? row->text() : QString();
    for (std::size_t page = 0; page < pageNames.size(); ++page) {
        // The position in the names is the page index: "pay" gives page 10 among the constraint
        // pages and page 9 among the points pages.
        if (text.compare(QString::fromUtf8(pageNames[page]), Qt::CaseInsensitive) == 0) {
            panel->setCurrentIndex(int(page));
            return;
        }
    }
}

} // namespace

sortPrefs *sortPrefs::instance()
{
    if (!slot()) {
        slot() = new sortPrefs;
        // A sheet of the window in front: it opens over that window's centre.
        placeOver(slot(), App().windows().frontWindow());
        // The slot is filled before this call, so anything in the open sequence that asks for the
        // window gets this one and does not make a second.
        slot()->Event_Open();
    }
    return slot();
}

sortPrefs *sortPrefs::openInstance()
{
    return slot();
}

sortPrefs::sortPrefs()
{
    setObjectName(QStringLiteral("sortPrefs"));
    // Qt deletes the window after an accepted close, so a plain pointer to it must not be kept
    // beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sort Prefs"));
    App().menuBar().install(this);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("sortPrefsContent"));
    m_content->setFixedSize(kDesignSize);
    setCentralWidget(m_content);
    // The content widget is the zero point of the table coordinates; parentFor falls back to it,
    // so it is recorded before CreateControls.
    m_origins.insert(m_content, QPoint());
    CreateControls();
    connectHandlers();
    setContentSize(this, kDesignSize);
    // Freezes the size that setContentSize has just produced, so it has to follow that call.
    setFixedSize(size());
}

QWidget *sortPrefs::control(const QString &name) const
{
    // The lookup is case-sensitive ("SaveButtonS" but "saveButtonC") and gives null for an unknown
    // name.
    return m_controls.value(name);
}

// Names must be unique: a second control of the same name would replace the first in the lookup
// but stand twice in m_names. The origin is in window coordinates, for controls that later use
// this one as their box.
void sortPrefs::add(const QString &name, QWidget *control, QPoint origin)
{
    m_controls.insert(name, control);
    m_names.append(name);
    m_origins.insert(control, origin);
}

void sortPrefs::CreateControls()
{
    // The window table goes first because it makes the tab panel, whose pages are the parents for
    // the tables after it. Within a table, a box or page panel must likewise stand before the
    // controls inside it.
    for (const auto &table :
         {windowControls(), sortTabControls(), constraintControls(), pointsControls()}) {
        for (const ControlSpec &spec : table)
            createControl(spec);
    }
    createDayGrid();
    fitKeyLists();
    QList<QWidget *> made;
    for (const QString &name : std::as_const(m_names))
        made.append(control(name));
    sortprefsform::fitCaptions(made);
}

void sortPrefs::createControl(const ControlSpec &spec)
{
    if (spec.kind == Kind::TabPanel)
        return createTabPanel(spec);
    if (spec.kind == Kind::PagePanel)
        return createPagePanel(spec);
    QWidget *parent = parentFor(spec);
    QWidget *made = makeControl(spec, parent);
    // Turns window coordinates into the parent's own: with a parent origin of (22, 40), a place at
    // (116, 54) becomes (94, 14).
    made->setGeometry(spec.place.translated(-m_origins.value(parent)));
    add(made->objectName(), made, spec.place.topLeft());
}

void sortPrefs::createTabPanel(const ControlSpec &spec)
{
    auto *panel = new TabPanel(m_content);
    panel->setObjectName(QString::fromUtf8(spec.name));
    applyTextSize(panel, spec.textSize);
    panel->setGeometry(spec.place);
    for (const QString &caption : rowTexts(spec.caption)) {
        auto *tab = new QWidget;
        panel->addTab(tab, caption);
        m_tabs.append(tab);
    }
    panel->setCurrentIndex(0);
    // Style and font must be applied to the panel and its tab bar before pageRect() is read,
    // because the height of the tab row decides where the pages begin.
    panel->ensurePolished();
    panel->tabBar()->ensurePolished();
    const QPoint pageOrigin = spec.place.topLeft() + panel->pageRect().topLeft();
    for (QWidget *tab : std::as_const(m_tabs)) {
        tab->setGeometry(QRect(QPoint(), panel->pageRect().size()));
        m_origins.insert(tab, pageOrigin);
    }
    add(panel->objectName(), panel, spec.place.topLeft());
}

// Makes one empty page per page name, so that page i belongs to name i; showPageOfRow and
// parentFor both count on this. The tab decides which of the two page lists is filled.
void sortPrefs::createPagePanel(const ControlSpec &spec)
{
    QWidget *tab = m_tabs.value(spec.where.tab);
    auto *panel = new QStackedWidget(tab);
    panel->setObjectName(QString::fromUtf8(spec.name));
    panel->setGeometry(spec.place.translated(-m_origins.value(tab)));
    const bool constraints = spec.where.tab == kConstraintsTab;
    QList<QWidget *> &pages = constraints ? m_constraintPages : m_pointsPages;
    const std::size_t count = (constraints ? constraintPageNames() : pointsPageNames()).size();
    for (std::size_t i = 0; i < count; ++i) {
        auto *page = new QWidget;
        panel->addWidget(page);
        page->setGeometry(QRect(QPoint(), spec.place.size()));
        m_origins.insert(page, spec.place.topLeft());
        pages.append(page);
    }
    panel->setCurrentIndex(0);
    add(panel->objectName(), panel, spec.place.topLeft());
}

// The narrowest container wins: a named box, then the page, then the tab, then the window's
// content. A negative tab or page means that level is not used; an index beyond the list gives
// null.
QWidget *sortPrefs::parentFor(const ControlSpec &spec) const
{
    if (spec.box)
        return control(QString::fromUtf8(spec.box));
    if (spec.where.tab < 0)
        return m_content;
    if (spec.where.page < 0)
        return m_tabs.value(spec.where.tab);
    const QList<QWidget *> &pages =
        spec.where.tab == kConstraintsTab ? m_constraintPages : m_pointsPages;
    return pages.value(spec.where.page);
}

void sortPrefs::connectHandlers()
{
    connectGuarded(this, control<QListWidget>(QStringLiteral("constraintChoices")),
                   &QListWidget::itemSelectionChanged, "constraintChoices_Change",
                   &sortPrefs::constraintChoices_Change);
    connectGuarded(this, control<QListWidget>(QStringLiteral("pointsChoices")),
                   &QListWidget::itemSelectionChanged, "pointsChoices_Change",
                   &sortPrefs::pointsChoices_Change);

    // The station list's mark columns hold check boxes.
    auto *cities = control<QTableWidget>(QStringLiteral("overnightCitiesListBox"));
    // Needs an item in all three columns of every row, and reaches just the rows present when the
    // window is made.
    for (int row = 0; row < cities->rowCount(); ++row) {
        for (int column : {kYesColumn, kNoColumn}) {
            QTableWidgetItem *box = cities->item(row, column);
            box->setFlags(box->flags() | Qt::ItemIsUserCheckable);
            box->setCheckState(Qt::Unchecked);
        }
        cities->item(row, 1)->setTextAlignment(Qt::AlignCenter);
    }
    // Connected after the loop above, so that setting up the boxes does not call the handler. The
    // signal reports any change to an item, which is why the handler filters what it gets.
    connect(cities, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        sortprefs::guarded("overnightCitiesListBox_CellClick", sortprefs::Report::NameAndReason,
                           [&] { overnightCitiesListBox_CellClick(item); });
    });

    // The points column of the station points list is typed into.
    auto *points = control<QTableWidget>(QStringLiteral("pointsOvernightListBox"));
    // Qt opens a cell for typing when both a trigger fits and the cell has the editable flag,
    // which the loop below sets.
    points->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    for (int row = 0; row < points->rowCount(); ++row) {
        QTableWidgetItem *cell = points->item(row, 1);
        cell->setFlags(cell->flags() | Qt::ItemIsEditable);
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // Save reports its own failures.
    for (const char *save : {"SaveButtonS", "saveButtonC", "saveButtonP"})
        connect(control<QPushButton>(QString::fromLatin1(save)), &QPushButton::clicked, this,
                &sortPrefs::checkStoreSaveSortStuff);
    // Cancel closes the window as its close box does.
    for (const char *cancel : {"CancelButtonS", "CancelButtonC", "CancelButtonP"})
        connect(control<QPushButton>(QString::fromLatin1(cancel)), &QPushButton::clicked, this,
                &sortPrefs::close);
    connectSortTab();
    connectConstraintPages();
    connectPointsPages();
}

void sortPrefs::constraintChoices_Change()
{
    showPageOfRow(control<QListWidget>(QStringLiteral("constraintChoices")),
                  control<QStackedWidget>(QStringLiteral("sortPrefsPagePanel")),
                  constraintPageNames());
}

void sortPrefs::pointsChoices_Change()
{
    showPageOfRow(control<QListWidget>(QStringLiteral("pointsChoices")),
                  control<QStackedWidget>(QStringLiteral("pointsPagePanel")), pointsPageNames());
}

// Acts on ticking alone: a tick in column 0 clears column 2 and the reverse, while clearing a box
// leaves the other as it is.
void sortPrefs::overnightCitiesListBox_CellClick(QTableWidgetItem *item)
{
    if (!item || item->checkState() != Qt::Checked)
        return;
    const int other = item->column() == kYesColumn  ? kNoColumn
                      : item->column() == kNoColumn ? kYesColumn
                                                    : -1;
    if (other < 0)
        return;
    // This raises itemChanged again for the other box; that nested call finds it unticked and
    // returns at once, so the two do not chase each other.
    if (QTableWidgetItem *box = item->tableWidget()->item(item->row(), other))
        box->setCheckState(Qt::Unchecked);
}

void sortPrefs::closeEvent(QCloseEvent *event)
{
    // Every close keeps where the pilot was; every other unsaved edit goes
    // with the window.
    storeSortPrefsLastSelected();
    // Deletion comes later than the close, so the slot is emptied here; otherwise instance() could
    // return a window that is going away.
    if (slot() == this)
        slot() = nullptr;
    event->accept();
}

QPushButton *sortPrefs::tabButton(bool save) const
{
    // Both arrays follow the tab order Sort, Constraints, Points, and are indexed by the current
    // tab.
    static const char *const saves[] = {"SaveButtonS", "saveButtonC", "saveButtonP"};
    static const char *const cancels[] = {"CancelButtonS", "CancelButtonC", "CancelButtonP"};
    const int tab = control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"))->currentIndex();
    if (tab < 0 || tab >= int(std::size(saves)))
        return nullptr;
    return control<QPushButton>(QString::fromLatin1(save ? saves[tab] : cancels[tab]));
}

void sortPrefs::keyPressEvent(QKeyEvent *event)
{
    // A window is no dialog: its default and cancel buttons answer these
    // keys only when it passes them on.
    const int key = event->key();
    const bool save = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter on the number pad arrives with the keypad modifier, which must not count. Shift+Return
    // is not plain and goes to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((save || key == Qt::Key_Escape) && plain) {
        // The click may close the window, but deletion is deferred, so the event can still be
        // accepted afterwards.
        if (QPushButton *button = tabButton(save))
            button->click();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
