// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "app/windowlist.h"
#include "appfixture.h"
#include "disk/files.h"
#include "icalread.h"
#include "pairingfixtures.h"
#include "pairingview/pairingwindow.h"
#include "pairingview/pairingwindowstyled.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "printexport/calendarexportwindow.h"
#include "printexport/calendarstore.h"
#include "printexport/enterstartdatewindow.h"
#include "printexport/exporthooks.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/textsfit.h"
#include "support/windows.h"
#include "widgets/messages.h"

using namespace pairingfixtures;
using Kind = CalendarExportWindow::Kind;

namespace {

// Runs what the closing windows left to do.
void settle()
{
    // processEvents() called outside a running event loop leaves deleteLater() requests pending,
    // so the second call delivers them by name. The order matters: events handled first may
    // themselves ask for a deletion.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString calendarPath(const QString &name)
{
    return QDir(velk::dataRoot())
        .filePath(QStringLiteral("Calendars/") + name + QStringLiteral(".ics"));
}

} // namespace

// Gives each test two known pairings, a short airport list, an emptied calendars folder and a
// drained message list. Tests open a window with showPairing(), showListBox() or lineWindow(),
// press its buttons, then compare the messages from shownTexts() with the events read back from
// the .ics file. The hooks and the line source are static state shared by the whole test program,
// so TearDown() has to put them back.
class CalendarExportTest : public AppTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the next line already uses application.
        AppTest::SetUp();
        application->loadSettings();
        QDir(calendarstore::calendarsFolder(velk::dataRoot())).removeRecursively();
        // These two are the pairings showPairing() can find by name: A123 and RX01.
        for (const tripsfixture::Pairing &p : {monthEndPairing(), reservePairing()})
            trips.setValue(p.name, read(p));
        // The month holds a pointer to the trips member, not a copy, so a change a test makes to
        // trips is seen by later users of the month.
        month = [this] { return PairingMonth{&trips, nullptr, nullptr}; };
        printexport::installPairingHandOffs();
        // The code and city lists run in parallel: the same index holds BOS and Boston. The city
        // name choice depends on this pairing, and a code that is in neither list, such as XYZ, is
        // exported as it stands.
        prefsModule::myAirportCode = {QStringLiteral("BOS"), QStringLiteral("DEN"),
                                      QStringLiteral("ATL")};
        prefsModule::myCityName = {QStringLiteral("Boston"), QStringLiteral("Denver"),
                                   QStringLiteral("Atlanta")};
        // lineWindow() overwrites this static source, so a copy is kept for TearDown() to restore.
        savedLine = CalendarExportWindow::source(Kind::Line);
        // Reading the messages also takes them away, so whatever was said during setup does not
        // turn up in a test's first comparison.
        shownTexts();
    }
    void TearDown() override
    {
        // Left in place, the lambdas from lineWindow() would answer for the line window in later
        // tests too.
        CalendarExportWindow::source(Kind::Line) = savedLine;
        PairingWindowStyled::handOff() = {};
        PairingWindowStyled::prepareCalendars() = {};
        VelkGlobals::resetToInitialValues();
        prefsModule::resetToInitialValues();
        AppTest::TearDown();
    }

    PairingWindowStyled *showPairing(const QString &name,
                                     const std::optional<velk::Date> &start = std::nullopt)
    {
        // With no start date the window opens undated, and its iCal button then asks for a date
        // before it exports.
        PairingWindowStyled *w = PairingWindowStyled::showPairing(name, start, month);
        settle();
        return w;
    }

    // A list-box pairing window in front of the others, as the main
    // window's opener leaves it.
    PairingWindow *showListBox(const tripsfixture::Pairing &pairing,
                               const std::optional<velk::Date> &start = std::nullopt)
    {
        // The pairing is read directly rather than looked up in trips, so one that SetUp() did not
        // store, such as unpaidDayPairing(), can be shown as well.
        auto *w = new PairingWindow;
        w->displayPairing(read(pairing), start);
        application->windows().bringToFront(w);
        settle();
        return w;
    }

    // Exports through the open pairing export window; answers what the
    // pilot was told.
    QStringList exportNow()
    {
        CalendarExportWindow *exporter = CalendarExportWindow::openInstance(Kind::Pairing);
        // A missing window is answered with a text instead of a crash, so the caller's comparison
        // fails and prints the cause.
        if (!exporter)
            return {QStringLiteral("no export window")};
        exporter->Export()->click();
        settle();
        return shownTexts();
    }

    // The line window over a line of the given number and days.
    CalendarExportWindow *lineWindow(std::optional<int> line, const exportevents::Days &days)
    {
        // Both lambdas capture by value, so the source stays usable after the caller's arguments
        // are gone, as with the temporary days some tests pass. A line of std::nullopt stands for
        // no selected line.
        CalendarExportWindow::source(Kind::Line) = {[line] { return line; },
                                                    [days] { return days; }};
        return CalendarExportWindow::exportLineToiCal();
    }

    // Returns the settings group by reference from the live preferences tree, so a test sees what
    // an export has just stored there. The run's own copy of the choices is kept apart, in
    // prefsModule.
    velk::plistDict &settings(const char *name)
    {
        return application->prefs->root().child(QString::fromLatin1(name));
    }

    // Pairings by name; month points at this member, so it has to live as long as month is in use.
    velk::CaseInsensitiveDict<TripsRef> trips;
    PairingWindowStyled::MonthSource month;
    CalendarExportWindow::Source savedLine;
};

