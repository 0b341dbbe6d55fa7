/*
 * Each disk is a child process running tools/fusepassthrough.py, which serves a mount point over a
 * backing folder beside it in one temporary folder. The named makers differ in the values they
 * hand to the private constructor, which turns them into command-line options and calls mount().
 * The path is set once the tool has answered, and an empty one marks a disk that is not there. A
 * running tool is steered by signals, from FuseDisk to change its behaviour and from StoppedDisk
 * to halt and resume it. Taking a disk down means unmounting first and awaiting the process after.
 */
#include "support/fusedisk.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "support/testsupport.h"

namespace velktest {

FuseDisk::FuseDisk(Sync sync, qint64 fullAfter) : FuseDisk(sync, fullAfter, false) {}

// The class can be neither copied nor moved, so this and the makers below return the new object
// directly, built in the caller's place; a named local would not compile.
FuseDisk FuseDisk::noting(Sync sync)
{
    return FuseDisk(sync, -1, true);
}

FuseDisk FuseDisk::refusingChmod(int error)
{
    return FuseDisk(Sync::Writes, -1, false, error, false);
}

FuseDisk FuseDisk::fixedMode()
{
    return FuseDisk(Sync::Writes, -1, false, 0, true);
}

FuseDisk FuseDisk::staleOnReread(double emptyFor)
{
    return FuseDisk(Sync::Writes, -1, false, 0, false, emptyFor);
}

FuseDisk FuseDisk::numbersForgotten()
{
    return FuseDisk(Sync::Writes, -1, false, 0, false, -1, true);
}

FuseDisk FuseDisk::numbersReused()
{
    return FuseDisk(Sync::Writes, -1, false, 0, false, -1, false, true);
}

FuseDisk FuseDisk::wholeSeconds(bool numbersReused)
{
    return FuseDisk(Sync::Writes, -1, false, 0, false, -1, false, numbersReused, true);
}

bool FuseDisk::forgetNumbers() const
{
    // A process number of 0 would make kill() signal the test's whole process group, hence the
    // check. True means that the signal was sent, not that the tool has acted on it yet.
    return !m_path.isEmpty() && processId() > 0 && ::kill(pid_t(processId()), SIGUSR1) == 0;
}

FuseDisk FuseDisk::slowing(double seconds)
{
    return FuseDisk(Sync::Writes, -1, false, 0, false, -1, false, false, false, seconds);
}

FuseDisk FuseDisk::sharedByItsUsers()
{
    return FuseDisk(Sync::Writes, -1, false, 0, false, -1, false, false, false, -1, true);
}

bool FuseDisk::slowDown() const
{
    return !m_path.isEmpty() && processId() > 0 && ::kill(pid_t(processId()), SIGUSR2) == 0;
}

// Adds up the log, one line a write, into one entry a file. The lines "/a 10", "/b 5" and "/a 3",
// with a tab before each number, give /a with before 0 and bytes 13, and /b with before 10 and
// bytes 5.
QList<FuseDisk::Written> FuseDisk::written() const
{
    QList<Written> files;
    QFile log(m_log);
    if (m_log.isEmpty() || !log.open(QIODevice::ReadOnly))
        return files;
    qint64 total = 0;
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine()).chopped(1);
        // Everything up to the last tab is the path, so a path may hold tabs itself.
        const QString path = line.section(u'\t', 0, -2);
        const qint64 bytes = line.section(u'\t', -1).toLongLong();
        qsizetype i = files.size() - 1;
        while (i >= 0 && files[i].path != path)
            --i;
        if (i < 0)
            files.append({path, total, 0});
        // After an append i is still -1, and the entry meant is the new last one.
        files[i < 0 ? files.size() - 1 : i].bytes += bytes;
        total += bytes;
    }
    return files;
}

FuseDisk::FuseDisk(Sync sync, qint64 fullAfter, bool noting, int chmodRefused, bool fixedMode,
                   double staleEmptyFor, bool numbersForgotten, bool numbersReused,
                   bool wholeSeconds, double delay, bool shared)
{
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        m_whyNone = QStringLiteral("no FUSE disk: /dev/fuse cannot be opened here");
        return;
    }
    const QString backing = m_base.filePath(QStringLiteral("backing"));
    const QString mountPoint = m_base.filePath(QStringLiteral("disk"));
    QDir().mkpath(backing);
    QDir().mkpath(mountPoint);
    QStringList arguments{QStringLiteral(VELK_TOOLS "/fusepassthrough.py")};
    if (sync == Sync::FailsAsFull)
        arguments.append(QStringLiteral("--sync-fails"));
    if (fullAfter >= 0)
        arguments << QStringLiteral("--full-after") << QString::number(fullAfter);
    if (chmodRefused != 0) {
        const char *name = chmodRefused == EPERM     ? "EPERM"
                           : chmodRefused == ENOTSUP ? "ENOTSUP"
                                                     : "ENOSYS";
        arguments << QStringLiteral("--chmod-refused") << QString::fromLatin1(name);
    }
    if (fixedMode)
        arguments.append(QStringLiteral("--fixed-mode"));
    // Zero still passes the option on; a negative value leaves it out.
    if (staleEmptyFor >= 0)
        arguments << QStringLiteral("--stale-reread") << QString::number(staleEmptyFor);
    if (numbersForgotten)
        arguments.append(QStringLiteral("--numbers-forgotten"));
    if (numbersReused)
        arguments.append(QStringLiteral("--numbers-reused"));
    if (wholeSeconds)
        arguments.append(QStringLiteral("--whole-seconds"));
    if (delay >= 0)
        arguments << QStringLiteral("--delay") << QString::number(delay);
    // QTemporaryDir makes its folder for the owner alone, which would keep other users from the
    // mount point inside it.
    if (shared) {
        // Its users reach its mount point.
        ::chmod(QFile::encodeName(m_base.path()).constData(), 0755);
        arguments.append(QStringLiteral("--allow-other"));
    }
    if (noting) {
        m_log = m_base.filePath(QStringLiteral("written"));
        arguments << QStringLiteral("--log") << m_log;
    }
    // Kept so that remount() starts the tool with the same options on the same two folders.
    m_arguments = arguments + QStringList{backing, mountPoint};
    if (mount()) {
        m_path = mountPoint;
        return;
    }
    QFile errors(m_base.filePath(QStringLiteral("errors")));
    const QByteArray said = errors.open(QIODevice::ReadOnly) ? errors.readAll().trimmed() : "";
    m_whyNone = QStringLiteral("no FUSE disk: tools/fusepassthrough.py could not mount one "
                               "(it needs python3-fusepy, which scripts/setup installs, and the "
                               "right to mount)") +
                (said.isEmpty() ? QString() : QStringLiteral(": ") + QString::fromLocal8Bit(said));
}

