/*
 * Mounts a local folder through a real SSH connection to this same machine, so tests meet an sshfs
 * file system. The constructor checks the tools, /dev/fuse and root rights, then startServer()
 * makes keys, picks a port and waits for sshd to answer, and mount() runs sshfs against that port.
 * The mount needs the port and client key that startServer() leaves behind, so it runs only after
 * that succeeded. m_path stays empty until the mount is seen, which tells the destructor whether
 * to unmount.
 */
#include "support/sshfsdisk.h"

#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace velktest {

namespace {

constexpr char kServer[] = "/usr/sbin/sshd";
constexpr char kClient[] = "/usr/bin/sshfs";
// How long the server and the mount take at most on a loaded machine.
constexpr int kReadyWithin = 20000;

// Whether `path` is a mount point of this process's view.
bool mounted(const QString &path)
{
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    // mountinfo separates its fields with spaces, so the spaces around the path make it match a
    // whole field: /tmp/x/disk does not match /tmp/x/disk2.
    const QByteArray point = ' ' + QFile::encodeName(path) + ' ';
    return mounts.readAll().contains(point);
}

bool makeKey(const QString &file)
{
    return QProcess::execute(QStringLiteral("ssh-keygen"),
                             {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                              QStringLiteral("-N"), QString(), QStringLiteral("-f"), file}) == 0;
}

} // namespace

SshfsDisk::SshfsDisk()
{
    if (!QFile::exists(QString::fromLatin1(kServer)) ||
        !QFile::exists(QString::fromLatin1(kClient))) {
        m_whyNone = QStringLiteral("no sshfs disk: sshd or sshfs is missing here (scripts/setup "
                                   "installs openssh-server and sshfs)");
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        m_whyNone = QStringLiteral("no sshfs disk: /dev/fuse cannot be opened here");
        return;
    }
    // sshd runs as root only, and needs its folder of privilege separation.
    if (::geteuid() != 0) {
        m_whyNone =
            QStringLiteral("no sshfs disk: an SSH server of the test's own runs as root only");
        return;
    }
    const passwd *user = ::getpwuid(::geteuid());
    if (!user) {
        m_whyNone = QStringLiteral("no sshfs disk: this user has no name");
        return;
    }
    const QString name = QString::fromLocal8Bit(user->pw_name);
    if (startServer(name))
        mount(name);
}

QString SshfsDisk::said(const QString &log) const
{
    QFile file(m_base.filePath(log));
    // A log that cannot be opened or holds only blanks adds nothing to the message; "Connection
    // reset" would be added as ": Connection reset".
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : "";
    return text.isEmpty() ? QString() : QStringLiteral(": ") + QString::fromLocal8Bit(text);
}

bool SshfsDisk::startServer(const QString &user)
{
    ::mkdir("/run/sshd", 0755);
    const QString hostKey = m_base.filePath(QStringLiteral("host_key"));
    const QString clientKey = m_base.filePath(QStringLiteral("client_key"));
    if (!makeKey(hostKey) || !makeKey(clientKey)) {
        m_whyNone = QStringLiteral("no sshfs disk: ssh-keygen made no key");
        return false;
    }
    // ssh-keygen leaves the public half beside the key as client_key.pub; as the authorized keys
    // file it admits the holder of client_key.
    QFile::copy(clientKey + QStringLiteral(".pub"), m_base.filePath(QStringLiteral("authorized")));
    // A port that was free a moment ago.
    {
        // Port 0 lets the system choose. The block ends the probe, which frees the port for sshd
        // to listen on.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            m_whyNone = QStringLiteral("no sshfs disk: no port on 127.0.0.1");
            return false;
        }
        m_port = probe.serverPort();
    }
    const QString config = m_base.filePath(QStringLiteral("sshd_config"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The first arg() fills %1 with the port, the second %2 to %4 in one pass. The client logs in
    // as root, which PermitRootLogin allows by key, and with StrictModes off the modes of the
    // folders above the key file cannot make sshd refuse it.
    file.write(QStringLiteral("Port %1\n"
                              "ListenAddress 127.0.0.1\n"
                              "HostKey %2\n"
                              "AuthorizedKeysFile %3\n"
                              "AllowUsers %4\n"
                              "PidFile none\n"
                              "UsePAM no\n"
                              "StrictModes no\n"
                              "PermitRootLogin prohibit-password\n"
                              "PasswordAuthentication no\n"
                              "KbdInteractiveAuthentication no\n"
                              "Subsystem sftp internal-sftp\n"
                              "LogLevel ERROR\n")
                   .arg(m_port)
                   .arg(hostKey, m_base.filePath(QStringLiteral("authorized")), user)
                   .toLocal8Bit());
    file.close();
    m_server.setStandardErrorFile(m_base.filePath(QStringLiteral("server.log")));
    // -D keeps sshd from going into the background, so m_server stays the process to stop later;
    // -e sends its log to standard error, which is server.log.
    m_server.start(QString::fromLatin1(kServer),
                   {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config});
    // Ready once it takes a connection.
    QDeadlineTimer bound(kReadyWithin);
    while (!bound.hasExpired() && m_server.state() != QProcess::NotRunning) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(500))
            return true;
        QThread::msleep(50);
    }
    m_whyNone =
        QStringLiteral("no sshfs disk: sshd did not start") + said(QStringLiteral("server.log"));
    return false;
}

bool SshfsDisk::mount(const QString &user)
{
    const QString backing = m_base.filePath(QStringLiteral("backing"));
    const QString mountPoint = m_base.filePath(QStringLiteral("disk"));
    QDir().mkpath(backing);
    QDir().mkpath(mountPoint);
    m_client.setStandardErrorFile(m_base.filePath(QStringLiteral("client.log")));
    // -f keeps sshfs in the foreground under m_client. BatchMode forbids prompts nobody would
    // answer, and the host key is new on each run, so it is neither checked nor kept.
    m_client.start(QString::fromLatin1(kClient),
                   {QStringLiteral("-f"), QStringLiteral("-p"), QString::number(m_port),
                    QStringLiteral("-o"),
                    QStringLiteral("IdentityFile=%1,IdentitiesOnly=yes,BatchMode=yes,"
                                   "StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,"
                                   "LogLevel=ERROR")
                        .arg(m_base.filePath(QStringLiteral("client_key"))),
                    QStringLiteral("%1@127.0.0.1:%2").arg(user, backing), mountPoint});
    QDeadlineTimer bound(kReadyWithin);
    while (!bound.hasExpired() && m_client.state() != QProcess::NotRunning) {
        // A started sshfs is not yet a mounted one; until the mount shows, files written here
        // would land in the plain folder beneath.
        if (mounted(mountPoint)) {
            m_path = mountPoint;
            return true;
        }
        QThread::msleep(50);
    }
    m_whyNone =
        QStringLiteral("no sshfs disk: sshfs mounted nothing") + said(QStringLiteral("client.log"));
    return false;
}

SshfsDisk::~SshfsDisk()
{
    // Both ways detach at once even if the mount is in use; fusermount3 is tried only when
    // umount2() fails.
    if (!m_path.isEmpty() && ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH) != 0)
        QProcess::execute(QStringLiteral("fusermount3"),
                          {QStringLiteral("-u"), QStringLiteral("-z"), m_path});
    // The client goes first, while its server still answers. Each gets 5 seconds to end after
    // terminate() before it is killed.
    for (QProcess *process : {&m_client, &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

} // namespace velktest
