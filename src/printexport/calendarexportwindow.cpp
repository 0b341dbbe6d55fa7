/*
 * Writes the days of the selected line, or of an open pairing, into a calendar the pilot picks in
 * a small modal window. The constructor builds the window, fills it and restores the remembered
 * choices; it is handed back without being shown. Export pulls the days through the Source of the
 * window's kind, turns them into events, passes these to the calendar store, closes and reports
 * the outcome. The choices go to two places: the prefsModule globals at every close, and the
 * settings tree during Export.
 */
#include "printexport/calendarexportwindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QUrl>

#include "app/app.h"
#include "app/windowlist.h"
#include "app/windowplacement.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "pairingview/openpairing.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "printexport/placecontrol.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"

namespace {

// Design positions, inside the group box where not said otherwise.
constexpr QRect kGroupBox1{8, 6, 319, 198};
constexpr QRect kStaticText1{10, 18, 136, 22};
constexpr QRect kPopupMenu1{148, 16, 158, 26};
constexpr QRect kSeparatorTop{10, 52, 296, 2};
constexpr QRect kStaticText3{10, 62, 200, 22};
constexpr QRect kAirportCode{20, 88, 136, 22};
constexpr QRect kCityName{160, 88, 136, 22};
constexpr QRect kSeparatorBottom{10, 122, 296, 2};
constexpr QRect kCancel{58, 140, 96, 28};
constexpr QRect kExport{164, 140, 96, 28};
constexpr int kFontSize = 12;

// Stays as the line window's title when no selected line gives a number at opening.
const QString kDefaultTitle = QStringLiteral("Export to iCal");

// The open window of a kind, or null. The reference lets the openers fill the slot and closeEvent
// empty it; the QPointer also turns null by itself if the window is destroyed some other way.
QPointer<CalendarExportWindow> &slot(CalendarExportWindow::Kind kind)
{
    static QPointer<CalendarExportWindow> line;
    static QPointer<CalendarExportWindow> pairing;
    return kind == CalendarExportWindow::Kind::Line ? line : pairing;
}

template <typename W> W *place(W *widget, const QString &name, const QRect &where)
{
    return printexport::placeControl(widget, name, where, kFontSize);
}

QFrame *separator(QWidget *parent, const QString &name, const QRect &where)
{
    auto *line = place(new QFrame(parent), name, where);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// No main window and no selected line both give none, which Export reads as nothing to export.
std::optional<int> mainWindowSelectedLine()
{
    const MainWindow *window = MainWindow::openInstance();
    const Lines *line = window ? window->selectedLine() : nullptr;
    if (!line)
        return std::nullopt;
    return int(line->myLineNumber);
}

// Says nothing about whether a line is selected; exportEvents checks that first, through
// selectedLine. The braces fill Days by position, so the order must follow its fields.
std::optional<exportevents::Days> mainWindowDays()
{
    const MainWindow *window = MainWindow::openInstance();
    if (!window)
        return std::nullopt;
    // The days of the line the title names.
    const LineCalendarExport e = window->selectedLineDays();
    return exportevents::Days{e.iCalSummary, e.iCalEventDate, e.iCalDescription};
}

std::optional<exportevents::Days> pairingWindowDays()
{
    // The window of the pairing being exported, of either kind, never
    // another one open.
    const std::optional<OpenPairing> window =
        openpairing::find(VelkGlobals::exportiCalPairingNumber);
    if (!window)
        return std::nullopt;
    return exportevents::Days{window->iCalPairingSummary, window->iCalPairingEventDate,
                              window->iCalPairingDescription};
}

} // namespace

// The sources are static and handed out by reference, so a replaced one stays in force for later
// windows too. The pairing source has no selectedLine function, and calling an empty std::function
// throws, hence the tests before each call.
CalendarExportWindow::Source &CalendarExportWindow::source(Kind kind)
{
    static Source line{mainWindowSelectedLine, mainWindowDays};
    static Source pairing{{}, pairingWindowDays};
    return kind == Kind::Line ? line : pairing;
}

CalendarExportWindow *CalendarExportWindow::exportLineToiCal()
{
    QPointer<CalendarExportWindow> &window = slot(Kind::Line);
    if (!window)
        window = new CalendarExportWindow(Kind::Line);
    return window;
}

CalendarExportWindow *CalendarExportWindow::exportPairingToiCal()
{
    QPointer<CalendarExportWindow> &window = slot(Kind::Pairing);
    if (!window)
        window = new CalendarExportWindow(Kind::Pairing);
    return window;
}

CalendarExportWindow *CalendarExportWindow::openInstance(Kind kind)
{
    return slot(kind);
}

CalendarExportWindow::CalendarExportWindow(Kind kind)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      m_kind(kind)
{
    // close() leads to deletion of the window, so nothing may keep a plain pointer to it beyond
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setObjectName(kind == Kind::Line ? QStringLiteral("exportLineToiCal")
                                     : QStringLiteral("exportPairingToiCal"));
    setWindowTitle(kind == Kind::Line ? kDefaultTitle : QStringLiteral("Export Pairing to iCal"));
    setFixedSize(kDesignSize);
    buildControls();
    // The popup is filled before the window's own opening chooses its row.
    PopupMenu1_Open();
    Event_Open();
}

void CalendarExportWindow::buildControls()
{
    m_groupBox1 = place(new QGroupBox(this), QStringLiteral("GroupBox1"), kGroupBox1);
    m_staticText1 = place(new QLabel(QStringLiteral("Calendar Name:"), m_groupBox1),
                          QStringLiteral("StaticText1"), kStaticText1);
    m_popupMenu1 = place(new QComboBox(m_groupBox1), QStringLiteral("PopupMenu1"), kPopupMenu1);
    const bool line = m_kind == Kind::Line;
    // The two kinds give the same two rules opposite names: the upper one is Separator2 in the
    // line window and Separator1 in the pairing window.
    separator(m_groupBox1, line ? QStringLiteral("Separator2") : QStringLiteral("Separator1"),
              kSeparatorTop);
    m_staticText3 = place(new QLabel(QStringLiteral("Display Style:"), m_groupBox1),
                          QStringLiteral("StaticText3"), kStaticText3);
    // Both radio buttons share the group box as parent, which makes them exclude each other. Their
    // object names are also the keys storeInPlist writes, so renaming one changes the stored
    // settings.
    m_airportCode = place(new QRadioButton(QStringLiteral("Airport Codes"), m_groupBox1),
                          QStringLiteral("airportCodeRadioButton"), kAirportCode);
    m_cityName = place(new QRadioButton(QStringLiteral("City Names"), m_groupBox1),
                       QStringLiteral("cityNameRadioButton"), kCityName);
    separator(m_groupBox1, line ? QStringLiteral("Separator1") : QStringLiteral("Separator2"),
              kSeparatorBottom);
    m_cancel = place(new QPushButton(QStringLiteral("Cancel"), m_groupBox1),
                     QStringLiteral("Cancel"), kCancel);
    m_export = place(new QPushButton(QStringLiteral("Export"), m_groupBox1),
                     QStringLiteral("Export"), kExport);
    // Without autoDefault, a Cancel button that has the focus does not take Return itself; the key
    // travels up to keyPressEvent, which presses Export.
    m_cancel->setAutoDefault(false);
    m_export->setAutoDefault(false);
    // Export is what the window is for: Return presses it, and it looks it.
    m_export->setDefault(true);

    connect(m_cancel, &QPushButton::clicked, this, &CalendarExportWindow::Cancel_Action);
    connect(m_export, &QPushButton::clicked, this, &CalendarExportWindow::Export_Action);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &CalendarExportWindow::Cancel_Action);
}

