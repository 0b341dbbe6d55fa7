// Velk asked to end from outside: a shutdown, a logout, a closed terminal or
// Ctrl+C end it as File > Quit does, with the pilot's work on disk.
// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <optional>
#include <signal.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include "app/endrequests.h"
#include "appfixture.h"
#include "demoprofile.h"
#include "disk/files.h"
#include "linelist/brixlistbox.h"
#include "linelisttestsupport.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "model/sortorderfile.h"
#include "monthfixture.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "processprofile.h"
#include "sortprefs/sortprefs.h"
#include "widgets/messages.h"

namespace {

// The line numbers of a bid order of AllLines indices.
QList<int> lineNumbers(const QList<qint32> &order, const QList<int> &numberOfIndex)
{
    QList<int> numbers;
    for (const qint32 index : order)
        numbers.append(numberOfIndex.value(index, -1));
    return numbers;
}

QStringList sortKeysIn(const QString &settings)
{
    velk::plist onDisk(settings);
    QStringList keys;
    onDisk.root()
        .child(QStringLiteral("sortParameters"))
        .GetList(QStringLiteral("sortSort"), keys, 0);
    return keys;
}

// Sends a request to end to this process, as the system gives a signal sent
// to it: to the thread that takes them (the test process does not hold the
// signals in every thread, as a Velk does from its first line).
void request(int signal)
{
    ::syscall(SYS_tgkill, ::getpid(), EndRequests::takingThread(), signal);
}

// Sends a request when the window is asked to close: a second request that
// comes while Velk ends.
class SignalOnClose : public QObject
{
public:
    explicit SignalOnClose(int signal) : m_signal(signal) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            request(m_signal);
        return false;
    }

private:
    int m_signal;
};

class EndRequestsTest : public AppTest
{
protected:
    // Opens a month of six lines; the pilot ranks by pay in Sort Prefs and
    // saves, then moves the line of the fourth row to the top. Neither is on
    // disk yet.
    void editMonth()
    {
        const PackageGen::Package package = writeMonth(3, 6);
        {
            velk::plist document(settingsFile());
            document.root().SetString(QStringLiteral("lastBidFileOpened"), package.packageId);
            document.Save();
        }
        application->Event_Open();
        main = MainWindow::openInstance();
        ASSERT_NE(main, nullptr);
        main->show();
        for (const auto &line : main->month().AllLines)
            numberOfIndex.append(line->myLineNumber);
        ASSERT_EQ(numberOfIndex, QList<int>({1, 2, 3, 4, 5, 6}));

        QTest::mouseClick(main->sortPrefsBevelButton, Qt::LeftButton);
        sortPrefs *prefs = sortPrefs::openInstance();
        ASSERT_NE(prefs, nullptr);
        auto *offered = prefs->control<BrixListbox>(QStringLiteral("sortList"));
        int payRow = -1;
        for (int row = 0; row < offered->ListCount(); ++row) {
            if (offered->Cell(row, 0) == QLatin1String("Pay"))
                payRow = row;
        }
        ASSERT_GE(payRow, 0);
        const QPoint onPay = offered->rowRect(payRow).center();
        QTest::mouseClick(offered->viewport(), Qt::LeftButton, {}, onPay);
        QTest::mouseDClick(offered->viewport(), Qt::LeftButton, {}, onPay);
        QTest::mouseClick(prefs->control<QPushButton>(QStringLiteral("SaveButtonS")),
                          Qt::LeftButton);
        ASSERT_EQ(sortPrefs::openInstance(), nullptr);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        const QList<int> ranked = shownOrder();
        velktest::ListDriver(*main->ListBox1).click(3);
        main->ListBox1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
        edited = {ranked[3], ranked[0], ranked[1], ranked[2], ranked[4], ranked[5]};
        ASSERT_EQ(shownOrder(), edited);
        sortOrderFile = packageFolder(package.packageId) + QStringLiteral("/Sort Order");
        ASSERT_FALSE(QFile::exists(sortOrderFile));
        ASSERT_NE(sortKeysIn(settingsFile()), QStringList{QStringLiteral("Pay")});
    }

