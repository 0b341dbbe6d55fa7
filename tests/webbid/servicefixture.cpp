/*
 * Drives the connection window against a local web bid service and gathers what tests judge:
 * messages, requests, folders and the Trash. ServiceTest::SetUp resets the shared preferences,
 * globals and messages before it starts the service and points the preferences at it; TearDown
 * closes the window, stops the service and drops the application object. DownloadTest builds on
 * that and swaps the hook that opens a package for one that records the call. Waiting runs the
 * event loop, so the timers of PressWhen and ServiceGuard can act while a test sits in waitUntil.
 */
#include "servicefixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include "disk/files.h"
#include "disk/staging.h"
#include "net/network.h"
#include "settings/downloadnames.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/testsupport.h"
#include "support/windows.h"
#include "webbid/connectwindow.h"
#include "webbid/webbid.h"
#include "webbid/webbidrules.h"
#include "widgets/messages.h"

bool waitUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(20000);
    // The condition is tested before the deadline, so one that already holds answers true without
    // any event being processed.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents leaves deferred deletions alone, so they are sent here; an object released
        // with deleteLater would otherwise outlive the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Draws on the same store as theOneMessage: whichever is called first takes the messages, and the
// other sees only later ones.
QStringList shownTexts()
{
    QStringList out;
    for (const velk::Message &m : velk::Messages::takeShown())
        out.append(m.text);
    return out;
}

velk::Message theOneMessage()
{
    const QList<velk::Message> shown = velk::Messages::takeShown();
    if (shown.size() != 1) {
        QStringList texts;
        for (const velk::Message &m : shown)
            texts.append(m.text);
        // ADD_FAILURE does not end the test, which goes on with the empty message. A fatal ASSERT
        // cannot stand in a function that returns a value.
        ADD_FAILURE() << shown.size() << " messages: " << texts.join(u'|').toStdString();
        return {};
    }
    return shown.first();
}

PressWhen::PressWhen(std::function<bool()> ready, std::function<void(connectWindow *)> press)
{
    auto *timer = new QTimer;
    // The timer belongs to this object, so destroying it before the condition holds means nothing
    // is pressed.
    m_timer.reset(timer);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, press] {
        connectWindow *window = connectWindow::openInstance();
        if (window && ready()) {
            // Stopped before the press, because a press that ran the event loop itself would let
            // the timer fire and press again.
            timer->stop();
            press(window);
        }
    });
    timer->start(10);
}

PressWhen::~PressWhen() = default;

QStringList requestNames(const WebBidService::Server &server)
{
    QStringList names;
    for (const WebBidService::Received &r : server.received())
        names.append(r.request);
    return names;
}

ServiceGuard::ServiceGuard(WebBidService::Server &server, int ms)
{
    auto *timer = new QTimer;
    m_timer.reset(timer);
    timer->setSingleShot(true);
    // The callback refers to the guard and the server, so the server must outlive the guard. A
    // guard destroyed in time takes its timer along and leaves the service running.
    QObject::connect(timer, &QTimer::timeout, [this, &server] {
        m_fired = true;
        server.release();
        server.stop();
    });
    timer->start(ms);
}

ServiceGuard::~ServiceGuard() = default;