// Walks the whole path of an undated pairing: the iCal button opens the date prompt, a valid date
// goes to the window and opens the export window, and Export writes the file. The second round
// shows that the date and the city name choice are remembered and that days already in the
// calendar are not doubled.
TEST_F(CalendarExportTest, APairingWithoutStartDateIsDatedThenExportedWholeOnce)
{
    // Another pairing's window is open behind the one exported.
    PairingWindowStyled *other = showPairing(QStringLiteral("RX01"), velk::Date(2010, 3, 1));
    PairingWindowStyled *w = showPairing(QStringLiteral("A123"));
    ASSERT_TRUE(other && w);
    w->iCal()->click();
    enterStartDateWindow *prompt = enterStartDateWindow::openInstance();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Enter Start Date"));

    // Refused entries leave the prompt open.
    prompt->okPushButton()->click();
    // The shape is right but the day does not exist: February 2008 has 29 days. So this entry
    // reaches the second message, while the empty field before it got the first.
    prompt->startDateEditField()->setText(QStringLiteral("02/30/2008"));
    prompt->okPushButton()->click();
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("Please enter a date."),
                                         QStringLiteral("Invalid date format")}));
    ASSERT_EQ(enterStartDateWindow::openInstance(), prompt);

    // The last day of April makes the three days of the pairing cross into May.
    prompt->startDateEditField()->setText(QStringLiteral("04/30/2008"));
    prompt->okPushButton()->click();
    settle();
    EXPECT_FALSE(enterStartDateWindow::openInstance());
    // The date must land in the window that asked for it; the other pairing's window keeps its
    // own.
    EXPECT_EQ(w->pairingStartDate, velk::Date(2008, 4, 30));
    EXPECT_EQ(other->pairingStartDate, velk::Date(2010, 3, 1));

    CalendarExportWindow *exporter = CalendarExportWindow::openInstance(Kind::Pairing);
    ASSERT_TRUE(exporter);
    EXPECT_EQ(exporter->windowTitle(), QStringLiteral("Export Pairing to iCal"));
    EXPECT_EQ(exporter->PopupMenu1()->currentText(), QStringLiteral("Velk"));
    EXPECT_TRUE(exporter->airportCodeRadioButton()->isChecked());
    // The two radio buttons exclude each other, so checking this one also clears the airport code
    // choice, as the stored settings show at the end.
    exporter->cityNameRadioButton()->setChecked(true);
    exporter->Export()->click();
    settle();
    EXPECT_FALSE(CalendarExportWindow::openInstance(Kind::Pairing));
    const QStringList told = shownTexts();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first(), QStringLiteral("3 days were added to the calendar \"Velk\"."));

    // A second export of the same pairing replaces its days.
    w->iCal()->click();
    ASSERT_TRUE(CalendarExportWindow::openInstance(Kind::Pairing));
    // A new export window takes up the choice made in the one before it.
    EXPECT_TRUE(
        CalendarExportWindow::openInstance(Kind::Pairing)->cityNameRadioButton()->isChecked());
    CalendarExportWindow::openInstance(Kind::Pairing)->Export()->click();
    settle();

    const QList<icalread::Event> events = icalread::events(calendarPath(QStringLiteral("Velk")));
    // Two exports of three days leave three events, not six, because the second export replaces
    // the first.
    ASSERT_EQ(events.size(), 3);
    const QList<QDate> days{QDate(2008, 4, 30), QDate(2008, 5, 1), QDate(2008, 5, 2)};
    const QStringList cities{QStringLiteral("Boston"), QStringLiteral("Denver"),
                             QStringLiteral("Atlanta")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].start, days[i]);
        // An all-day event in iCalendar ends on the day after its last day, so the one on 30 April
        // has 1 May as its end.
        EXPECT_EQ(events[i].end, days[i].addDays(1));
        EXPECT_EQ(events[i].summary, cities[i]);
        // The window separates the lines of a description with carriage returns, which come back
        // from the file as newlines.
        EXPECT_EQ(events[i].description,
                  QString(w->iCalPairingDescription.value(i)).replace('\r', '\n'));
        // value(i) gives an empty text for a missing entry, so two empty descriptions would have
        // passed the comparison above.
        EXPECT_FALSE(events[i].description.isEmpty());
    }
    EXPECT_TRUE(events[1].description.contains(QStringLiteral("DEN")));

    EXPECT_TRUE(settings("exportPairingToiCal").GetBoolean(QStringLiteral("cityNameRadioButton")));
    EXPECT_FALSE(
        settings("exportPairingToiCal").GetBoolean(QStringLiteral("airportCodeRadioButton")));
    // The calendar is stored by its place in the popup; Velk is the first, so it is 0.
    EXPECT_EQ(settings("exportPairingToiCal").GetInteger(QStringLiteral("lastCalendarSelected")),
              0);
}

