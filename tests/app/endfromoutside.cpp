// A Velk that runs as the program runs (its requests to end from outside and
// all) on the profile its environment names, and does one piece of work in
// which a shutdown may find it.
//
//   endfromoutside <work> [<answer>]
//
// <work>: "start" (nothing more: a question of the start-up waits for the
// pilot in a real message box), "edit" (the open month's last line moved
// to the top, nothing more), "newbid" and "submitbid" (the open month's
// last line moved to the top, then New Bid or Submit Bid, the user ID and
// password typed and OK or Submit clicked: the connection logs on to the web
// bid service the settings name), "hotel" (the same move, then Download
// Hotel Data; the unpacking of the download is held until its window hides,
// as its Cancel hides it, a minute at most), "update" (the same move, then
// Check for Updates, Download and Install, the unpacking held the same
// way), "stuckhotel" (the same as "hotel", the
// unpacking held five minutes whatever happens: a disk that stopped
// answering), "quit" (File > Quit, nothing changed), "editquit" (the
// same move, then File > Quit), "editsettings" (the same move, then
// Sort > Clear Points, a change of the settings) and "openbid" (the same
// move, then File > Open Bid, the domicile of the month on screen selected,
// another month it offers chosen and OK clicked; then it prints "title <the
// main window's title>"), "submitbidquit" (the same as "submitbid", then,
// once the service's answer was told, File > Quit) and "prefsquit" (Edit >
// Preferences, a first name typed into its first field, Save clicked, then
// File > Quit) and "prefs" (the same without Quit).
// A question is answered as the pilot answers it in the real message box:
// <answer> "Return" or "Escape" pressed, or the caption of the button to
// click (a few captions, each followed by "|": the first of them that the
// box shows); without one it waits for him.
// Where the environment's ENDFROMOUTSIDE_GO names a file, the work begins
// only once that file is there (meanwhile the window is on screen).
// It prints "started" once the first window is open, "asked <text>" for
// each question shown and "detail <line>" for each line of its detail,
// "moved <index>" with the line's index once it is at the top, "unpacking"
// while an unpacking is held, "cleared" once Clear Points was answered, and
// "stayed" when a Quit left Velk running.
// Once the first window is open, each line on its standard input names a
// menu item ("FileSave", "FileQuit", "HelpVelkwebsite"), chosen as the pilot
// chooses it, or one of the test's own actions: "!burst" (a burst of a few
// hundred timer events a second for two seconds; it prints "burst begun"
// once it runs and "burst over" after it), "!exportline" (the first line
// selected and File > Export Line to iCal chosen; it prints "window" once
// that window is up), "!export" (Export clicked in that window),
// "!citynames" (City Names clicked in that window, then Export),
// "!edit" (the last line moved to the top), "!editsave" (the same and
// File > Save chosen in one pass of the event loop) and "!key <keys>" (the
// keys, as the menu bar writes them: "Cmd+Q", pressed in the focused
// widget of the window in front); it prints "chose <item>" first.
// It ends as the program ends, but for the last window closed, which ends
// nothing. The environment's ENDFROMOUTSIDE_WINDOW_BOUND_MS, when set, is
// how long the window's thread may do nothing while a request to end waits
// for it. It runs offscreen unless the environment names another platform.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/app.h"
#include "app/desktopsession.h"
#include "app/endrequests.h"
#include "app/menubar1.h"
#include "app/profileowner.h"
#include "app/programrun.h"
#include "app/windowlist.h"
#include "disk/diskevents.h"
#include "downloads/hotelprogress.h"
#include "downloads/updateprogress.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "model/packagenames.h"
#include "packages/openexistingbid.h"
#include "prefswindow/prefswindow.h"
#include "printexport/calendarexportwindow.h"
#include "settings/zipextract.h"
#include "webbid/connectwindow.h"
#include "webbid/newbid.h"
#include "webbid/submitbids.h"
#include "widgets/messagebox.h"
#include "widgets/messages.h"

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

// The file whose presence starts the work (ENDFROMOUTSIDE_GO); empty for
// none.
QString s_go;

// How many questions were shown so far.
int s_asked = 0;

// The held unpacking goes on once the download's window has hidden.
std::mutex s_mutex;
std::condition_variable s_hidden;
bool s_windowHidden = false;
bool s_stuck = false;

class HideWatch final : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide &&
            (qobject_cast<hotelProgress *>(watched) || qobject_cast<updateProgress *>(watched))) {
            const std::lock_guard lock(s_mutex);
            s_windowHidden = true;
            s_hidden.notify_all();
        }
        return false;
    }
};