bool FuseDisk::mount()
{
    // Debian's python3-fusepy belongs to the system interpreter.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    m_process = std::make_unique<QProcess>();
    m_process->setStandardErrorFile(m_base.filePath(QStringLiteral("errors")));
    m_process->start(python, m_arguments);
    // The tool says so once the disk answers.
    if (m_process->waitForStarted(10000)) {
        // Output may come in pieces, so this waits until a whole line is there; it gives up when
        // ten seconds bring nothing or the tool ends.
        while (!m_process->canReadLine() && m_process->waitForReadyRead(10000)) {
        }
    }
    if (m_process->canReadLine() && m_process->readLine().trimmed() == "mounted")
        return true;
    m_process->kill();
    m_process->waitForFinished(5000);
    return false;
}

namespace {

// Unmounts the FUSE disk at `path`; its tool then ends by itself once
// nothing holds the disk.
void unmount(const QString &path)
{
    // The lazy unmount detaches the disk even while something holds it open. Where umount2() is
    // refused, as without the right to unmount, fusermount does the same.
    if (::umount2(QFile::encodeName(path).constData(), MNT_DETACH) != 0)
        QProcess::execute(QStringLiteral("fusermount"),
                          {QStringLiteral("-u"), QStringLiteral("-z"), path});
}

void awaitEnd(QProcess &process)
{
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

bool FuseDisk::remount()
{
    if (m_path.isEmpty())
        return false;
    // Held, the old mount keeps its device number until the new one answers.
    const int held =
        ::open(QFile::encodeName(m_path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    unmount(m_path);
    // Moved out first, because mount() replaces m_process, and destroying a running QProcess kills
    // it.
    std::unique_ptr<QProcess> old = std::move(m_process);
    const bool mounted = mount();
    // Let go before awaitEnd(): while this handle holds the old mount its tool cannot end, and the
    // wait would run its full ten seconds and then kill it.
    if (held >= 0)
        ::close(held);
    awaitEnd(*old);
    if (!mounted)
        m_path.clear();
    return mounted;
}

// The process is awaited here, before the members go, so the temporary folder is removed after the
// disk has left it.
FuseDisk::~FuseDisk()
{
    if (m_path.isEmpty())
        return;
    unmount(m_path);
    awaitEnd(*m_process);
}

bool waitsOnFuseDisk(qint64 pid)
{
    // The kernel function it sleeps in until the server answers.
    QFile wchan(QStringLiteral("/proc/%1/task/%1/wchan").arg(pid));
    return wchan.open(QIODevice::ReadOnly) && wchan.readAll() == "request_wait_answer";
}

// The watching thread alone sends SIGCONT, either when the bound passes or when the destructor
// wakes it, so the server is resumed once in both cases.
StoppedDisk::StoppedDisk(const FuseDisk &disk, std::chrono::milliseconds bound)
    : m_pid(disk.processId())
{
    m_stopped = m_pid > 0 && ::kill(pid_t(m_pid), SIGSTOP) == 0;
    if (!m_stopped)
        return;
    m_watch = std::thread([this, bound] {
        std::unique_lock<std::mutex> held(m_lock);
        // False means that the bound passed with m_ending still unset.
        if (!m_ended.wait_for(held, bound, [this] { return m_ending; }))
            m_outlasted = true;
        ::kill(pid_t(m_pid), SIGCONT);
    });
}

StoppedDisk::~StoppedDisk()
{
    if (!m_stopped)
        return;
    {
        const std::lock_guard<std::mutex> held(m_lock);
        m_ending = true;
    }
    m_ended.notify_all();
    // Joining makes sure the server has been told to go on before this returns, so that a later
    // unmount does not meet a stopped one.
    m_watch.join();
}

bool StoppedDisk::outlasted() const
{
    const std::lock_guard<std::mutex> held(m_lock);
    return m_outlasted;
}

// The files are written on the disk first, then linked under root; the second link is tried only
// if the first was made.
bool linkMonthAndFolderFrom(const FuseDisk &disk, const QString &root)
{
    putFiles(disk.path(), {"CDATL5.737/TRIPS=old month", "share/notes.txt=his"});
    return QFile::link(disk.path() + QStringLiteral("/CDATL5.737"),
                       root + QStringLiteral("/CDATL5.737")) &&
           QFile::link(disk.path() + QStringLiteral("/share"),
                       root + QStringLiteral("/Old hotel data"));
}

} // namespace velktest
