/*
 * Builds the modal preferences window from the control table, fills it from the prefsModule
 * globals and routes clicks, double-clicks and keys to its handlers. The single instance is held
 * in slot(), which empties itself when the window is deleted after closing. The constructor makes
 * the controls, then connects them, then loads the settings, because the later steps look controls
 * up by name. Button and double-click handlers run through guarded, which turns standard
 * exceptions into a message. Closing and rejecting both pass through closeEvent, which remembers
 * the tab shown.
 */
#include "prefswindow.h"

#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "app/app.h"
#include "app/windowlist.h"
#include "app/windowplacement.h"
#include "linelist/brixlistbox.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "prefslayout.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sortprefs/captionfit.h"
#include "sortprefs/controlfactory.h"
#include "webbid/submitbids.h"
#include "widgets/maskedfield.h"
#include "widgets/messages.h"

using namespace prefsform;

namespace {

// A QPointer turns null by itself when its window is destroyed, so after a close the next
// instance() builds a new window instead of returning a dangling pointer.
QPointer<prefsWindow> &slot()
{
    static QPointer<prefsWindow> window;
    return window;
}

// The size is in pixels, not points, to match the fixed pixel places of the layout table. Only the
// size changes; the rest of the control's font is kept.
void setTextSize(QWidget *control, int pixels)
{
    QFont font = control->font();
    font.setPixelSize(pixels);
    control->setFont(font);
}

QWidget *makeTextField(const ControlSpec &spec, QWidget *page)
{
    // Only a field with a mask becomes a MaskedField. The form text is passed on there alone, so
    // setting it on a row without a mask has no effect.
    QLineEdit *field = spec.mask ? new velk::MaskedField(QString::fromLatin1(spec.mask),
                                                         QString::fromLatin1(spec.form), page)
                                 : new QLineEdit(page);
    // Left is the default, and Centred wins if a row sets both styles.
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (spec.style & Centred)
        horizontal = Qt::AlignHCenter;
    else if (spec.style & RightText)
        horizontal = Qt::AlignRight;
    field->setAlignment(horizontal | Qt::AlignVCenter);
    return field;
}

QWidget *makeLabel(const ControlSpec &spec, QWidget *page)
{
    auto *label = new QLabel(QString::fromUtf8(spec.caption), page);
    // Keeps the label from reading a caption as rich text, should it ever contain something that
    // looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(spec.style & Wraps);
    const Qt::Alignment horizontal = spec.style & Centred ? Qt::AlignHCenter : Qt::AlignLeft;
    // Wrapped text starts at the top of its place, while a single line is centred in height to
    // stand level with the field beside it.
    label->setAlignment(horizontal | (spec.style & Wraps ? Qt::AlignTop : Qt::AlignVCenter));
    return label;
}

QWidget *makeButton(const ControlSpec &spec, QWidget *page)
{
    auto *button = new QPushButton(QString::fromUtf8(spec.caption), page);
    // The window itself answers Return and Escape with the buttons of the
    // page shown; the Save buttons keep the look of the default button.
    button->setAutoDefault(false);
    button->setDefault(spec.style & DefaultButton);
    return button;
}

QWidget *makeList(const ControlSpec &spec, QWidget *page)
{
    auto *list = new BrixListbox(page);
    list->setColumnCount(1);
    list->setHeading(0, QString::fromUtf8(spec.caption));
    // With one selected row at most, a double-click moves exactly one heading.
    list->setMultipleSelection(false);
    list->setEnableDragReorder(spec.style & DragReorder);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The user cannot drag the column's edge. createControls sets the width once the list has its
    // final size.
    list->header()->setSectionResizeMode(QHeaderView::Fixed);
    return list;
}

QWidget *makeSeparator(QWidget *page)
{
    auto *line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

prefsWindow *prefsWindow::instance()
{
    // The slot is filled only after the constructor has returned, so openInstance() still gives
    // null while the window is being built.
    if (!slot())
        slot() = new prefsWindow;
    return slot();
}

// Never creates a window: null means that none is open. Use instance() where one is needed.
prefsWindow *prefsWindow::openInstance()
{
    return slot();
}

// Registers the function only; no window is made until the hook is called.
void prefsWindow::install(app &application)
{
    application.neighbours.showPrefsWindow = &prefsWindow::showPrefsWindow;
}

void prefsWindow::showPrefsWindow()
{
    // Has to be read before the window is shown, because afterwards the preferences window itself
    // may be the front one.
    QWidget *front = App().windows().frontWindow();
    // Without the test for a front window, two null pointers would compare equal and the avoidance
    // page would open although no submission window exists.
    const bool forAvoidance = front && front == submitBidsFO::openInstance();
    // Has to be asked before instance(), which makes the window. Only a new window is placed, so
    // one already open stays where the user moved it.
    const bool made = !openInstance();
    prefsWindow *window = instance();
    if (made)
        placeOver(window, front);
    window->show();
    window->raise();
    window->activateWindow();
    // Comes after the window was built and opened on its remembered tab, so that a call from the
    // submission window overrides that tab.
    if (forAvoidance) {
        window->prefsTabPanel()->setCurrentIndex(kAvoidance);
        window->avoidance1()->setFocus();
    }
}

prefsWindow::prefsWindow()
{
    setObjectName(QStringLiteral("prefsWindow"));
    // Qt defers this deletion to the event loop. prefsActions relies on that: storeInPlist closes
    // the window, and updateOpenWindows still reads the change flags afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Preferences"));
    // Modal blocks input to the other windows, but show() still returns at once; results are
    // handled by the buttons and not by the caller.
    setModal(true);
    // A movable dialog with a minimize button and no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint);
    setFixedSize(kDesignSize);
    // The order matters: connectHandlers and the two open handlers reach the controls through
    // accessors that need the finished widgets.
    createControls();
    connectHandlers();
    columnsDesired_Open();
    Event_Open();
}

prefsWindow::~prefsWindow() = default;

void prefsWindow::createControls()
{
    auto *panel = new sortprefsform::TabPanel(this);
    m_tabPanel = panel;
    panel->setObjectName(QStringLiteral("prefsTabPanel"));
    setTextSize(panel, kTextSize);
    panel->setGeometry(kTabPanelPlace);
    // These captions must stay in the order of the Page enum, since m_pages is indexed by a row's
    // page. The pages need no parent here because addTab takes ownership.
    for (const char *caption : {"General", "Columns", "Vacation", "Avoidance Bid"}) {
        auto *page = new QWidget;
        panel->addTab(page, QString::fromUtf8(caption));
        m_pages.append(page);
    }
    panel->setCurrentIndex(kGeneral);
    // Applies the style and the final font before pageRect is read, as both can change the height
    // of the tabs.
    panel->ensurePolished();
    const QRect pageRect = panel->pageRect();
    for (QWidget *page : std::as_const(m_pages))
        page->setGeometry(QRect(QPoint(), pageRect.size()));
    // The table gives places in the window, but a widget is placed relative to its page. If the
    // page area began at (2, 26) in the panel, the origin would be (22, 40), and a control listed
    // at (179, 78) would go to (157, 38).
    const QPoint pageOrigin = kTabPanelPlace.topLeft() + pageRect.topLeft();

    for (const ControlSpec &spec : controls()) {
        QWidget *made = createControl(spec);
        made->setObjectName(QString::fromUtf8(spec.name));
        made->setGeometry(spec.place.translated(-pageOrigin));
        if (spec.kind != Kind::Separator)
            setTextSize(made, spec.style & Notice ? kNoticeTextSize : kTextSize);
        if (spec.help)
            made->setToolTip(QString::fromUtf8(spec.help));
        // Hiding it explicitly keeps it hidden when its page is shown. noAvoidanceBidCapt has to
        // enable and show it again.
        if (spec.style & Hidden) {
            made->setEnabled(false);
            made->setVisible(false);
        }
        m_controls.insert(made->objectName(), made);
        // Keeps the table's order beside the lookup by name, so that the list built below follows
        // that order.
        m_names.append(made->objectName());
    }
    QList<QWidget *> made;
    for (const QString &name : std::as_const(m_names))
        made.append(m_controls.value(name));
    // Runs after the loop, when each control has its font, caption and place.
    sortprefsform::fitCaptions(made);
    // Tab walks the General page as it reads: its fields and check boxes top
    // to bottom, then Cancel and Save.
    const QList<QWidget *> general{
        FirstNameField(),         LastNameField(),           EmployeeNumberField(),
        showHotelsOnPairingsCB(), showHotelsOnCalendarsCB(), checkForNewHotelDataCB(),
        checkForUpdatesCB(),      CancelButtonG(),           SaveButtonG()};
    // Links neighbours pair by pair from front to back, since each call puts the second widget
    // right after the first. Table order would reach Cancel and Save before the check boxes.
    for (qsizetype i = 1; i < general.size(); ++i)
        setTabOrder(general[i - 1], general[i]);
    // A list's one column fills it.
    for (BrixListbox *each : {columnsAvailable(), columnsDesired()})
        each->setColumnWidth(0, each->width() - 2 * each->frameWidth());
}

// Makes the bare widget for a row; name, place, font and tool tip are set by createControls. The
// page becomes its parent and so owns it. The switch has no default, which lets a compiler warn
// about a Kind without a case.
QWidget *prefsWindow::createControl(const ControlSpec &spec)
{
    QWidget *page = m_pages.value(spec.page);
    switch (spec.kind) {
    case Kind::Label:
        return makeLabel(spec, page);
    case Kind::TextField:
        return makeTextField(spec, page);
    case Kind::PushButton:
        return makeButton(spec, page);
    case Kind::CheckBox:
        return new QCheckBox(QString::fromUtf8(spec.caption), page);
    case Kind::Listbox:
        return makeList(spec, page);
    case Kind::Separator:
        break;
    }
    return makeSeparator(page);
}

void prefsWindow::connectHandlers()
{
    // Pairs each button with its member function, so that the loop below can wrap them all in
    // guarded the same way.
    const std::pair<QPushButton *, void (prefsWindow::*)()> actions[] = {
        {SaveButtonG(), &prefsWindow::SaveButtonG_Action},
        {SaveButtonC(), &prefsWindow::SaveButtonC_Action},
        {SaveButtonV(), &prefsWindow::SaveButtonV_Action},
        {saveButtonA(), &prefsWindow::saveButtonA_Action},
        {CancelButtonG(), &prefsWindow::CancelButtonG_Action},
        {CancelButtonC(), &prefsWindow::CancelButtonC_Action},
        {CancelButtonV(), &prefsWindow::CancelButtonV_Action},
        {cancelButtonA(), &prefsWindow::cancelButtonA_Action},
        {resetPushButton(), &prefsWindow::resetPushButton_Action},
    };
    for (const auto &[button, handler] : actions) {
        // The lambda outlives this call and therefore holds copies of the handler and the name,
        // not references into the local array. The name gives the title of an error message, such
        // as "SaveButtonG_Action".
        connect(button, &QPushButton::clicked, this,
                [this, action = handler, name = button->objectName()] {
                    guarded(qPrintable(name + QStringLiteral("_Action")), action);
                });
    }
    for (int period = 1; period <= 5; ++period) {
        for (bool end : {false, true}) {
            // Edits by the pilot count; the fill from the settings does not,
            // so that a Save without edits leaves a hand-made bid order alone.
            connect(vacationField(period, end), &QLineEdit::textEdited, this,
                    [this] { vacationDateChange = true; });
        }
    }
    columnsAvailable()->MouseDown = [this](int x, int y) {
        return columnsAvailable_MouseDown(x, y);
    };
    columnsDesired()->MouseDown = [this](int x, int y) { return columnsDesired_MouseDown(x, y); };
    columnsDesired()->DragReorderRows = [this](int newPosition, int parentRow) {
        return columnsDesired_DragReorderRows(newPosition, parentRow);
    };
    // A double-click counts anywhere in a list, below its rows too.
    columnsAvailable()->viewport()->installEventFilter(this);
    // Mouse events of a scrolling list arrive at its viewport, so a filter on the list itself
    // would not see them.
    columnsDesired()->viewport()->installEventFilter(this);
}

// The handlers act on the selected row, not on the mouse position. The event is then passed on, so
// the list still gets its own double-click.
bool prefsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first because the cast to a mouse event holds only for mouse events.
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == columnsAvailable()->viewport())
            guarded("columnsAvailable_DoubleClick", &prefsWindow::columnsAvailable_DoubleClick);
        else if (watched == columnsDesired()->viewport())
            guarded("columnsDesired_DoubleClick", &prefsWindow::columnsDesired_DoubleClick);
    }
    return QDialog::eventFilter(watched, event);
}

