#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "disk/fd.h"
#include "disk/files.h"
#include "support/fusedisk.h"
#include "support/testsupport.h"

namespace {

using velk::Link;
using velk::Locked;
using velk::UniqueFd;

constexpr auto kPause = std::chrono::milliseconds(1);

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// A folder of the test's own, open, with a few items in it.
class HeldFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        m_dir = velk::openFolderAt(AT_FDCWD, QFile::encodeName(m_temp.path()).constData());
        ASSERT_TRUE(m_dir.valid());
    }

    int dir() const { return m_dir.get(); }
    QString path(const char *name) const { return m_temp.filePath(QString::fromLatin1(name)); }
    void write(const char *name, const QByteArray &bytes)
    {
        velktest::writeFile(path(name), bytes);
    }
    struct stat look(const char *name) const
    {
        struct stat info
        {
        };
        EXPECT_EQ(::fstatat(dir(), name, &info, AT_SYMLINK_NOFOLLOW), 0) << name;
        return info;
    }

private:
    QTemporaryDir m_temp;
    UniqueFd m_dir;
};

} // namespace

TEST(UniqueFdTest, ClosesOnceWhateverItWasMovedThrough)
{
    int sockets[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    const int number = sockets[0];
    const UniqueFd other(sockets[1]);
    UniqueFd reused;
    {
        UniqueFd first(number);
        UniqueFd second(std::move(first));
        // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from one holds nothing
        EXPECT_FALSE(first.valid());
        EXPECT_FALSE(static_cast<bool>(first));
        EXPECT_EQ(first.get(), -1);
        EXPECT_EQ(second.get(), number);
        UniqueFd third;
        third = std::move(second);
        EXPECT_EQ(third.get(), number);
        {
            UniqueFd gone(std::move(third));
            EXPECT_TRUE(isOpen(number));
            EXPECT_EQ(::write(number, "x", 1), 1);
        }
        EXPECT_FALSE(isOpen(number));
        // The number goes to another descriptor while the moved-from ones
        // still live: their end must not close it.
        ASSERT_EQ(::dup3(other.get(), number, O_CLOEXEC), number);
        reused.reset(number);
    }
    EXPECT_TRUE(isOpen(number));
    EXPECT_TRUE(velk::sameItem(reused.get(), other.get()));

    // A move onto one that holds a descriptor closes what it held.
    UniqueFd target(::dup(other.get()));
    const int replaced = target.get();
    ASSERT_GE(replaced, 0);
    target = std::move(reused);
    EXPECT_FALSE(isOpen(replaced));
    EXPECT_EQ(target.get(), number);
    EXPECT_TRUE(isOpen(number));
}

TEST(UniqueFdTest, ReleaseResetAndCloseKeepTheCallersError)
{
    UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    const int number = fd.release();
    EXPECT_FALSE(fd.valid());
    EXPECT_TRUE(isOpen(number));

    fd.reset(number);
    errno = ENOSPC;
    fd.reset();
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_FALSE(isOpen(number));

    UniqueFd closing(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int closed = closing.get();
    EXPECT_EQ(closing.close(), 0);
    EXPECT_FALSE(closing.valid());
    EXPECT_FALSE(isOpen(closed));
    EXPECT_EQ(closing.close(), 0); // nothing held, nothing closed
    // A close that fails (here: a number closed behind its back) keeps
    // the error the caller is about to read.
    {
        UniqueFd ending(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::close(ending.get()), 0);
        errno = EROFS;
    }
    EXPECT_EQ(errno, EROFS);
    UniqueFd stale(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::close(stale.get()), 0);
    errno = ENOSPC;
    stale.reset();
    EXPECT_EQ(errno, ENOSPC);
    UniqueFd answering(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::close(answering.get()), 0);
    EXPECT_EQ(answering.close(), EBADF);
    EXPECT_FALSE(answering.valid());
}

TEST_F(HeldFolder, OpensRefuseALinkAtTheEndOfTheName)
{
    ASSERT_EQ(::mkdirat(dir(), "folder", 0700), 0);
    write("file", "bytes");
    ASSERT_EQ(::symlinkat("folder", dir(), "to-folder"), 0);
    ASSERT_EQ(::symlinkat("file", dir(), "to-file"), 0);

    UniqueFd folder = velk::openFolderAt(dir(), "folder");
    ASSERT_TRUE(folder.valid());
    EXPECT_NE(::fcntl(folder.get(), F_GETFD) & FD_CLOEXEC, 0);
    // O_PATH asks for no permission on the folder itself.
    EXPECT_TRUE(velk::openFolderAt(dir(), "folder", O_PATH).valid());

    struct Case
    {
        const char *name;
        bool folder;
        int error; // the errno Linux answers
    };
    for (const Case &each : {Case{"to-folder", true, ENOTDIR}, Case{"to-file", false, ELOOP},
                             Case{"file", true, ENOTDIR}, Case{"missing", true, ENOENT}}) {
        errno = 0;
        const UniqueFd opened = each.folder ? velk::openFolderAt(dir(), each.name)
                                            : velk::openAt(dir(), each.name, O_RDONLY);
        EXPECT_FALSE(opened.valid()) << each.name;
        EXPECT_EQ(errno, each.error) << each.name;
    }
    // Also a link made while the file was being written is refused.
    EXPECT_FALSE(velk::openAt(dir(), "to-file", O_WRONLY | O_CREAT | O_TRUNC, 0600).valid());
    EXPECT_EQ(velktest::readFile(path("file")), QByteArray("bytes"));

    // Followed where the caller says so: what the link points at opens.
    const UniqueFd through = velk::openFolderAt(dir(), "to-folder", 0, Link::Followed);
    ASSERT_TRUE(through.valid());
    EXPECT_TRUE(velk::sameItem(through.get(), folder.get()));
    EXPECT_TRUE(velk::openAt(dir(), "to-file", O_RDONLY, 0, Link::Followed).valid());
}

TEST_F(HeldFolder, TheSameItemCheckTellsAHardLinkFromACopy)
{
    write("original", "same bytes");
    write("copy", "same bytes");
    ASSERT_EQ(::linkat(dir(), "original", dir(), "hard link", 0), 0);
    ASSERT_EQ(::symlinkat("original", dir(), "soft link"), 0);

    EXPECT_TRUE(velk::sameItem(look("original"), look("hard link")));
    EXPECT_FALSE(velk::sameItem(look("original"), look("copy")));
    // A link itself is an item of its own.
    EXPECT_FALSE(velk::sameItem(look("original"), look("soft link")));

    const UniqueFd original = velk::openAt(dir(), "original", O_RDONLY);
    const UniqueFd hard = velk::openAt(dir(), "hard link", O_RDONLY);
    const UniqueFd copy = velk::openAt(dir(), "copy", O_RDONLY);
    ASSERT_TRUE(original && hard && copy);
    EXPECT_TRUE(velk::sameItem(original.get(), hard.get()));
    EXPECT_FALSE(velk::sameItem(original.get(), copy.get()));
    EXPECT_TRUE(velk::sameItem(original.get(), look("hard link")));
    EXPECT_FALSE(velk::sameItem(copy.get(), look("original")));
    EXPECT_FALSE(velk::sameItem(-1, look("original")));

    EXPECT_TRUE(velk::namesItem(dir(), "hard link", original.get()));
    EXPECT_FALSE(velk::namesItem(dir(), "copy", original.get()));
    EXPECT_FALSE(velk::namesItem(dir(), "soft link", original.get()));
    // A name that another item took, or that went, no longer names it.
    ASSERT_EQ(::renameat(dir(), "copy", dir(), "hard link"), 0);
    EXPECT_FALSE(velk::namesItem(dir(), "hard link", original.get()));
    ASSERT_EQ(::unlinkat(dir(), "original", 0), 0);
    EXPECT_FALSE(velk::namesItem(dir(), "original", original.get()));
}

TEST_F(HeldFolder, TheLockIsRefusedToASecondOpenFileAndGivenOnceReleased)
{
    write("lock", "");
    UniqueFd first = velk::openAt(dir(), "lock", O_RDWR);
    const UniqueFd second = velk::openAt(dir(), "lock", O_RDWR);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(velk::lockWhole(first.get()), Locked::Held);
    EXPECT_EQ(velk::lockWhole(first.get()), Locked::Held);
    // Two open files of one process keep each other off, as two Velks do.
    EXPECT_EQ(velk::lockWhole(second.get()), Locked::Busy);
    // Closing a third descriptor of the file does not drop it.
    velk::openAt(dir(), "lock", O_RDWR).reset();
    EXPECT_EQ(velk::lockWhole(second.get()), Locked::Busy);
    // A copy of the first descriptor shares its hold, and keeps it when
    // the first closes.
    UniqueFd shared(::dup(first.get()));
    first.reset();
    EXPECT_EQ(velk::lockWhole(second.get()), Locked::Busy);
    shared.reset();
    EXPECT_EQ(velk::lockWhole(second.get()), Locked::Held);

    // A descriptor this disk will not lock (open for reading only, as a
    // disk that locks only files open for writing answers) is no Busy.
    const UniqueFd reading = velk::openAt(dir(), "lock", O_RDONLY);
    errno = 0;
    EXPECT_EQ(velk::lockWhole(reading.get()), Locked::Unlockable);
    EXPECT_EQ(errno, EBADF);
}

TEST_F(HeldFolder, AFileIsHeldByNameAfterABoundedWait)
{
    velk::HeldFile first = velk::holdFileAt(dir(), "x.lock", 1, kPause);
    ASSERT_EQ(first.lock, Locked::Held);
    ASSERT_TRUE(first.fd.valid());
    EXPECT_EQ(look("x.lock").st_mode & 07777, 0600u);
    EXPECT_TRUE(S_ISREG(look("x.lock").st_mode));

    const velk::HeldFile busy = velk::holdFileAt(dir(), "x.lock", 3, kPause);
    EXPECT_EQ(busy.lock, Locked::Busy);
    EXPECT_FALSE(busy.fd.valid());

    first.fd.reset();
    const velk::HeldFile after = velk::holdFileAt(dir(), "x.lock", 1, kPause);
    EXPECT_EQ(after.lock, Locked::Held);
    EXPECT_TRUE(velk::namesItem(dir(), "x.lock", after.fd.get()));

    // A name that a link, a folder or a pipe bears is never held, nor
    // written.
    write("target", "his file");
    ASSERT_EQ(::symlinkat("target", dir(), "link.lock"), 0);
    ASSERT_EQ(::mkdirat(dir(), "folder.lock", 0700), 0);
    ASSERT_EQ(::mkfifoat(dir(), "pipe.lock", 0600), 0);
    for (const char *name : {"link.lock", "folder.lock", "pipe.lock"}) {
        const velk::HeldFile refused = velk::holdFileAt(dir(), name, 1, kPause);
        EXPECT_EQ(refused.lock, Locked::Failed) << name;
        EXPECT_FALSE(refused.fd.valid()) << name;
    }
    EXPECT_EQ(velktest::readFile(path("target")), QByteArray("his file"));
}

namespace {

// How many entries /proc lists for this process under `what` ("task": its
// threads, "fd": its open descriptors).
qsizetype countOf(const char *what)
{
    return QDir(QStringLiteral("/proc/self/") + QLatin1String(what))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
        .size();
}

} // namespace

// A month kept on a network disk that no longer answers, linked in twice
// under two names: each ask of the target answers that the disk does not
// answer, and however often the target is asked while the first ask still
// waits, one thread and one copy of the folder's descriptor wait for that
// disk.
TEST(LinkTarget, RepeatedAsksOfATargetWhoseDiskDoesNotAnswerHoldOneThreadAndOneDescriptor)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    velktest::putFiles(disk.path(), {"CDATL5.737/TRIPS=old month"});
    QTemporaryDir dir;
    const QString target = disk.path() + QStringLiteral("/CDATL5.737");
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("CDATL5.737"))));
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("old month"))));
    const UniqueFd folder =
        velk::openFolderAt(AT_FDCWD, QFile::encodeName(dir.path()).constData(), O_PATH);
    ASSERT_TRUE(folder.valid());
    {
        const velktest::StoppedDisk stopped(disk, std::chrono::seconds(30));
        ASSERT_TRUE(stopped.stopped());
        constexpr std::chrono::milliseconds kShort(50);
        EXPECT_EQ(velk::linkTargetWithin(folder.get(), "CDATL5.737", kShort),
                  velk::Reached::NoAnswer);
        const qsizetype threads = countOf("task");
        const qsizetype descriptors = countOf("fd");
        for (const char *name : {"CDATL5.737", "old month", "CDATL5.737", "old month"}) {
            EXPECT_EQ(velk::linkTargetWithin(folder.get(), name, kShort), velk::Reached::NoAnswer)
                << name;
        }
        EXPECT_EQ(countOf("task"), threads);
        EXPECT_EQ(countOf("fd"), descriptors);
    }
}