// Each unpacking, once ended on its worker, waits there.
class HeldUnpackings final : public velk::DiskEvents
{
public:
    void extractionEnded() override
    {
        say(QStringLiteral("unpacking"));
        std::unique_lock lock(s_mutex);
        if (s_stuck)
            s_hidden.wait_for(lock, std::chrono::minutes(5), [] { return false; });
        else
            s_hidden.wait_for(lock, std::chrono::minutes(1), [] { return s_windowHidden; });
    }
};

void holdUnpackings()
{
    static HeldUnpackings held;
    static const velk::DiskEvents::Scope scope(held);
}

// The last line of the open month to the top of the bid order.
bool moveLastLineToTop(app &application)
{
    MainWindow *main = MainWindow::openInstance();
    if (!main || main->ListBox1->ListCount() < 2)
        return false;
    const int last = main->ListBox1->ListCount() - 1;
    const qint32 index = main->ListBox1->RowTag(last);
    main->ListBox1->setListIndex(last);
    application.dispatch(QStringLiteral("LinesMoveToTop"));
    if (main->ListBox1->RowTag(0) != index)
        return false;
    say(QStringLiteral("moved %1").arg(index));
    return true;
}

// Answers the message box once it is up: the key pressed in it, or its
// button of that caption clicked (where `answer` lists a few, each followed
// by "|", the first of them that the box shows).
void answerWhenShown(const QString &answer)
{
    QTimer::singleShot(20, [answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            answerWhenShown(answer);
            return;
        }
        if (answer.contains(u'|')) {
            for (const QString &caption : answer.split(u'|', Qt::SkipEmptyParts)) {
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == caption) {
                        button->click();
                        return;
                    }
                }
            }
            return;
        }
        if (answer == QLatin1String("Return") || answer == QLatin1String("Escape")) {
            const int key = answer == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape;
            QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(focus, &press);
            QApplication::sendEvent(focus, &release);
            return;
        }
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == answer)
                button->click();
        }
    });
}

// In the shown Open Bid dialog, the domicile of the month on screen, another
// month it offers, and OK.
bool openAnotherMonth(MainWindow *main)
{
    OpenExistingBid *dialog = OpenExistingBid::openInstance();
    if (!main || !dialog || !dialog->isVisible())
        return false;
    const QList<QListWidgetItem *> rows = dialog->ListBox1()->findItems(
        PackageNames::domicileOf(main->folderName), Qt::MatchFixedString);
    if (rows.isEmpty())
        return false;
    dialog->ListBox1()->setCurrentItem(rows.first());
    const int onScreen = PackageNames::monthFromFolder(main->folderName);
    for (int month = 1; month <= 12; ++month) {
        if (month != onScreen && dialog->month(month)->isEnabled()) {
            dialog->month(month)->click();
            dialog->OK()->click();
            say(QStringLiteral("title ") + main->windowTitle());
            return true;
        }
    }
    return false;
}

// In the shown Preferences window, on its first tab, a first name typed
// into its field, and Save.
bool changeFirstName()
{
    prefsWindow *window = prefsWindow::openInstance();
    if (!window || !window->isVisible())
        return false;
    QTabBar *tabs = window->prefsTabPanel()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QLineEdit *field = window->FirstNameField();
    if (!field->isVisible())
        return false;
    QTest::mouseClick(field, Qt::LeftButton);
    if (QApplication::focusWidget() != field)
        return false;
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ann"));
    const QString typed = field->text();
    QTest::mouseClick(window->SaveButtonG(), Qt::LeftButton);
    say(QStringLiteral("saved ") + typed);
    return true;
}

// Types the credentials into a shown dialog and clicks its OK.
bool logOnIn(QWidget *dialog, QLineEdit *userID, QLineEdit *password, QPushButton *ok)
{
    if (!dialog || !dialog->isVisible())
        return false;
    userID->setText(QStringLiteral("e123456"));
    password->setText(QStringLiteral("secret"));
    ok->click();
    return true;
}

// The steps of the work, taken one at a time from a timer that also runs
// in the waits the work enters.
class Work final : public QObject
{
public:
    Work(app &application, QString work) : m_app(application), m_work(std::move(work))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
        m_timer.start(10);
    }