// Exceptions must not travel out through Qt's event handling, so they end here as a message with
// the operation's name. Nothing is rolled back: what the handler did before the throw stays done.
// Exceptions not derived from std::exception are not caught.
void prefsWindow::guarded(const char *operation, void (prefsWindow::*handler)())
{
    try {
        (this->*handler)();
    } catch (const std::exception &e) {
        velk::Messages::show({QString::fromUtf8(operation), QString::fromUtf8(e.what()), {}});
    }
}

// --- accessors -----------------------------------------------------------------------

QLineEdit *prefsWindow::field(const char *name) const
{
    // The cast gives null when the name finds no control or one of another type. Callers use the
    // result unchecked, so names and kinds in the layout table must agree with the accessors.
    return qobject_cast<QLineEdit *>(control(QString::fromUtf8(name)));
}

QLabel *prefsWindow::label(const char *name) const
{
    return qobject_cast<QLabel *>(control(QString::fromUtf8(name)));
}

QPushButton *prefsWindow::button(const char *name) const
{
    return qobject_cast<QPushButton *>(control(QString::fromUtf8(name)));
}

QCheckBox *prefsWindow::checkBox(const char *name) const
{
    return qobject_cast<QCheckBox *>(control(QString::fromUtf8(name)));
}

BrixListbox *prefsWindow::list(const char *name) const
{
    return qobject_cast<BrixListbox *>(control(QString::fromUtf8(name)));
}