    // The lines of the list's rows, top to bottom.
    QList<int> shownOrder() const
    {
        QList<int> numbers;
        for (int row = 0; row < main->ListBox1->ListCount(); ++row)
            numbers.append(numberOfIndex.value(main->ListBox1->RowTag(row)));
        return numbers;
    }

    // Whether the month's "Sort Order" and the settings on disk hold the
    // edits.
    void expectEditsOnDisk() const
    {
        const std::optional<velk::SortOrderContents> written =
            velk::decodeSortOrder(velktest::readFile(sortOrderFile));
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(lineNumbers(written->order, numberOfIndex), edited);
        EXPECT_EQ(sortKeysIn(settingsFile()), QStringList{QStringLiteral("Pay")});
    }

    // Listens to the requests: each one quits, counted in `ends`. An end the
    // taking thread would make is noted instead of ending the tests.
    void listen()
    {
        EndRequests::setWindowBound(std::chrono::seconds(30),
                                    [this](const char *) { ++endsOfTheTakingThread; });
        requests.emplace();
        ASSERT_TRUE(requests->taking());
        requests->listen([this] {
            ++ends;
            application->quit();
        });
    }

    // Sends the request and runs the event loop until the main window is no
    // longer shown, within a bound.
    void requestAndRun(int signal)
    {
        request(signal);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !main || !main->isVisible(); }, 10000));
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        requests.reset();
        EndRequests::setWindowBound(std::chrono::seconds(30));
        AppTest::TearDown();
    }

    std::optional<EndRequests> requests;
    int ends = 0;
    std::atomic<int> endsOfTheTakingThread{0};

    QPointer<MainWindow> main;
    QList<int> numberOfIndex; // the line number of each AllLines index
    QList<int> edited;        // the lines in the order the pilot left them
    QString sortOrderFile;
};

} // namespace

TEST_F(EndRequestsTest, ASignalEndsVelkAsQuitDoesWithTheEditsOnDiskAndNoneIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(editMonth());

    // A shutdown's SIGTERM, and a hang-up while Velk ends.
    ASSERT_NO_FATAL_FAILURE(listen());
    SignalOnClose hangUp(SIGHUP);
    main->installEventFilter(&hangUp);
    requestAndRun(SIGTERM);
    EXPECT_FALSE(main && main->isVisible());
    expectEditsOnDisk();
    EXPECT_TRUE(QTest::qWaitFor([this] { return ends == 2; }, 10000));

    // A later request, once the end ran, reaches the end as well.
    request(SIGINT);
    EXPECT_TRUE(QTest::qWaitFor([this] { return ends == 3; }, 10000));
    EXPECT_EQ(endsOfTheTakingThread, 0);
}

// The desktop session's request to save comes before a logout the pilot may
// still cancel, or at a checkpoint: the edits reach the disk, Velk stays as
// it was, nothing asks, and the session's SIGTERM after it still ends Velk.
TEST_F(EndRequestsTest, TheSessionsRequestToSaveWritesTheEditsAndLeavesVelkOpen)
{
    ASSERT_NO_FATAL_FAILURE(editMonth());
    ASSERT_NO_FATAL_FAILURE(listen());

    application->saveForSession();
    QCoreApplication::processEvents();

    expectEditsOnDisk();
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(shownOrder(), edited);
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
    EXPECT_EQ(ends, 0);

    requestAndRun(SIGTERM);
    EXPECT_FALSE(main && main->isVisible());
    EXPECT_EQ(ends, 1);
}