private:
    void step()
    {
        if (m_busy)
            return;
        if (m_step == 0 && !s_go.isEmpty() && !QFileInfo::exists(s_go))
            return;
        m_busy = true;
        if (m_step == 0 && m_work == QLatin1String("quit")) {
            m_timer.stop();
            quit();
        } else if (m_step == 0 && m_work.startsWith(QLatin1String("prefs"))) {
            ++m_step;
            m_app.dispatch(QStringLiteral("EditPreferences"));
        } else if (m_step == 1 && m_work.startsWith(QLatin1String("prefs"))) {
            if (changeFirstName()) {
                ++m_step;
                if (m_work == QLatin1String("prefs"))
                    m_timer.stop();
            }
        } else if (m_step == 2 && m_work == QLatin1String("prefsquit")) {
            // Once the window closed and what it asked was answered.
            if (!QApplication::activeModalWidget()) {
                m_timer.stop();
                quit();
            }
        } else if (m_step == 0) {
            if (!moveLastLineToTop(m_app)) {
                say(QStringLiteral("no month to edit"));
                m_timer.stop();
            } else {
                ++m_step;
                if (m_work == QLatin1String("newbid"))
                    m_app.dispatch(QStringLiteral("FileNewBid"));
                else if (m_work.startsWith(QLatin1String("submitbid")))
                    m_app.dispatch(QStringLiteral("FileSubmitBid"));
                else if (m_work.endsWith(QLatin1String("hotel")))
                    m_app.dispatch(QStringLiteral("FileDownloadHotel"));
                else if (m_work == QLatin1String("update"))
                    m_app.dispatch(QStringLiteral("helpCheckForUpdates"));
                else if (m_work == QLatin1String("openbid"))
                    m_app.dispatch(QStringLiteral("FileOpenBid"));
                else if (m_work == QLatin1String("editquit")) {
                    m_timer.stop();
                    quit();
                } else if (m_work == QLatin1String("editsettings")) {
                    m_timer.stop();
                    m_app.dispatch(QStringLiteral("SortClearPoints"));
                    say(QStringLiteral("cleared"));
                }
            }
        } else if (m_step == 1) {
            bool done = true;
            if (m_work == QLatin1String("newbid")) {
                newBid *dialog = newBid::openInstance();
                done = dialog && logOnIn(dialog, dialog->userIDEditField(),
                                         dialog->passwordEditField(), dialog->OK());
            } else if (m_work.startsWith(QLatin1String("submitbid"))) {
                if (submitBidsCapt *capt = submitBidsCapt::openInstance())
                    done = logOnIn(capt, capt->EditField1(), capt->EditField2(), capt->submit());
                else if (submitBidsFO *fo = submitBidsFO::openInstance())
                    done = logOnIn(fo, fo->EditField1(), fo->EditField2(), fo->submit());
                else
                    done = false;
            } else if (m_work == QLatin1String("update")) {
                done = clickWhenShown(&updateProgress::downloadPushbutton);
            } else if (m_work == QLatin1String("openbid")) {
                done = openAnotherMonth(MainWindow::openInstance());
            }
            if (done) {
                ++m_step;
                if (m_work != QLatin1String("update") && m_work != QLatin1String("submitbidquit"))
                    m_timer.stop();
            }
        } else if (m_step == 2 && m_work == QLatin1String("submitbidquit")) {
            // Every way of a submission ends in a message; once it was
            // answered and the connection's window is gone, Quit.
            const connectWindow *connection = connectWindow::openInstance();
            if (s_asked > 0 && !QApplication::activeModalWidget() &&
                (!connection || !connection->isVisible())) {
                m_timer.stop();
                quit();
            }
        } else if (m_step == 2) {
            if (clickWhenShown(&updateProgress::installButton)) {
                ++m_step;
                m_timer.stop();
            }
        }
        m_busy = false;
    }

    // File > Quit; Velk ends unless a window stays.
    void quit()
    {
        m_app.dispatch(QStringLiteral("FileQuit"));
        if (MainWindow *main = MainWindow::openInstance(); main && main->isVisible())
            say(QStringLiteral("stayed"));
    }

    // Clicks the update window's button once it is shown.
    static bool clickWhenShown(QPushButton *updateProgress::*button)
    {
        if (!updateProgress::exists())
            return false;
        updateProgress *window = updateProgress::instance();
        if (!window->isVisible() || !(window->*button)->isVisible())
            return false;
        (window->*button)->click();
        return true;
    }

    app &m_app;
    QString m_work;
    QTimer m_timer;
    int m_step = 0;
    bool m_busy = false;
};

// The menu items named on standard input, a line each, chosen in turn.
class ChosenItems final : public QObject
{
public:
    explicit ChosenItems(app &application)
        : m_app(application), m_notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { take(); });
    }