QFrame *prefsWindow::Separator1() const
{
    return qobject_cast<QFrame *>(control(QStringLiteral("Separator1")));
}

// Builds the name from the layout table: period 3 with end set gives "vacation3b". Periods run
// from 1 to 5; others match no row and give null.
QLineEdit *prefsWindow::vacationField(int period, bool end) const
{
    return qobject_cast<QLineEdit *>(
        control(QStringLiteral("vacation%1%2").arg(period).arg(QChar(end ? u'b' : u'a'))));
}

// --- opening and closing ---------------------------------------------------------------

void prefsWindow::Event_Open()
{
    prefsTabPanel()->setCurrentIndex(prefsModule::myPrefsTabPanel);
    loadPrefs();
    // Hides the avoidance fields but leaves their loaded text in place, so storePrefs reads the
    // same values back.
    noAvoidanceBidCapt();
}

// The counterpart of storePrefs: it reads the globals, not the settings tree. Filling the fields
// with setText does not emit textEdited, so loading does not count as a change of dates.
void prefsWindow::loadPrefs()
{
    using namespace prefsModule;
    FirstNameField()->setText(myFirstName);
    LastNameField()->setText(myLastName);
    EmployeeNumberField()->setText(myEmployeeNumber);
    showHotelsOnPairingsCB()->setChecked(myShowHotelCheckBox);
    showHotelsOnCalendarsCB()->setChecked(myShowHotelCalendarCheckBox);
    checkForNewHotelDataCB()->setChecked(myAutoCheckHotelData);
    checkForUpdatesCB()->setChecked(myAutoCheckForUpdates);
    loadColumnLists();
    // Both arrays are indexed by period - 1, so the end of period 3 comes from ends[2],
    // myVacation3b.
    const QString *starts[] = {&myVacation1a, &myVacation2a, &myVacation3a, &myVacation4a,
                               &myVacation5a};
    const QString *ends[] = {&myVacation1b, &myVacation2b, &myVacation3b, &myVacation4b,
                             &myVacation5b};
    for (int period = 1; period <= 5; ++period)
        vacationField(period, false)->setText(*starts[period - 1]);
    for (int period = 1; period <= 5; ++period)
        vacationField(period, true)->setText(*ends[period - 1]);
    // The avoidance pilots load whatever the seat: a captain's Save must not
    // wipe the list a first officer's package needs.
    avoidance1()->setText(myAvoidance1);
    avoidance2()->setText(myAvoidance2);
    avoidance3()->setText(myAvoidance3);
    prefsTabPanel()->setCurrentIndex(myPrefsTabPanel);
}

