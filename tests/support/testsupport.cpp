/*
 * Reads and writes test files, and sets up disk conditions a test cannot count on meeting: a
 * thread without root's rights, a file that refuses writing, locks that are refused. Such a
 * condition lasts as long as an object, brought about by the constructor and ended by the
 * destructor; the classes derived from DiskEvents do this through a scope opened on themselves.
 * Where the system does not allow a condition, AsUnprivilegedUser and UnwritableFile keep the
 * reason as text instead of failing the test, and LockDisk prints it for the case it leaves out.
 */
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <linux/fs.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include "disk/staging.h"
#include "settings/zipextract.h"

namespace velktest {

// The variables hold for the whole process and are not put back, so the object must outlive
// whatever reads them or uses the folders.
TestProfile::TestProfile()
{
    const QByteArray root = m_dir.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    // Without a folder of its own for run-time files the application makes
    // "runtime-<user>" in the temporary folder and leaves it there.
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    QDir().mkpath(m_dir.path() + QStringLiteral("/config"));
    QDir().mkpath(m_dir.path() + QStringLiteral("/data"));
}

QString fixturePath(const QString &relative)
{
    return QStringLiteral(VELK_FIXTURES "/") + relative;
}

// A failed ASSERT leaves only this function: the test is marked failed, but its caller runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList filesUnder(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The cut takes off the folder and one slash, so the folder must be given without a
        // trailing slash: under "/t/a", "/t/a/b/c" becomes "b/c". Latin-1 maps each byte to one
        // character, so binary content survives and putFiles can write it back.
        out.append(path.mid(folder.size() + 1) + u'=' + QString::fromLatin1(readFile(path)));
    }
    // QDirIterator promises no order; sorted lists can be compared whole.
    out.sort();
    return out;
}

bool setImmutable(const QString &path, bool on)
{
    // Reading access is enough for both ioctls, and a folder could not be opened for writing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The flags are read first and written back with one bit changed, so the file's other
        // flags stay.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

AsUnprivilegedUser::AsUnprivilegedUser(const QStringList &folders)
{
    constexpr uid_t kNobody = 65534;
    // This must come before the change of ids, since user 65534 may not change the modes of
    // folders it does not own.
    for (const QString &folder : folders) {
        // Walks from the folder up to the root: "/tmp/x/y", "/tmp/x", "/tmp", "/".
        for (QString at = QFileInfo(folder).absoluteFilePath();; at = QFileInfo(at).path()) {
            struct stat st
            {
            };
            const QByteArray native = QFile::encodeName(at);
            // A folder is noted only once its mode has really changed, so the destructor touches
            // no other. One of mode 0700 becomes 0701 and is noted with 0700; met again above a
            // second path, it already has the bit and is passed over, which keeps the first mode
            // noted.
            if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
                (st.st_mode & S_IXOTH) == 0 &&
                ::chmod(native.constData(), st.st_mode | S_IXOTH) == 0)
                m_passable.append({at, st.st_mode & 07777});
            if (at == QLatin1String("/"))
                break;
        }
    }
    ::setfsgid(kNobody);
    ::setfsuid(kNobody);
    // Asking for an id that cannot be had answers the one in force.
    if (::setfsuid(static_cast<uid_t>(-1)) != static_cast<int>(kNobody))
        m_whyNot = QStringLiteral("this thread cannot reach the disk as user 65534 (it takes "
                                  "root)");
}

AsUnprivilegedUser::~AsUnprivilegedUser()
{
    ::setfsuid(::getuid());
    ::setfsgid(::getgid());
    // A thread takes the ids of the thread that starts it: a worker the
    // global pool started meanwhile would reach the disk as 65534 for every
    // later test's work. The pool lets its threads go once they are done.
    QThreadPool::globalInstance()->waitForDone();
    // The modes go back after the ids, while the thread has its own rights again.
    for (const auto &[folder, mode] : m_passable)
        ::chmod(QFile::encodeName(folder).constData(), mode);
}

void putFiles(const QString &folder, const QStringList &files)
{
    // Only the first "=" divides path from bytes: "a/b=x=1" writes "x=1" to "a/b".
    for (const QString &file : files)
        writeFile(folder + u'/' + file.section(u'=', 0, 0), file.section(u'=', 1).toLatin1());
}

