// A machine with no network but its loopback (a laptop offline, a train):
// the demo's services are on 127.0.0.1, and Velk reaches them.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "processprofile.h"
#include "runningvelk.h"
#include "support/testsupport.h"

namespace {

// What a process started in a network namespace of its own answers when it
// could not make one.
constexpr int kNoNamespace = 125;

// In the new process, before its program starts: a network namespace of its
// own, in which only the loopback is up, as on a machine without a network.
void onlyLoopbackUp()
{
    if (::unshare(CLONE_NEWNET) != 0)
        ::_exit(kNoNamespace);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    if (fd < 0 || ::ioctl(fd, SIOCGIFFLAGS, &request) != 0)
        ::_exit(kNoNamespace);
    request.ifr_flags = short(request.ifr_flags | IFF_UP);
    if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0)
        ::_exit(kNoNamespace);
    ::close(fd);
}

} // namespace

// Only the loopback up: the pilot moves a line and submits his bid to the
// demo's web bid service on 127.0.0.1, both in the same network namespace.
// The service answers with its receipt, and Velk keeps it in the month's
// folder.
TEST(LoopbackOnly, SubmitBidToTheDemosServiceMakesTheReceipt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a network namespace";
    QTemporaryDir profile;
    QString failure;
    const QString month = velktest::prepareDemoMonth(profile.path(), failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    // The demo's service, as scripts/run --demo starts it: it points the
    // profile's settings at itself.
    QTemporaryDir serviceFolder;
    QProcess service;
    service.setChildProcessModifier(onlyLoopbackUp);
    service.start(QStringLiteral(VELK_WEBBID), {QStringLiteral("--folder"), serviceFolder.path(),
                                                QStringLiteral("--demo-profile"), profile.path()});
    ASSERT_TRUE(service.waitForStarted());
    const auto stop = qScopeGuard([&service] {
        service.terminate();
        if (!service.waitForFinished(velktest::kBound))
            service.kill();
    });
    QDeadlineTimer bound(velktest::kBound);
    while (!service.canReadLine() && service.state() == QProcess::Running && !bound.hasExpired())
        service.waitForReadyRead(100);
    if (service.state() != QProcess::Running && service.exitCode() == kNoNamespace)
        GTEST_SKIP() << "no network namespace can be made here";
    const QString host = QString::fromUtf8(service.readLine()).trimmed();
    ASSERT_TRUE(host.startsWith(QStringLiteral("host 127.0.0.1:")))
        << host.toStdString() << service.readAllStandardError().toStdString();

    // Velk in the service's namespace.
    const int space =
        ::open(QStringLiteral("/proc/%1/ns/net").arg(service.processId()).toLocal8Bit().constData(),
               O_RDONLY | O_CLOEXEC);
    ASSERT_GE(space, 0);
    const auto closeSpace = qScopeGuard([space] { ::close(space); });
    velktest::RunningVelk velk(profile.path(), QStringLiteral("submitbid"), {}, {}, {}, [space] {
        if (::setns(space, CLONE_NEWNET) != 0)
            ::_exit(kNoNamespace);
    });
    ASSERT_EQ(velk.waitForLine(QStringLiteral("asked ")),
              QStringLiteral("asked Bid submitted successfully and bid receipt received."))
        << velk.printed();
    const QStringList kept =
        QDir(serviceFolder.filePath(QStringLiteral("bids"))).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QByteArray receipt =
        velktest::readFile(serviceFolder.filePath(QStringLiteral("bids/")) + kept.first());
    EXPECT_TRUE(receipt.startsWith("123456 BID RECEIPT"));
    // Named after the pilot's employee number.
    const QStringList receipts =
        QDir(month).entryList({QStringLiteral("* Bid Receipt ")}, QDir::Files);
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_EQ(velktest::readFile(month + u'/' + receipts.first()), receipt);
    velk.send(SIGTERM);
    EXPECT_TRUE(velk.endedWell()) << velk.printed();
}