void prefsWindow::noAvoidanceBidCapt()
{
    // Only the seat "CP", in either case, leads to the notice. Nothing here brings the fields
    // back, so the seat counts as it was when the window was made.
    if (VelkGlobals::submitBidSeat.compare(QLatin1String("CP"), Qt::CaseInsensitive) != 0)
        return;
    // The casts give the braced list a single element type, which labels and text fields would not
    // have by themselves.
    for (QWidget *control :
         {static_cast<QWidget *>(StaticText13()), static_cast<QWidget *>(StaticText14()),
          static_cast<QWidget *>(StaticText15()), static_cast<QWidget *>(avoidance1()),
          static_cast<QWidget *>(avoidance2()), static_cast<QWidget *>(avoidance3())}) {
        control->setEnabled(false);
        control->setVisible(false);
    }
    QLabel *notice = StaticText16();
    notice->setEnabled(true);
    notice->setVisible(true);
    notice->setText(QStringLiteral("Avoidance bids not available for Captains."));
    notice->setToolTip(QStringLiteral("Captains bid without an avoidance list."));
    // Fitted again because createControls did so while this caption was still empty.
    sortprefsform::fitCaption(notice);
}

void prefsWindow::Event_Close()
{
    // Runs on Cancel as well as on Save, so the last tab is remembered either way. The tree entry
    // holds it for the settings, and the global serves the next opening in this run.
    const int tab = prefsTabPanel()->currentIndex();
    velk::plistDict &root = App().prefs->root();
    root.AddChild(QStringLiteral("Last Prefs TabPanel used"));
    root.child(QStringLiteral("Last Prefs TabPanel used"))
        .SetInteger(QStringLiteral("prefsTabPanel"), tab);
    prefsModule::myPrefsTabPanel = tab;
}