// A request the window's thread does not take, or whose end stands still
// (a call on a disk that does not answer holds that thread): once the
// thread has done no work for the bound while something of the pilot's is
// unsaved, Velk gives up on it and says that it ended without saving; with
// nothing of his unsaved it ends quietly after a moment, long before the
// bound. An end that goes on (it writes, makes calls that each wait a while
// and return, runs) is never cut short, however long it takes. A second
// request a while after the first ends Velk at once.
TEST(EndRequestsWatch, AnEndIsGivenUpOnlyWhenTheWindowsThreadStandsStill)
{
    using std::chrono::milliseconds;
    using Clock = std::chrono::steady_clock;
    constexpr milliseconds kBound(1000);
    constexpr milliseconds kLongBound(20000);
    const QString givenUp = QStringLiteral(
        "Velk was asked to end while it waited for a disk that does not answer, and ended "
        "without saving: the bid order, the overlap data and the settings keep what was last "
        "written to them.");
    const QString askedAgain = QStringLiteral(
        "Velk was asked again to end before it had saved, and ended without saving: the bid "
        "order, the overlap data and the settings keep what was last written to them.");
    // The same where only a part of his work is unsaved.
    const QString monthGivenUp = QStringLiteral(
        "Velk was asked to end while it waited for a disk that does not answer, and ended "
        "without saving: the bid order and the overlap data keep what was last written to them.");
    const QString settingsAskedAgain = QStringLiteral(
        "Velk was asked again to end before it had saved, and ended without saving: the settings "
        "keep what was last written to them.");
    constexpr pilotsWork::Unsaved all = pilotsWork::Unsaved::all();
    constexpr pilotsWork::Unsaved none;
    constexpr pilotsWork::Unsaved month{true, false};
    constexpr pilotsWork::Unsaved settings{false, true};
    std::mutex lock;
    std::condition_variable told;
    QStringList said;
    Clock::time_point saidAt;
    const auto setBack = qScopeGuard([] { EndRequests::setWindowBound(std::chrono::seconds(30)); });
    // Waits, doing nothing, until Velk has given up on the request (a
    // bound the test sets, never reached when it works).
    const auto standStill = [&] {
        std::unique_lock<std::mutex> held(lock);
        told.wait_for(held, std::chrono::seconds(30), [&said] { return !said.isEmpty(); });
    };
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // What an end that goes on does for `length`.
    const auto writing = [&file](milliseconds length) {
        return [&file, length] {
            const auto until = Clock::now() + length;
            while (Clock::now() < until) {
                file.write("the bid order\n");
                file.flush();
                std::this_thread::sleep_for(milliseconds(20));
            }
        };
    };
    const auto callsThatWait = [kBound](milliseconds length) {
        return [length, kBound] {
            // Each returns after a while, as a call on a slow disk: no read
            // or write, no time on the processor.
            const auto until = Clock::now() + length;
            while (Clock::now() < until)
                std::this_thread::sleep_for(kBound * 2 / 5);
        };
    };
    const struct
    {
        const char *name;
        pilotsWork::Unsaved unsaved; // what the window's thread tells
        milliseconds bound;
        bool taken;                  // the window's thread takes the request
        std::function<void()> end;   // what its end does
        std::optional<QString> said; // what Velk would say as it ends; none: no end
    } cases[] = {
        {"unsaved, not taken", all, kBound, false, [] {}, givenUp},
        {"unsaved, taken, its end standing still", all, kBound, true, standStill, givenUp},
        {"unsaved, taken, its end writing for longer than the bound", all, kBound, true,
         writing(kBound * 5 / 2), std::nullopt},
        {"unsaved, taken, its end making calls that wait, for longer than the bound", all, kBound,
         true, callsThatWait(kBound * 5 / 2), std::nullopt},
        {"nothing unsaved, not taken", none, kLongBound, false, [] {}, QString()},
        {"nothing unsaved, taken, its end standing still", none, kLongBound, true, standStill,
         QString()},
        {"nothing unsaved, taken, its end writing for a while", none, kLongBound, true,
         writing(kBound * 3 / 2), std::nullopt},
        {"unsaved, taken, a second request while its end stands still", all, kLongBound, true,
         [&] {
             std::this_thread::sleep_for(milliseconds(700));
             request(SIGTERM);
             standStill();
         },
         askedAgain},
        {"the bid order unsaved, its settings saved, not taken", month, kBound, false, [] {},
         monthGivenUp},
        {"the settings unsaved, taken, a second request while its end stands still", settings,
         kLongBound, true,
         [&] {
             std::this_thread::sleep_for(milliseconds(700));
             request(SIGTERM);
             standStill();
         },
         settingsAskedAgain},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        said.clear();
        EndRequests::setWindowBound(c.bound, [&](const char *text) {
            const std::lock_guard<std::mutex> held(lock);
            said.append(QString::fromUtf8(text).trimmed());
            saidAt = Clock::now();
            told.notify_all();
        });
        EndRequests requests;
        ASSERT_TRUE(requests.taking());
        bool ran = false;
        requests.listen([&] {
            ran = true;
            c.end();
        });
        requests.followWork([&c] { return c.unsaved; });
        const Clock::time_point asked = Clock::now();
        request(SIGTERM);
        if (!c.taken)
            standStill();
        EXPECT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 10000));
        const std::lock_guard<std::mutex> held(lock);
        EXPECT_EQ(said, c.said ? QStringList{*c.said} : QStringList());
        // Given up once the bound passed; any other end long before it.
        if (said == QStringList{givenUp} || said == QStringList{monthGivenUp}) {
            EXPECT_GE(saidAt - asked, c.bound);
        } else if (!said.isEmpty()) {
            EXPECT_LT(saidAt - asked, c.bound / 2);
        }
    }
}