// The pairing window's iCal button makes the calendars folder as the line's
// export does: where a file stands at its name, the pilot hears which folder
// and why, no window opens and his file stays.
TEST_F(CalendarExportTest, TheICalButtonNamesACalendarsFolderThatCannotBeMade)
{
    const QString folder = QDir(velk::dataRoot()).filePath(QStringLiteral("Calendars"));
    // A plain file at this path makes it impossible to create the folder. SetUp() has removed any
    // folder of that name, so the file can be put there.
    velktest::writeFile(folder, "a file of the pilot's");
    PairingWindowStyled *w = showPairing(QStringLiteral("A123"), velk::Date(2010, 3, 1));
    ASSERT_TRUE(w);
    QTest::mouseClick(w->iCal(), Qt::LeftButton);
    settle();
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("There are no calendars to export to, and the folder \"") +
                          folder +
                          QStringLiteral("\" for them could not be made: Not a directory.")});
    // The pairing already has a start date, so the export window would have come next. Neither it
    // nor the prompt may open after the failure.
    EXPECT_FALSE(CalendarExportWindow::openInstance(Kind::Pairing));
    EXPECT_FALSE(enterStartDateWindow::openInstance());
    EXPECT_EQ(velktest::readFile(folder), QByteArray("a file of the pilot's"));
}

// The choices live in two places. Cancel copies them to the prefsModule variables, which last for
// the run, but leaves the stored preferences tree as it was; Export updates the tree as well.
TEST_F(CalendarExportTest, CancelKeepsTheChoiceForTheRunButNotInTheSettings)
{
    PairingWindowStyled *w = showPairing(QStringLiteral("A123"), velk::Date(2010, 1, 30));
    ASSERT_TRUE(w);
    // The names returned are not used. The call is made for its effect on the calendars folder
    // that SetUp() removed, before Work.ics is put into it.
    calendarstore::GetCalendarNames(velk::dataRoot());
    velktest::writeFile(calendarPath(QStringLiteral("Work")), QByteArray());
    w->iCal()->click();
    CalendarExportWindow *exporter = CalendarExportWindow::openInstance(Kind::Pairing);
    ASSERT_TRUE(exporter);
    // Velk at index 0 and Work at index 1, which is the one chosen below.
    EXPECT_EQ(exporter->PopupMenu1()->count(), 2);
    exporter->cityNameRadioButton()->setChecked(true);
    exporter->PopupMenu1()->setCurrentIndex(1);
    exporter->Cancel()->click();
    settle();
    EXPECT_TRUE(prefsModule::myPairingCityNameRadioButton);
    EXPECT_FALSE(prefsModule::myPairingAirportCodeRadioButton);
    EXPECT_EQ(prefsModule::myPairingLastCalendarSelected, 1);
    EXPECT_FALSE(settings("exportPairingToiCal").GetBoolean(QStringLiteral("cityNameRadioButton")));
    // The file was written empty, so any byte in it would mean that Cancel had exported something.
    EXPECT_EQ(velktest::readFile(calendarPath(QStringLiteral("Work"))), QByteArray());

    w->iCal()->click();
    exporter = CalendarExportWindow::openInstance(Kind::Pairing);
    ASSERT_TRUE(exporter);
    EXPECT_TRUE(exporter->cityNameRadioButton()->isChecked());
    EXPECT_EQ(exporter->PopupMenu1()->currentText(), QStringLiteral("Work"));
    exporter->close();
}