void prefsWindow::closeEvent(QCloseEvent *event)
{
    // The dialog's own close handling would reject, which closes again.
    Event_Close();
    // Accepting lets the close go ahead, and with it the deletion on close.
    event->accept();
}

QPushButton *prefsWindow::pageButton(bool save) const
{
    // Both arrays follow the order of the Page enum. Tab 2 with save set gives "SaveButtonV"; the
    // avoidance names begin in lower case, as in the layout table.
    static const char *const saves[] = {"SaveButtonG", "SaveButtonC", "SaveButtonV", "saveButtonA"};
    static const char *const cancels[] = {"CancelButtonG", "CancelButtonC", "CancelButtonV",
                                          "cancelButtonA"};
    const int tab = prefsTabPanel()->currentIndex();
    // The index is -1 when the panel has no current page.
    if (tab < 0 || tab >= kPageCount)
        return nullptr;
    return button(save ? saves[tab] : cancels[tab]);
}

void prefsWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool save = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (save || key == Qt::Key_Escape) {
        // Clicking the button sends the key down the same path as the mouse, guarded included, and
        // a disabled button stays without effect.
        if (QPushButton *answer = pageButton(save))
            answer->click();
        // The key ends here even if no button answered. Passed on, QDialog would act on Return and
        // Escape itself.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Goes through close() so that closeEvent runs and stores the tab, which the base class's reject
// would skip.
void prefsWindow::reject()
{
    close();
}