namespace {

struct OutsideCase
{
    const char *name;
    QList<int> sent;
};

} // namespace

// A Velk on the demo profile, its month opened and ranked for the first
// time: ended from outside once its window is open, it ends as Quit does and
// leaves the bid order on screen and its settings on disk.
TEST(EndFromOutside, AVelkEndedFromOutsideWritesItsBidOrderAndSettings)
{
    const OutsideCase cases[] = {
        {"a shutdown", {SIGTERM}},
        {"a closed terminal", {SIGHUP}},
        {"Ctrl+C", {SIGINT}},
        {"a shutdown asked twice", {SIGTERM, SIGTERM}},
        {"a shutdown and a hang-up", {SIGTERM, SIGHUP}},
    };
    PackageGen::Options options;
    options.pairings = 40;
    options.lines = 20;
    options.month = 11;
    options.year = 2011;
    const PackageGen::Package package = PackageGen::generate(options);
    for (const OutsideCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir profile;
        // The maker's server is a closed port of this machine.
        const DemoProfile::Outcome made =
            DemoProfile::prepare(package, 2011, 11, profile.path(), QStringLiteral("127.0.0.1:9"));
        ASSERT_TRUE(made.failure.isEmpty()) << made.failure.toStdString();
        const QString settings = profile.path() + QStringLiteral("/config/Velk.plist");
        const QString sortOrder =
            profile.path() + QStringLiteral("/data/Velk/") + package.packageId + "/Sort Order";
        ASSERT_FALSE(QFile::exists(sortOrder));
        ASSERT_FALSE(velk::plist(settings).root().Exists(QStringLiteral("MainWindow")));

        QProcess velk;
        velk.setProcessEnvironment(velktest::profileEnvironment(profile.path()));
        velk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        velk.start(QStringLiteral(VELK_ENDFROMOUTSIDE), {QStringLiteral("start")});
        ASSERT_TRUE(velk.waitForStarted());
        // During the start-up nothing is unsaved, and a request ends Velk
        // at once: the requests come once the window is open.
        QDeadlineTimer ready(60000);
        while (!velk.canReadLine() && !ready.hasExpired() && velk.state() == QProcess::Running)
            velk.waitForReadyRead(int(std::max<qint64>(ready.remainingTime(), 1)));
        ASSERT_EQ(velk.readLine().trimmed(), QByteArray("started"));
        for (const int signal : c.sent)
            ::kill(pid_t(velk.processId()), signal);
        ASSERT_TRUE(velk.waitForFinished(60000));

        EXPECT_EQ(velk.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velk.exitCode(), 0);
        const std::optional<velk::SortOrderContents> written =
            velk::decodeSortOrder(velktest::readFile(sortOrder));
        ASSERT_TRUE(written.has_value());
        QList<qint32> each = written->order;
        std::sort(each.begin(), each.end());
        QList<qint32> lines;
        for (qint32 i = 0; i < qint32(package.lines.size()); ++i)
            lines.append(i);
        EXPECT_EQ(each, lines);
        velk::plist onDisk(settings);
        EXPECT_FALSE(onDisk.error);
        EXPECT_TRUE(onDisk.root().Exists(QStringLiteral("MainWindow")));
        EXPECT_EQ(onDisk.root().GetString(QStringLiteral("lastBidFileOpened")), package.packageId);
    }
}