void ServiceTest::SetUp()
{
    // Nothing may leave the machine, not even through a proxy.
    for (const char *name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QDir(velk::dataRoot()).removeRecursively();
    prefsModule::resetToInitialValues();
    VelkGlobals::resetToInitialValues();
    velk::Messages::takeShown();
    velk::Network::setTest([](const QString &) { return true; });
    // The logon has waits as long as the program's own, however busy the
    // machine: a short limit a test sets bounds only the step it tests, and
    // the tests of the logon's own waits make them short.
    connectWindow::preLogonTimeout = std::chrono::seconds(20);
    connectWindow::logonTimeout = std::chrono::seconds(40);
    application = std::make_unique<app>();

    server = std::make_unique<WebBidService::Server>(serviceFolder.path());
    server->setPackageSize(12, 8);
    const std::optional<QString> failed = server->start();
    // A failure returns before the preferences are set. GoogleTest then skips the test body but
    // still calls TearDown, which needs the server object made above.
    ASSERT_FALSE(failed) << failed->toStdString();
    prefsModule::myWebBidHost = server->host();
    prefsModule::myWebBidCAFile = server->certificateFile();
    prefsModule::myUserID = QStringLiteral("e123456");
    prefsModule::myPassword = QStringLiteral("secret");
}

void ServiceTest::shortLogonWaits()
{
    // These limits are static and outlast the test; the next SetUp puts back 20 and 40 seconds.
    connectWindow::preLogonTimeout = std::chrono::milliseconds(4000);
    connectWindow::logonTimeout = std::chrono::milliseconds(4000);
}

void ServiceTest::TearDown()
{
    if (connectWindow *window = connectWindow::openInstance()) {
        // Cleared first, so that the cancel action finds no logon under way.
        window->loggingOn = false;
        window->cancelPushButton_Action();
    }
    server->release();
    server->stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    velktest::deleteTopLevelWindows();
    application.reset();
    velk::Network::setTest({});
}

QString ServiceTest::makePackageFolder(const QString &id, const QStringList &files)
{
    const QString folder = QDir(velk::dataRoot()).filePath(id);
    for (const QString &file : files)
        velktest::writeFile(QDir(folder).filePath(file), file.toUtf8() + " of before");
    // An empty file list writes nothing above, so the folder is made here; mkpath also succeeds
    // when it already exists.
    QDir().mkpath(folder);
    return folder;
}

QString ServiceTest::openPackage(const QString &id)
{
    const QString folder = makePackageFolder(id, {QStringLiteral("TRIPS"), QStringLiteral("PS")});
    prefsModule::myBidDataFolder = id;
    prefsModule::myBidYear = QStringLiteral("2026");
    DownloadNames::setSubmitBidValues(id, prefsModule::myBidYear);
    return folder;
}

void DownloadTest::SetUp()
{
    // Comes first, because its resets would wipe the globals and preferences set below.
    ServiceTest::SetUp();
    removeTrash();
    VelkGlobals::newBidFolderName = QStringLiteral("CDATL3.737");
    VelkGlobals::textPacketZip = QStringLiteral("ATLCPA.ZIP");
    prefsModule::myNewBidMonthly = true;
    openPackageHere = WebBid::hooks().openDownloadedPackage;
    // The hook captures this fixture, so TearDown must put the saved one back before the fixture
    // is destroyed.
    WebBid::hooks().openDownloadedPackage = [this](bool monthly) { opened.append(monthly); };
}

void DownloadTest::TearDown()
{
    WebBid::hooks().openDownloadedPackage = openPackageHere;
    ServiceTest::TearDown();
    removeTrash();
}

void DownloadTest::download()
{
    WebBid::setJob(WebBid::Job::NewBid);
    connectWindow::instance();
    // On a timeout the assertion leaves only download(); the calling test goes on, with a failure
    // recorded.
    ASSERT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
    velk::waitForDiscardedFolders();
}

QStringList dataRootEntries()
{
    // A download's folder is removed on a worker once its window closes.
    velk::waitForDiscardedFolders();
    QStringList entries =
        QDir(velk::dataRoot())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // The lock file that downloads share stays once made.
    entries.removeOne(QStringLiteral(".velk-download.lock"));
    return entries;
}

QStringList filesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString trashFiles()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash/files");
}

QStringList trashedEntries()
{
    return QDir(trashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

void removeTrash()
{
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/Trash");
    // A folder without write and search permission cannot be emptied, so the owner's rights are
    // restored before the removal.
    for (const QString &part : {QStringLiteral("/files"), QStringLiteral("/info")})
        QFile(trash + part).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Removes a plain file standing where the Trash should be; on a folder this fails harmlessly
    // and the next line does the work.
    QFile::remove(trash);
    QDir(trash).removeRecursively();
}