AtArchiveUnpacked::AtArchiveUnpacked(int nth, std::function<void()> press)
    : m_here(std::make_unique<QObject>()), m_nth(nth), m_press(std::move(press))
{
    // The scope opens last, when the members that extractionEnded uses are ready. m_here belongs
    // to the thread that runs this constructor, which is why the press runs there.
    m_scope.emplace(*this);
}

AtArchiveUnpacked::~AtArchiveUnpacked()
{
    m_scope.reset();
}

void AtArchiveUnpacked::extractionEnded()
{
    // With m_nth 2, the first unpacking counts 1 and returns, the second runs the press, and a
    // third counts 3 and returns, so the press runs at most once. The blocking call below needs
    // the test's thread to be in its event loop, and would deadlock if made from that thread
    // itself.
    if (++m_unpacked != m_nth)
        return;
    // The worker waits until the press has run.
    QMetaObject::invokeMethod(
        m_here.get(),
        [this] {
            m_press();
            m_pressed = true;
        },
        Qt::BlockingQueuedConnection);
}

LocksRefused::LocksRefused(Where where) : m_where(where)
{
    m_scope.emplace(*this);
}

LocksRefused::~LocksRefused()
{
    m_scope.reset();
}

int LocksRefused::lockRefused(int fd)
{
    // Here the way the file was opened does not matter; below, a file open for writing gets 0, no
    // refusal.
    if (m_where == Where::Everywhere)
        return ENOLCK;
    // The answer of an exclusive lock on a file open for reading only.
    return (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY ? EBADF : 0;
}

StagingRemovals::StagingRemovals()
{
    m_scope.emplace(*this);
}

StagingRemovals::~StagingRemovals()
{
    m_scope.reset();
}

void StagingRemovals::stagingRemoval(const QString &folder)
{
    // The thread making the call decides the counter, so an application object must exist by then.
    ++(QThread::currentThread() == QCoreApplication::instance()->thread() ? m_onGuiThread
                                                                          : m_onWorkers);
    velk::DiskEvents::stagingRemoval(folder);
}

UnwritableFile::UnwritableFile(const QString &path) : m_path(path)
{
    if (!QFileInfo::exists(path))
        writeFile(path, {});
    const QByteArray file = QFile::encodeName(path);
    // Modes do not stop root, so only an ordinary user gets by with chmod.
    if (::geteuid() != 0) {
        if (::chmod(file.constData(), 0444) != 0)
            m_whyNot = QStringLiteral("its mode cannot be set: ") + qt_error_string(errno);
        return;
    }
    // It takes two calls: Linux ignores the read-only flag while making a bind mount and applies
    // it only when remounting.
    if (::mount(file.constData(), file.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_whyNot =
            QStringLiteral("root cannot mount it read-only over itself: ") + qt_error_string(errno);
        return;
    }
    // Noted before the remount, so that the destructor takes the mount away even if the remount
    // fails.
    m_mounted = true;
    if (::mount(nullptr, file.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        m_whyNot =
            QStringLiteral("root cannot mount it read-only over itself: ") + qt_error_string(errno);
}

UnwritableFile::~UnwritableFile()
{
    const QByteArray file = QFile::encodeName(m_path);
    // MNT_DETACH takes the mount away even while something still holds the file open.
    if (m_mounted)
        ::umount2(file.constData(), MNT_DETACH);
    else
        ::chmod(file.constData(), 0600);
}

LockDisk::LockDisk(const LockCase &lockCase, const QString &lockFile) : m_name(lockCase.name)
{
    if (lockCase.refused)
        m_refused.emplace(*lockCase.refused);
    if (lockCase.unwritableLockFile) {
        // The content must be written first, as nothing can write it afterwards.
        writeFile(lockFile, "left by root");
        m_unwritable.emplace(lockFile);
    }
}

bool LockDisk::playable() const
{
    // A case without an unwritable file can always be played, since refusing locks asks nothing of
    // the system.
    if (!m_unwritable || m_unwritable->whyNot().isEmpty())
        return true;
    std::cout << "[   NOTE   ] the case \"" << m_name
              << "\": no lock file Velk cannot write: " << m_unwritable->whyNot().toStdString()
              << std::endl;
    return false;
}

} // namespace velktest