private:
    void take()
    {
        char bytes[256];
        const ssize_t length = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (length <= 0) {
            m_notifier.setEnabled(false);
            return;
        }
        m_pending.append(bytes, length);
        for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0;) {
            const QString item = QString::fromUtf8(m_pending.left(end)).trimmed();
            m_pending.remove(0, end + 1);
            say(QStringLiteral("chose ") + item);
            if (item.startsWith(u'!'))
                act(item.mid(1));
            else
                m_app.dispatch(item);
        }
    }

    // The test's own actions on the open month, named with a "!".
    void act(const QString &action)
    {
        MainWindow *main = MainWindow::openInstance();
        if (action == QLatin1String("burst")) {
            // A burst of timer events, as a clock, a progress or an
            // animation makes: a few hundred a second for a while.
            auto *burst = new QTimer(this);
            auto *count = new int(0);
            connect(burst, &QTimer::timeout, this, [burst, count] {
                if (++*count == 50)
                    say(QStringLiteral("burst begun"));
                if (*count < 1000)
                    return;
                burst->stop();
                burst->deleteLater();
                delete count;
                say(QStringLiteral("burst over"));
            });
            burst->start(2);
        } else if (action == QLatin1String("exportline") && main) {
            // The first line selected, then File > Export Line to iCal.
            main->ListBox1->setListIndex(0);
            m_app.dispatch(QStringLiteral("FileExporttoICal"));
            if (CalendarExportWindow *window = CalendarExportWindow::exportLineToiCal();
                window && window->isVisible())
                say(QStringLiteral("window"));
        } else if (action == QLatin1String("export") || action == QLatin1String("citynames")) {
            // Export clicked in the line's iCal window, City Names first.
            if (CalendarExportWindow *window = CalendarExportWindow::exportLineToiCal();
                window && window->isVisible()) {
                if (action == QLatin1String("citynames"))
                    QTest::mouseClick(window->cityNameRadioButton(), Qt::LeftButton);
                QTest::mouseClick(window->Export(), Qt::LeftButton);
            }
        } else if (action == QLatin1String("edit")) {
            moveLastLineToTop(m_app);
        } else if (action.startsWith(QLatin1String("key "))) {
            // The window in front is the pilot's: it has the keyboard.
            QWidget *front = m_app.windows().frontWindow();
            if (front && !front->isActiveWindow()) {
                front->activateWindow();
                if (!QTest::qWaitForWindowActive(front))
                    say(QStringLiteral("not active"));
            }
            QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : front;
            if (focus)
                QTest::keySequence(focus, MenuBar1::keySequence(action.mid(4)));
            else
                say(QStringLiteral("no window"));
        } else if (action == QLatin1String("editsave")) {
            // An edit and its save in one pass of the event loop.
            if (moveLastLineToTop(m_app))
                m_app.dispatch(QStringLiteral("FileSave"));
        }
    }

    app &m_app;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};

} // namespace

int main(int argc, char **argv)
{
    EndRequests::holdSignals();
    // Its own settings are read first: as root on the pilot's profile, the
    // program's environment becomes his.
    s_go = qEnvironmentVariable("ENDFROMOUTSIDE_GO");
    bool bounded = false;
    const int bound = qEnvironmentVariableIntValue("ENDFROMOUTSIDE_WINDOW_BOUND_MS", &bounded);
    const uid_t startedAs = ::getuid();
    velk::workAsProfileOwner();
    velk::readyDesktopSession(startedAs);
    if (argc != 2 && argc != 3)
        return 2;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velk"));
    const QString work = QString::fromLocal8Bit(argv[1]);
    const QString answer = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    velk::Messages::setPresenter([answer](const velk::Message &message) {
        ++s_asked;
        say(QStringLiteral("asked ") + message.text);
        if (!message.detail.isEmpty()) {
            for (const QString &line : message.detail.split(u'\n'))
                say(QStringLiteral("detail ") + line);
        }
        if (!answer.isEmpty())
            answerWhenShown(answer);
        return velk::showMessageBox(message);
    });
    // An end must come from the request itself: that the last window
    // happens to close ends nothing here, whatever order the windows close
    // in.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    HideWatch watch;
    qtApplication.installEventFilter(&watch);
    s_stuck = work == QLatin1String("stuckhotel");
    if (bounded)
        EndRequests::setWindowBound(std::chrono::milliseconds(bound));
    // Only the downloads' unpackings are held, not New Bid's.
    if (work.endsWith(QLatin1String("hotel")) || work == QLatin1String("update"))
        holdUnpackings();
    std::unique_ptr<Work> steps;
    std::unique_ptr<ChosenItems> chosen;
    return runVelk([&](app &application) {
        say(QStringLiteral("started"));
        chosen = std::make_unique<ChosenItems>(application);
        if (work != QLatin1String("start"))
            steps = std::make_unique<Work>(application, work);
    });
}