// Runs the same four days through both summary choices and checks the file, the stored settings
// and the run's variable after each.
TEST_F(CalendarExportTest, TheLineWindowExportsItsDaysAndKeepsItsSettings)
{
    // Three lists in step, one entry per day: station, date and description. The stations cover a
    // lower-case code, a code not in the airport list, an empty one and a plain one, and the dates
    // cross the end of a year.
    const exportevents::Days days{
        {QStringLiteral("bos"), QStringLiteral("XYZ"), QString(), QStringLiteral("ATL")},
        {velk::Date(2009, 12, 30), velk::Date(2009, 12, 31), velk::Date(2010, 1, 1),
         velk::Date(2010, 1, 2)},
        {QStringLiteral("day one\rsecond line"), QStringLiteral("day two"), QString(),
         QStringLiteral("day four")}};
    // With codes the station is written untouched, so "bos" stays lower case. With cities it is
    // looked up without regard to case, giving Boston; XYZ is not in the list and the empty
    // station has nothing to look up, so both stay as they are.
    const struct
    {
        const char *name;
        bool cityNames;
        QStringList summaries;
    } cases[] = {
        {"codes", false, {"bos", "XYZ", "", "ATL"}},
        {"cities", true, {"Boston", "XYZ", "", "Atlanta"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case without a calendar, so the four events counted below come from this
        // case and not from the one before.
        QDir(calendarstore::calendarsFolder(velk::dataRoot())).removeRecursively();
        CalendarExportWindow *w = lineWindow(42, days);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Export Line 42 to iCal"));
        (c.cityNames ? w->cityNameRadioButton() : w->airportCodeRadioButton())->setChecked(true);
        w->Export()->click();
        settle();
        EXPECT_FALSE(CalendarExportWindow::openInstance(Kind::Line));
        EXPECT_EQ(shownTexts(),
                  QStringList{QStringLiteral("4 days were added to the calendar \"Velk\".")});
        const QList<icalread::Event> events =
            icalread::events(calendarPath(QStringLiteral("Velk")));
        ASSERT_EQ(events.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(events[i].start, days.dates[i].date());
            EXPECT_EQ(events[i].end, days.dates[i].date().addDays(1));
            EXPECT_EQ(events[i].summary, c.summaries[i]);
        }
        EXPECT_EQ(events[0].description, QStringLiteral("day one\nsecond line"));
        // The event of 31 December 2009 ends on the first day of the next year.
        EXPECT_EQ(events[1].end, QDate(2010, 1, 1));
        EXPECT_EQ(settings("exportLineToiCal").GetBoolean(QStringLiteral("cityNameRadioButton")),
                  c.cityNames);
        EXPECT_EQ(prefsModule::myLineCityNameRadioButton, c.cityNames);
    }
}

// Return and the keypad's Enter press Export, the window's default button,
// wherever the focus is in the window; Escape stays Cancel.
TEST_F(CalendarExportTest, ReturnExportsWhereverTheFocusIs)
{
    const exportevents::Days days{{QStringLiteral("BOS"), QStringLiteral("DEN")},
                                  {velk::Date(2010, 1, 5), velk::Date(2010, 1, 6)},
                                  {QString(), QString()}};
    // The focus column holds the object name of the widget that gets the key. Escape is the one
    // row that must export nothing.
    const struct
    {
        const char *focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool exports;
    } cases[] = {
        {"PopupMenu1", Qt::Key_Return, Qt::NoModifier, true},
        {"cityNameRadioButton", Qt::Key_Return, Qt::NoModifier, true},
        {"airportCodeRadioButton", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Export", Qt::Key_Return, Qt::NoModifier, true},
        {"PopupMenu1", Qt::Key_Escape, Qt::NoModifier, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.focus);
        SCOPED_TRACE(c.key);
        // Without this the Escape row would find the two events exported by the row before it.
        QDir(calendarstore::calendarsFolder(velk::dataRoot())).removeRecursively();
        CalendarExportWindow *w = lineWindow(42, days);
        application->windows().bringToFront(w);
        // Focus and default button handling depend on the window being active, so the key must not
        // be sent earlier.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        auto *focus = w->findChild<QWidget *>(QString::fromLatin1(c.focus));
        ASSERT_NE(focus, nullptr);
        focus->setFocus();
        ASSERT_EQ(w->focusWidget(), focus);
        EXPECT_TRUE(w->Export()->isDefault());
        // The key goes to the focused widget, not to the window, so the popup or radio button sees
        // it first. If one of them kept the key for itself, Export would not be pressed and the
        // row would fail.
        QTest::keyClick(w->focusWidget(), c.key, c.modifiers);
        settle();
        EXPECT_FALSE(CalendarExportWindow::openInstance(Kind::Line));
        EXPECT_EQ(shownTexts(),
                  c.exports
                      ? QStringList{QStringLiteral("2 days were added to the calendar \"Velk\".")}
                      : QStringList());
        EXPECT_EQ(icalread::events(calendarPath(QStringLiteral("Velk"))).size(), c.exports ? 2 : 0);
    }
}

// Open in Your Calendar hands the calendar file to the desktop's opener;
// where no program takes it, the pilot is told which file it is, to import
// it himself.
TEST_F(CalendarExportTest, OpenInYourCalendarNamesTheFileWhereNoProgramTakesIt)
{
    QStringList opened;
    // Stands in for the desktop: it notes the file it was given and reports failure at once, as if
    // no program took it.
    application->showURL = [&opened](const QUrl &url, const std::function<void()> &couldNot) {
        opened.append(url.toLocalFile());
        couldNot();
    };
    CalendarExportWindow *w =
        lineWindow(42, {{QStringLiteral("BOS")}, {velk::Date(2010, 3, 2)}, {QString()}});
    // Has to be set before the click, because the message it answers is shown while Export runs.
    // Answer 1 is the one that leads on to the opener.
    velk::Messages::setNextAnswer(1);
    w->Export()->click();
    settle();
    const QString file = calendarPath(QStringLiteral("Velk"));
    EXPECT_EQ(opened, QStringList{file});
    // Takes the whole messages instead of just their texts, since the path is in the detail of the
    // second one.
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 2);
    // A single day takes the singular wording; the other tests see "days were".
    EXPECT_EQ(shown[0].text, QStringLiteral("1 day was added to the calendar \"Velk\"."));
    EXPECT_EQ(shown[1].text, QStringLiteral("Velk could not open the calendar file."));
    EXPECT_EQ(shown[1].detail, file);
}

// Three stops at different depths: no line closes the window, no calendar leaves it open, and a
// damaged file is found when the export comes to use it.
TEST_F(CalendarExportTest, TheLineWindowsChecksStopTheExport)
{
    const exportevents::Days days{{QStringLiteral("BOS")}, {velk::Date(2010, 1, 5)}, {QString()}};
    // No selected line: told, closed, nothing written.
    CalendarExportWindow *w = lineWindow(std::nullopt, days);
    // Without a line the title has no number to show.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Export to iCal"));
    w->Export()->click();
    settle();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral(
                                "You must select a hard line or reserve line to export.")});
    EXPECT_FALSE(CalendarExportWindow::openInstance(Kind::Line));
    EXPECT_TRUE(icalread::events(calendarPath(QStringLiteral("Velk"))).isEmpty());

    // A calendar row without a name: told, the window stays, settings kept.
    w = lineWindow(7, days);
    // Index -1 leaves the popup with nothing selected.
    w->PopupMenu1()->setCurrentIndex(-1);
    w->Export()->click();
    settle();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("You must select a calendar.")});
    EXPECT_EQ(CalendarExportWindow::openInstance(Kind::Line), w);
    // The -1 is stored although nothing was exported, so the settings are saved before the
    // calendar is checked.
    EXPECT_EQ(settings("exportLineToiCal").GetInteger(QStringLiteral("lastCalendarSelected")), -1);
    w->close();

    // A damaged calendar: told, and the file stays as it was.
    const QByteArray damaged("BEGIN:VCALENDAR\r\nnonsense\r\n");
    velktest::writeFile(calendarPath(QStringLiteral("Velk")), damaged);
    w = lineWindow(7, days);
    w->Export()->click();
    settle();
    const QStringList told = shownTexts();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("left as it is")))
        << told.first().toStdString();
    // Comparing every byte shows that the file was neither repaired nor partly rewritten.
    EXPECT_EQ(velktest::readFile(calendarPath(QStringLiteral("Velk"))), damaged);
}