// Appends to the popup without clearing it, so a second call on the same window would list each
// calendar twice.
void CalendarExportWindow::PopupMenu1_Open()
{
    m_popupMenu1->addItems(calendarstore::GetCalendarNames(velk::dataRoot()));
}

void CalendarExportWindow::Event_Open()
{
    // Settings that hold neither style leave both buttons off after loading; airport codes are
    // then chosen, so the export has a definite style.
    loadPrefs();
    if (!m_airportCode->isChecked() && !m_cityName->isChecked())
        m_airportCode->setChecked(true);
    if (m_kind == Kind::Line && source(Kind::Line).selectedLine) {
        if (const std::optional<int> number = source(Kind::Line).selectedLine())
            setWindowTitle(QStringLiteral("Export Line %1 to iCal").arg(*number));
    }
    if (QWidget *front = App().windows().frontWindow())
        placeOver(this, front);
}

void CalendarExportWindow::loadPrefs()
{
    const bool line = m_kind == Kind::Line;
    // Should both stored flags be true, city names win: checking the second button unchecks the
    // first.
    if (line ? prefsModule::myLineAirportCodeRadioButton
             : prefsModule::myPairingAirportCodeRadioButton)
        m_airportCode->setChecked(true);
    if (line ? prefsModule::myLineCityNameRadioButton : prefsModule::myPairingCityNameRadioButton)
        m_cityName->setChecked(true);
    const qint32 row =
        line ? prefsModule::myLineLastCalendarSelected : prefsModule::myPairingLastCalendarSelected;
    // A stored row past the calendars now listed shows the first.
    const int count = m_popupMenu1->count();
    // With 3 calendars, a stored 2 selects the last, while 5 falls back to 0. A stored -1, left by
    // closing with an empty list, also becomes 0 once calendars exist. With no calendars the index
    // is -1 and the text empty, which exportEvents refuses.
    m_popupMenu1->setCurrentIndex(count == 0 ? -1 : (row < 0 || row >= count ? 0 : int(row)));
}

