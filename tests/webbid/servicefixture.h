#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QStringList>
#include <QTemporaryDir>

#include "app/app.h"
#include "webbidservice.h"
#include "widgets/messages.h"

class connectWindow;

// Processes events until the condition holds or 20 seconds have passed;
// answers the condition.
bool waitUntil(const std::function<bool()> &condition);
// The texts of the messages shown since the last call.
QStringList shownTexts();
// The one message shown since the last call; a test failure, and an empty
// message, when there was not exactly one.
velk::Message theOneMessage();
// The REQUEST names the service has received, in order ("GET" first).
QStringList requestNames(const WebBidService::Server &server);

// Stops the service if the test is still waiting after `ms` milliseconds,
// so that a wait that would never end by itself ends there; fired() tells
// whether it had to.
class ServiceGuard
{
public:
    ServiceGuard(WebBidService::Server &server, int ms);
    ~ServiceGuard();
    bool fired() const { return m_fired; }

private:
    std::unique_ptr<QObject> m_timer;
    bool m_fired = false;
};

// Presses a key or button of the connection window once, from the event
// loop, as soon as the window is open and `ready` holds.
class PressWhen
{
public:
    PressWhen(std::function<bool()> ready, std::function<void(connectWindow *)> press);
    ~PressWhen();

private:
    std::unique_ptr<QObject> m_timer;
};

// A running local web bid service that the client trusts, a fresh profile
// and application object, the network reported up, the logon's own waits.
class ServiceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A package folder under the data root with the given files.
    QString makePackageFolder(const QString &id, const QStringList &files);
    // Makes `id` the open package (its folder and the submission values).
    QString openPackage(const QString &id);

    // The logon's waits made short, for a test of a logon that never ends.
    static void shortLogonWaits();

    QTemporaryDir serviceFolder;
    std::unique_ptr<WebBidService::Server> server;
    std::unique_ptr<app> application;
};

// The package download job against the service, for CDATL3.737 unless a
// test names another; the package is not opened, only counted. The Trash is
// emptied before and after.
class DownloadTest : public ServiceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the download job to its end.
    void download();

    QList<bool> opened;
    std::function<void(bool)> openPackageHere;
};

// Everything directly in the data root, hidden entries included, but the
// lock file that the downloads share, which stays.
QStringList dataRootEntries();
QStringList filesOf(const QString &folder);
// Where the test profile's Trash keeps what it is given, and what it holds.
QString trashFiles();
QStringList trashedEntries();
// Removes the test profile's Trash, whatever has been put in its place.
void removeTrash();