TEST_F(CalendarExportTest, WindowsKeepTheirSizeAndTheirTextsFit)
{
    // Both windows are made before the loop body first runs, so the two kinds are open side by
    // side. The empty days do not matter, as nothing is exported here.
    for (CalendarExportWindow *w :
         {lineWindow(123, {}), CalendarExportWindow::exportPairingToiCal()}) {
        w->show();
        EXPECT_EQ(w->size(), CalendarExportWindow::kDesignSize);
        EXPECT_EQ(velktest::textFaults(w), QStringList());
        velktest::savePicture(w->grab(), QStringLiteral("velk-%1").arg(w->objectName()));
        w->close();
    }
    // instance() makes the prompt when there is none, while openInstance() would just answer null
    // here.
    enterStartDateWindow *prompt = enterStartDateWindow::instance();
    prompt->show();
    EXPECT_EQ(prompt->size(), enterStartDateWindow::kDesignSize);
    EXPECT_EQ(velktest::textFaults(prompt), QStringList());
    velktest::savePicture(prompt->grab(), QStringLiteral("velk-enterStartDateWindow"));
    prompt->close();
}

// A list-box pairing window exports on its own: no grid window is open.
TEST_F(CalendarExportTest, AListBoxWindowExportsItsPaidDays)
{
    // Dated 30 January, the three-day pairing ends on 1 February, so the export crosses a month
    // end.
    PairingWindow *w = showListBox(monthEndPairing(), velk::Date(2010, 1, 30));
    ASSERT_TRUE(w->exportToical()->isEnabled());
    w->exportToical()->click();
    EXPECT_FALSE(enterStartDateWindow::openInstance());
    // The button records the number of the pairing being exported in a global before Export is
    // pressed.
    EXPECT_EQ(VelkGlobals::exportiCalPairingNumber, QStringLiteral("A123"));
    EXPECT_EQ(exportNow(),
              QStringList{QStringLiteral("3 days were added to the calendar \"Velk\".")});

    const QList<icalread::Event> events = icalread::events(calendarPath(QStringLiteral("Velk")));
    ASSERT_EQ(events.size(), 3);
    const QList<QDate> days{QDate(2010, 1, 30), QDate(2010, 1, 31), QDate(2010, 2, 1)};
    const QStringList stations{QStringLiteral("BOS"), QStringLiteral("DEN"), QStringLiteral("ATL")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].start, days[i]);
        EXPECT_EQ(events[i].end, days[i].addDays(1));
        EXPECT_TRUE(events[i].startIsDate);
        EXPECT_EQ(events[i].summary, stations[i]);
        // Exports from the list-box window carry no description, unlike those from the grid
        // window.
        EXPECT_TRUE(events[i].description.isEmpty());
    }
    EXPECT_TRUE(
        settings("exportPairingToiCal").GetBoolean(QStringLiteral("airportCodeRadioButton")));
}