// Runs at every close, after Cancel as well, so the next window of the kind opens with the choices
// last shown.
void CalendarExportWindow::storePrefs()
{
    if (m_kind == Kind::Line) {
        prefsModule::myLineAirportCodeRadioButton = m_airportCode->isChecked();
        prefsModule::myLineCityNameRadioButton = m_cityName->isChecked();
        prefsModule::myLineLastCalendarSelected = m_popupMenu1->currentIndex();
    } else {
        prefsModule::myPairingAirportCodeRadioButton = m_airportCode->isChecked();
        prefsModule::myPairingCityNameRadioButton = m_cityName->isChecked();
        prefsModule::myPairingLastCalendarSelected = m_popupMenu1->currentIndex();
    }
}

QString CalendarExportWindow::settingsName() const
{
    return m_kind == Kind::Line ? QStringLiteral("exportLineToiCal")
                                : QStringLiteral("exportPairingToiCal");
}

void CalendarExportWindow::storeInPlist()
{
    // Without a settings tree the choices survive only in the globals.
    if (!App().prefs)
        return;
    velk::plistDict &settings = App().prefs->root().child(settingsName());
    settings.SetBoolean(m_airportCode->objectName(), m_airportCode->isChecked());
    settings.SetBoolean(m_cityName->objectName(), m_cityName->isChecked());
    settings.SetInteger(QStringLiteral("lastCalendarSelected"), m_popupMenu1->currentIndex());
    // How places are named is the pilot's setting: it is on disk before the
    // export goes to the calendars' disk, which may hold it. A failure is
    // not told here; the next leave writes it again and asks.
    prefsModule::saveChangedPrefs(*App().prefs);
}

void CalendarExportWindow::Export_Action()
{
    // The line window keeps the pilot's choices even when its checks fail.
    if (m_kind == Kind::Line)
        storeInPlist();
    exportEvents();
}