// Without a start date the list-box window asks for one. The date goes to
// the window of the pairing being exported, though windows of another
// pairing of both kinds stand in front of it and behind it, and a grid
// window of the same pairing stands behind it.
TEST_F(CalendarExportTest, AListBoxWindowsStartDateReachesItThroughThePrompt)
{
    // The opening order sets the stack, from back to front: grid A123, grid RX01, list-box A123,
    // and the unpaid day pairing on top.
    PairingWindowStyled *sameBehind = showPairing(QStringLiteral("A123"));
    PairingWindowStyled *otherBehind = showPairing(QStringLiteral("RX01"));
    PairingWindow *w = showListBox(monthEndPairing());
    PairingWindow *otherInFront = showListBox(unpaidDayPairing());
    ASSERT_TRUE(sameBehind && otherBehind);
    ASSERT_EQ(application->windows().frontWindow(), otherInFront);

    // click() presses the button without raising its window, so the window that exports is still
    // not the front one when the prompt opens.
    w->exportToical()->click();
    EXPECT_FALSE(CalendarExportWindow::openInstance(Kind::Pairing));
    enterStartDateWindow *prompt = enterStartDateWindow::openInstance();
    ASSERT_TRUE(prompt);
    // No event data is made up before the date is known; once it arrives, the window holds three
    // event dates.
    EXPECT_TRUE(w->iCalPairingSummary.isEmpty());
    // Starting on 30 December 2010, the third day is 1 January 2011.
    prompt->startDateEditField()->setText(QStringLiteral("12/30/2010"));
    prompt->okPushButton()->click();
    settle();
    EXPECT_FALSE(enterStartDateWindow::openInstance());
    EXPECT_EQ(w->pairingStartDate, velk::Date(2010, 12, 30));
    // Choosing the window by pairing alone could have dated this one, as it shows A123 too.
    EXPECT_FALSE(sameBehind->pairingStartDate.has_value());
    EXPECT_FALSE(otherBehind->pairingStartDate.has_value());
    EXPECT_FALSE(otherInFront->pairingStartDate.has_value());
    EXPECT_EQ(w->iCalPairingEventDate.size(), 3);

    EXPECT_EQ(exportNow(),
              QStringList{QStringLiteral("3 days were added to the calendar \"Velk\".")});
    const QList<icalread::Event> events = icalread::events(calendarPath(QStringLiteral("Velk")));
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].start, QDate(2010, 12, 30));
    EXPECT_EQ(events[2].start, QDate(2011, 1, 1));
    EXPECT_EQ(events[2].summary, QStringLiteral("ATL"));

    // The window keeps its date: the next export goes straight on.
    w->exportToical()->click();
    EXPECT_FALSE(enterStartDateWindow::openInstance());
    ASSERT_TRUE(CalendarExportWindow::openInstance(Kind::Pairing));
    CalendarExportWindow::openInstance(Kind::Pairing)->Cancel()->click();
    settle();
}

// The pilot clicks anywhere into the prompt's empty date field and types the
// date's digits: they fill the field from its first place, and Return
// dates the window.
TEST_F(CalendarExportTest, TheStartDateIsTypedWhereverThePilotClicksIntoTheField)
{
    PairingWindow *w = showListBox(monthEndPairing());
    w->exportToical()->click();
    enterStartDateWindow *prompt = enterStartDateWindow::openInstance();
    ASSERT_TRUE(prompt);
    prompt->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prompt));
    QLineEdit *field = prompt->startDateEditField();
    // Clicks at nine tenths of the field's width, near its right end. A cursor left there would
    // put the first digit in a late place instead of the month's first.
    QTest::mouseClick(field, Qt::LeftButton, {},
                      QPoint(field->width() * 9 / 10, field->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), field);
    // Only the eight digits are typed; the field supplies the two slashes.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12302010"));
    EXPECT_EQ(field->text(), QStringLiteral("12/30/2010"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(enterStartDateWindow::openInstance());
    EXPECT_EQ(w->pairingStartDate, velk::Date(2010, 12, 30));
    ASSERT_TRUE(CalendarExportWindow::openInstance(Kind::Pairing));
    CalendarExportWindow::openInstance(Kind::Pairing)->Cancel()->click();
    settle();
}

// The list-box window closed while the export window is open: the pilot is
// told and nothing is written.
TEST_F(CalendarExportTest, AListBoxWindowClosedBeforeExportExportsNothing)
{
    PairingWindow *w = showListBox(reservePairing(), velk::Date(2010, 3, 1));
    w->exportToical()->click();
    ASSERT_TRUE(CalendarExportWindow::openInstance(Kind::Pairing));
    // The settle() that follows carries out any deletion the close asked for, so Export is pressed
    // after the pairing window is really gone.
    w->close();
    settle();
    EXPECT_EQ(exportNow(), QStringList{QStringLiteral("The pairing RX01 is no longer open, so "
                                                      "nothing was exported.")});
    EXPECT_TRUE(icalread::events(calendarPath(QStringLiteral("Velk"))).isEmpty());
}