void CalendarExportWindow::exportEvents()
{
    const Source &from = source(m_kind);
    // The selection is asked for again here, not taken from the title, which was set at opening.
    if (m_kind == Kind::Line && !(from.selectedLine && from.selectedLine())) {
        velk::Messages::msgBox(
            QStringLiteral("You must select a hard line or reserve line to export."));
        close();
        return;
    }
    if (m_popupMenu1->currentText().isEmpty()) {
        velk::Messages::msgBox(QStringLiteral("You must select a calendar."));
        // The window stays open here, unlike after the other two refusals, because the pilot can
        // still choose a calendar in it.
        return;
    }
    const std::optional<exportevents::Days> days = from.days ? from.days() : std::nullopt;
    if (!days) {
        velk::Messages::msgBox(QStringLiteral("The pairing %1 is no longer open, so nothing was "
                                              "exported.")
                                   .arg(VelkGlobals::exportiCalPairingNumber));
        close();
        return;
    }
    calendarName = m_popupMenu1->currentText();
    const QList<calendarstore::DayEvent> events = exportevents::dayEvents(
        *days, m_cityName->isChecked(), prefsModule::myAirportCode, prefsModule::myCityName);
    // The two members end up holding the last day's texts; with no events they keep their earlier
    // values.
    if (!events.isEmpty()) {
        summary = events.constLast().summary;
        description = events.constLast().description;
    }
    // A pairing's choices are stored only once every check has passed; the line window has already
    // stored its own in Export_Action.
    if (m_kind == Kind::Pairing)
        storeInPlist();
    // A line or pairing without events never reaches the calendar store: the window just closes,
    // with no message.
    const calendarstore::Outcome outcome =
        events.isEmpty() ? calendarstore::Outcome{}
                         : calendarstore::AddCalendarEvents(velk::dataRoot(), calendarName, events);
    // Closing schedules the window's deletion, so the name is copied first and tellExported is
    // static, needing nothing from the window. Closing first also takes the modal window away
    // before the message appears.
    const QString calendar = calendarName;
    close();
    if (!events.isEmpty())
        tellExported(outcome, events.size(), calendar);
}

void CalendarExportWindow::tellExported(const calendarstore::Outcome &outcome, qsizetype count,
                                        const QString &calendar)
{
    if (!outcome.ok()) {
        velk::Messages::msgBox(outcome.error);
        return;
    }
    const QString text = count == 1 ? QStringLiteral("1 day was added to the calendar \"%1\".")
                                    : QStringLiteral("%2 days were added to the calendar \"%1\".");
    velk::Message done{text.arg(calendar).arg(count),
                       QStringLiteral("The calendar file is %1. Your calendar program can "
                                      "import it or subscribe to it.")
                           .arg(QDir::toNativeSeparators(outcome.file)),
                       {QStringLiteral("OK"), QStringLiteral("Open in Your Calendar")}};
    // Escape and the close box only dismiss the news.
    done.escapeButton = 0;
    // Buttons count from 0 in the order listed: 0 is OK, 1 opens the file. Any other answer ends
    // here.
    if (velk::Messages::show(done) != 1)
        return;
    // The path is captured by value, so the handler does not depend on the outcome still existing
    // when it runs.
    const auto couldNot = [shown = QDir::toNativeSeparators(outcome.file)] {
        velk::Messages::show({QStringLiteral("Velk could not open the calendar file."), shown, {}});
    };
    App().showURL(QUrl::fromLocalFile(outcome.file), couldNot);
}

void CalendarExportWindow::Cancel_Action()
{
    close();
}

// A plain QWidget lacks QDialog's handling of the default button, so Return is handled here.
// Keypad Enter arrives as Key_Enter with KeypadModifier; masking that leaves no modifier and it
// counts as plain Enter, while Ctrl+Return goes to the base class.
void CalendarExportWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter of the keypad comes with the keypad's modifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && modifiers == Qt::NoModifier) {
        if (m_export->isVisible() && m_export->isEnabled())
            m_export->click();
        // Accepted even when Export is hidden or disabled, so the key then does nothing at all.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CalendarExportWindow::Event_Close()
{
    storePrefs();
}

// The choices are saved while the controls still exist. The slot is emptied by hand because the
// deletion comes later; until then the QPointer would still hand out the closed window.
void CalendarExportWindow::closeEvent(QCloseEvent *event)
{
    Event_Close();
    // A closed window is gone: the next use builds a fresh one.
    if (slot(m_kind) == this)
        slot(m_kind) = nullptr;
    event->accept();
}
