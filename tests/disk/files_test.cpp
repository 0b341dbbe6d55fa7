#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "disk/fd.h"
#include "disk/files.h"
#include "disk/staging.h"
#include "support/fusedisk.h"
#include "support/otheruser.h"
#include "support/testsupport.h"
#include "widgets/messages.h"

TEST(Files, EntriesAreFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    velktest::writeFile(dir.filePath(QStringLiteral("Hotlist.pdf")), "x");
    velktest::writeFile(dir.filePath(QStringLiteral("Sort Order")), "y");
    EXPECT_EQ(velk::findInFolder(dir.path(), QStringLiteral("HotList.pdf")),
              dir.filePath(QStringLiteral("Hotlist.pdf")));
    EXPECT_EQ(velk::findInFolder(dir.path(), QStringLiteral("sort order")),
              dir.filePath(QStringLiteral("Sort Order")));
    EXPECT_TRUE(velk::findInFolder(dir.path(), QStringLiteral("TRIPS")).isEmpty());
    EXPECT_TRUE(
        velk::findInFolder(dir.filePath(QStringLiteral("missing")), QStringLiteral("x")).isEmpty());
}

TEST(Files, PackageIdPattern)
{
    for (const char *id : {"CDATL3.737", "FBdfwa.737", "cdATLC.737", "FDLGA9.737"})
        EXPECT_TRUE(velk::isPackageId(QString::fromLatin1(id))) << id;
    for (const char *id : {"", "XDATL3.737", "CXATL3.737", "CDAT13.737", "CDATL0.737", "CDATLD.737",
                           "CDATL3.738", "CDATL3.7370", "../ATL3.737", "CDATL3/737"})
        EXPECT_FALSE(velk::isPackageId(QString::fromLatin1(id))) << id;
    // A line end after the id, and letters outside ASCII that fold to A-Z
    // (Kelvin sign, long s), are not part of a folder name.
    for (const QString &id : {QStringLiteral("CDATL3.737\n"), QStringLiteral("CDATL3.737\r\n"),
                              QStringLiteral("CD\u212ATL3.737"), QStringLiteral("CDAT\u017F3.737")})
        EXPECT_FALSE(velk::isPackageId(id)) << id.toStdString();
}

// A file read back through its descriptor (an answer that arrived in a part
// file) tells a read that failed, so that what could not be read whole
// replaces nothing.
TEST(Files, AFileReadBackThroughItsDescriptorTellsAFailedRead)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("answer")));
    velktest::writeFile(QFile::decodeName(path), "RECEIPT");
    int error = -1;
    {
        const velk::UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(fd);
        EXPECT_EQ(velk::readFileAt(fd.get(), -1, &error), QByteArray("RECEIPT"));
        EXPECT_EQ(error, 0);
        EXPECT_EQ(velk::readFileAt(fd.get(), 3, &error), QByteArray("REC"));
        EXPECT_EQ(error, 0);
    }
    {
        // Open for writing only: no read can be made.
        const velk::UniqueFd fd(::open(path.constData(), O_WRONLY | O_CLOEXEC));
        ASSERT_TRUE(fd);
        EXPECT_EQ(velk::readFileAt(fd.get(), -1, &error), QByteArray());
        EXPECT_EQ(error, EBADF);
    }
}

TEST(Files, WholeFileWritesReplaceOrKeepTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sort Order"));
    EXPECT_FALSE(velk::writeFileWhole(path, "first").has_value());
    EXPECT_FALSE(velk::writeFileWhole(path, "second").has_value());
    EXPECT_EQ(velktest::readFile(path), QByteArray("second"));

    // A folder that cannot be written keeps the old file and answers why.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const auto error = velk::writeFileWhole(path, "third");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() != 0) {
        ASSERT_TRUE(error.has_value());
        EXPECT_FALSE(error->isEmpty());
    }
    EXPECT_EQ(velktest::readFile(path), error ? QByteArray("second") : QByteArray("third"));
    EXPECT_TRUE(
        velk::writeFileWhole(dir.filePath(QStringLiteral("no/such/folder/f")), "x").has_value());
}

// A disk that takes the bytes and fails to write them only when they are
// synced (a full NFS server): the write answers why, the old file stays
// whole and no copy is left beside it.
TEST(Files, AWholeFileWriteTheDiskFailsToSyncKeepsTheOldFile)
{
    const velktest::FuseDisk disk(velktest::FuseDisk::Sync::FailsAsFull);
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    const QString path = disk.path() + QStringLiteral("/Sort Order");
    velktest::writeFile(path, "his bid order");
    const auto error = velk::writeFileWhole(path, "a new one");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, QStringLiteral("No space left on device"));
    EXPECT_EQ(velktest::readFile(path), QByteArray("his bid order"));
    EXPECT_EQ(QDir(disk.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList{QStringLiteral("Sort Order")});
}

// A whole-file write keeps what the file was besides its bytes: its
// permissions, and a link stays a link to the file that takes the bytes.
// It leaves nothing beside the file.
TEST(Files, WholeFileWritesKeepTheFilesPermissionsAndLinks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Velk.plist"));
    velktest::writeFile(file, "old");
    ASSERT_TRUE(
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(file, dir.filePath(QStringLiteral("link"))));
    EXPECT_FALSE(velk::writeFileWhole(dir.filePath(QStringLiteral("link")), "new").has_value());
    EXPECT_EQ(velktest::readFile(file), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("link"))).isSymLink());
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Velk.plist", "link"}));
    EXPECT_TRUE(velk::writeFileWhole(dir.path(), "a folder").has_value());
}

namespace {

// One entry of an access control list as the kernel keeps it in the
// "system.posix_acl_access" attribute: its tag, its rights (4 read, 2 write,
// 1 search) and, for a named user or group, the id.
struct AclEntry
{
    quint16 tag;
    quint16 rights;
    quint32 id = 0xFFFFFFFFU;
};

// The attribute's bytes: version 2, then the entries, little-endian, in
// the kernel's order (by tag, then id).
QByteArray aclBytes(std::initializer_list<AclEntry> entries)
{
    QByteArray bytes;
    const auto put = [&bytes](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
    };
    put(2, 4);
    for (const AclEntry &e : entries) {
        put(e.tag, 2);
        put(e.rights, 2);
        put(e.id, 4);
    }
    return bytes;
}

// The tags of the entries.
constexpr quint16 kOwner = 0x01, kNamedUser = 0x02, kGroup = 0x04, kMask = 0x10, kOthers = 0x20;

// The value of an extended attribute of `path`; empty with errno where it has none.
QByteArray attributeOf(const QString &path, const char *name)
{
    char value[512];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray() : QByteArray(value, size);
}

bool setAttribute(const QString &path, const char *name, const QByteArray &value)
{
    return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(),
                      size_t(value.size()), 0) == 0;
}

struct stat statOf(const QString &path)
{
    struct stat info
    {
    };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

// The pilot, as himself, under umasks that take part of the owner's rights:
// a file Velk writes new (settings, "Sort Order", an unpacked file) keeps
// his read and write, and what the umask takes from the others stays taken,
// so that every later save of it goes in. One he made read-only himself
// stays so, and a save of it says why.
TEST(Files, AFileWrittenNewIsItsOwnersToWriteAgainWhateverTheUmask)
{
    const struct
    {
        mode_t umask;
        unsigned mode; // of the file written new
    } cases[] = {{0277, 0600}, {0377, 0600}, {0227, 0640}, {0077, 0600}, {022, 0644}, {0, 0666}};
    const QString folder = velktest::ProfileOfAnotherUser::path() + QStringLiteral("/written");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto removed = qScopeGuard([&folder] { QDir(folder).removeRecursively(); });
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("umask %1").arg(c.umask, 4, 8, QLatin1Char('0')).toStdString());
        const QString file = folder + QStringLiteral("/Sort Order");
        const QString his = folder + QStringLiteral("/Velk.plist");
        velktest::writeFile(his, "his, read-only");
        ASSERT_EQ(::chmod(QFile::encodeName(his).constData(), 0444), 0);
        {
            const velktest::AsThePilotWithUmask pilot(c.umask);
            if (!pilot.whyNot().isEmpty())
                GTEST_SKIP() << pilot.whyNot().toStdString();
            EXPECT_EQ(velk::writeFileWhole(file, "first"), std::nullopt);
            EXPECT_EQ(velktest::modeOf(file), int(c.mode));
            EXPECT_EQ(velk::writeFileWhole(file, "second"), std::nullopt);
            EXPECT_EQ(velk::writeFileWhole(his, "Velk's"),
                      std::optional<QString>(QStringLiteral("Permission denied")));
        }
        EXPECT_EQ(velktest::readFile(file), QByteArray("second"));
        EXPECT_EQ(velktest::modeOf(file), int(c.mode));
        EXPECT_EQ(velktest::readFile(his), QByteArray("his, read-only"));
        EXPECT_EQ(velktest::modeOf(his), 0444);
        EXPECT_EQ(entriesOf(folder), (QStringList{"Sort Order", "Velk.plist"}));
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::remove(his));
    }
}

// A bid order the pilot shares with one other user through an access
// control list (user:nobody:rw-, group::r--) keeps it whole through a save:
// the named user keeps write, the owning group has read only, and the mode
// shows the list's mask (rw-) as its group's bits, as before.
TEST(Files, AWholeFileWriteKeepsTheAccessControlList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sort Order"));
    velktest::writeFile(path, "his bid order");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray list =
        aclBytes({{kOwner, 6}, {kNamedUser, 6, 65534}, {kGroup, 4}, {kMask, 6}, {kOthers, 0}});
    if (!setAttribute(path, "system.posix_acl_access", list))
        GTEST_SKIP() << "the disk of " << dir.path().toStdString()
                     << " keeps no access control lists: " << std::strerror(errno);
    ASSERT_EQ(statOf(path).st_mode & 07777, 0660U);

    EXPECT_EQ(velk::writeFileWhole(path, "a new bid order"), std::nullopt);
    EXPECT_EQ(velktest::readFile(path), QByteArray("a new bid order"));
    EXPECT_EQ(attributeOf(path, "system.posix_acl_access").toHex(), list.toHex());
    EXPECT_EQ(statOf(path).st_mode & 07777, 0660U);
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("Sort Order")});
}

// The extended attributes the pilot (or a tool of his) set on a file come
// through a save: his own (user.*), and those only root may set when Velk
// runs as root.
TEST(Files, AWholeFileWriteKeepsTheExtendedAttributes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Velk.plist"));
    velktest::writeFile(path, "settings");
    const struct
    {
        const char *name;
        QByteArray value;
        bool rootOnly;
    } attributes[] = {
        {"user.xdg.comment", "June, second try", false},
        {"user.velk-pilot.tag",
         QByteArray("\x00\x01"
                    "binary",
                    8),
         false},
        {"trusted.backup.mark", "keep", true},
    };
    for (const auto &a : attributes) {
        if (a.rootOnly && ::geteuid() != 0)
            continue;
        if (!setAttribute(path, a.name, a.value))
            GTEST_SKIP() << "the disk of " << dir.path().toStdString() << " refuses " << a.name
                         << ": " << std::strerror(errno);
    }
    EXPECT_EQ(velk::writeFileWhole(path, "new settings"), std::nullopt);
    EXPECT_EQ(velktest::readFile(path), QByteArray("new settings"));
    for (const auto &a : attributes) {
        if (!a.rootOnly || ::geteuid() == 0) {
            EXPECT_EQ(attributeOf(path, a.name), a.value) << a.name;
        }
    }
}

// A save keeps the file's group, as far as this user may give it: run as
// root, root's file of another group stays in that group, and a
// set-group-id bit, which a change of group takes, comes back. (Root writes
// no file of another user's at all: see the way judge's tests.)
TEST(Files, AWholeFileWriteRunAsRootKeepsTheGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another group";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Velk.plist"));
    velktest::writeFile(path, "settings");
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chown(native.constData(), 0, 65534), 0);
    ASSERT_EQ(::chmod(native.constData(), 02640), 0);

    EXPECT_EQ(velk::writeFileWhole(path, "new settings"), std::nullopt);
    EXPECT_EQ(velktest::readFile(path), QByteArray("new settings"));
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_uid, 0U);
    EXPECT_EQ(after.st_gid, 65534U);
    EXPECT_EQ(after.st_mode & 07777, 02640U);
}

// On a disk that makes no change of mode (it answers EPERM, ENOTSUP or
// ENOSYS, as some sshfs and FUSE disks do) a file is saved again all the
// same, with the mode it had where the disk makes files with the mode
// asked, and nothing is left beside it.
TEST(Files, AWholeFileWriteWorksOnADiskThatRefusesAChangeOfMode)
{
    for (const int refusal : {EPERM, ENOTSUP, ENOSYS}) {
        const velktest::FuseDisk disk = velktest::FuseDisk::refusingChmod(refusal);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.whyNone().toStdString();
        const QString path = disk.path() + QStringLiteral("/Sort Order");
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "his bid order", 13), 13);
        ::close(fd);
        ASSERT_NE(::chmod(native.constData(), 0600), 0) << "the disk changed the mode";
        ASSERT_EQ(statOf(path).st_mode & 0777, 0640U);

        EXPECT_EQ(velk::writeFileWhole(path, "a new bid order"), std::nullopt)
            << std::strerror(refusal);
        EXPECT_EQ(velktest::readFile(path), QByteArray("a new bid order"));
        EXPECT_EQ(statOf(path).st_mode & 0777, 0640U) << std::strerror(refusal);
        EXPECT_EQ(entriesOf(disk.path()), QStringList{QStringLiteral("Sort Order")});
    }
}

// A file that arrived whole beside the one it replaces in a rename (a bid
// receipt) is given first what the pilot gave the old one: mode, access
// control list, attributes and, run as root, its group (root takes no
// other user's file as a model: see the way judge's tests). With no old
// file, or a link in its place, it stays as it came.
TEST(Files, AFileTakingAnothersPlaceIsGivenWhatTheOldOneWas)
{
    QTemporaryDir dir;
    const QString receipt = dir.filePath(QStringLiteral("123456 Bid Receipt "));
    const QString part = dir.filePath(QStringLiteral(".velk-part-Ab12Cd"));
    velktest::writeFile(receipt, "the receipt of before");
    velktest::writeFile(part, "the receipt");
    const QByteArray list =
        aclBytes({{kOwner, 6}, {kNamedUser, 4, 65534}, {kGroup, 0}, {kMask, 4}, {kOthers, 4}});
    ASSERT_EQ(::chmod(QFile::encodeName(receipt).constData(), 0604), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(part).constData(), 0600), 0);
    const bool lists = setAttribute(receipt, "system.posix_acl_access", list);
    ASSERT_TRUE(setAttribute(receipt, "user.xdg.comment", "June"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(receipt).constData(), 0, 65534), 0);
    }

    EXPECT_EQ(velk::keepFileMetadata(receipt, part), 0);
    const struct stat after = statOf(part);
    EXPECT_EQ(after.st_mode & 07777, lists ? 0644U : 0604U);
    if (lists) {
        EXPECT_EQ(attributeOf(part, "system.posix_acl_access").toHex(), list.toHex());
    }
    EXPECT_EQ(attributeOf(part, "user.xdg.comment"), "June");
    if (::geteuid() == 0) {
        EXPECT_EQ(after.st_uid, 0U);
        EXPECT_EQ(after.st_gid, 65534U);
    }
    EXPECT_EQ(velktest::readFile(part), "the receipt");

    // Nothing to take from: no old file, or a link where it was.
    const QString link = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(receipt, link));
    const QString fresh = dir.filePath(QStringLiteral(".velk-part-000000"));
    velktest::writeFile(fresh, "new");
    ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0600), 0);
    for (const QString &old : {dir.filePath(QStringLiteral("missing")), link}) {
        EXPECT_EQ(velk::keepFileMetadata(old, fresh), 0);
        EXPECT_EQ(statOf(fresh).st_mode & 07777, 0600U);
        EXPECT_TRUE(attributeOf(fresh, "user.xdg.comment").isEmpty());
    }
}

// The copies whole-file writes leave when Velk ends before they take their
// file's place go, and nothing else: not the pilot's files named like them,
// not a link, not a copy that a running Velk still writes, and nothing
// where the disk locks nothing.
TEST(Files, LeftSaveCopiesGoAndNothingElse)
{
    QTemporaryDir dir;
    const QStringList left = {".Sort Order.velk-save-Ab12Cd", ".Velk.plist.velk-save-000000"};
    const QStringList his = {"Sort Order",
                             "Sort Order.backup",
                             "Sort Order.velk-save-Ab12Cd",
                             ".Sort Order.velk-save-Ab12C",
                             ".Sort Order.velk-save-Ab12Cde",
                             ".Sort Order.velk-save-Ab_2Cd"};
    for (const QString &name : left + his)
        velktest::writeFile(dir.filePath(name), "x");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("Sort Order")),
                            dir.filePath(QStringLiteral(".PS.velk-save-LinkEd"))));
    const QString writing = dir.filePath(QStringLiteral(".Overlap Data.velk-save-Writes"));
    velktest::writeFile(writing, "being written");
    const int held = ::open(QFile::encodeName(writing).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(velk::lockWhole(held), velk::Locked::Held);
    const QStringList all =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    {
        const velktest::LocksRefused refused(velktest::LocksRefused::Where::Everywhere);
        EXPECT_TRUE(velk::removeLeftSaveCopies(dir.path()).isEmpty());
    }
    EXPECT_EQ(velk::removeLeftSaveCopies(dir.path()), left);
    ::close(held);
    QStringList kept = all;
    for (const QString &name : left)
        kept.removeOne(name);
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name),
              kept);
}

// A file written through a link (a settings file kept among the pilot's
// dotfiles, a bid order linked in) has its copy beside the file the link
// leads to, through every link: a copy left there goes, one a running Velk
// writes stays, and so does every other file there, copies of other files'
// names too.
TEST(Files, CopiesLeftBesideTheFileALinkLeadsToGoAndNoOthers)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("config"));
    const QString dotfiles = dir.filePath(QStringLiteral("dotfiles/velk"));
    const QString order = dir.filePath(QStringLiteral("orders"));
    velktest::writeFile(dotfiles + QStringLiteral("/velk.plist"), "settings");
    velktest::writeFile(order + QStringLiteral("/June"), "order");
    ASSERT_TRUE(QDir().mkpath(settings));
    ASSERT_TRUE(QFile::link(dotfiles + QStringLiteral("/velk.plist"),
                            settings + QStringLiteral("/Velk.plist")));
    ASSERT_TRUE(QFile::link(order + QStringLiteral("/June"), dir.filePath(QStringLiteral("June"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("June")),
                            settings + QStringLiteral("/Sort Order")));
    const QStringList left = {dotfiles + QStringLiteral("/.velk.plist.velk-save-Ab12Cd"),
                              order + QStringLiteral("/.June.velk-save-000000")};
    const QStringList others = {dotfiles + QStringLiteral("/.Velk.plist.velk-save-Ab12Cd"),
                                dotfiles + QStringLiteral("/.zsh.velk-save-Ab12Cd"),
                                dotfiles + QStringLiteral("/velk.plist.velk-save-Ab12Cd"),
                                dotfiles + QStringLiteral("/.velk.plist.velk-save-Ab12C"),
                                dir.filePath(QStringLiteral(".June.velk-save-000000"))};
    for (const QString &path : left + others)
        velktest::writeFile(path, "x");
    const QString writing = dotfiles + QStringLiteral("/.velk.plist.velk-save-Writes");
    velktest::writeFile(writing, "being written");
    const int held = ::open(QFile::encodeName(writing).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(velk::lockWhole(held), velk::Locked::Held);

    QStringList removed = velk::removeLeftSaveCopies(
        settings, {QStringLiteral("Velk.plist"), QStringLiteral("Sort Order")});
    ::close(held);
    removed.sort();
    EXPECT_EQ(removed, left);
    for (const QString &path : left)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString &path : others + QStringList{writing})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(velktest::readFile(settings + QStringLiteral("/Velk.plist")), "settings");
    EXPECT_EQ(velktest::readFile(settings + QStringLiteral("/Sort Order")), "order");
}

// A bid order linked to a file on a network disk that no longer answers:
// the copies beside that file are looked for only once a short ask says its
// disk answers, so that the sweep never waits on it; once the disk answers
// again, a copy left there goes.
TEST(Files, CopiesBesideALinkedFileAreLookedForOnlyOnceItsDiskAnswers)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    velktest::putFiles(disk.path(), {"orders/June=order", "orders/.June.velk-save-Ab12Cd=left"});
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link(disk.path() + QStringLiteral("/orders/June"),
                            dir.filePath(QStringLiteral("Sort Order"))));
    {
        const velktest::StoppedDisk stopped(disk, std::chrono::seconds(20));
        ASSERT_TRUE(stopped.stopped());
        EXPECT_EQ(velk::removeLeftSaveCopies(dir.path(), {QStringLiteral("Sort Order")}),
                  QStringList());
        EXPECT_FALSE(stopped.outlasted()) << "the sweep waited on the disk";
    }
    // The ask of the stopped disk ends once it answers again; until then a
    // later ask of the same target answers at once that it does not.
    QStringList removed;
    for (int tries = 0; removed.isEmpty() && tries < 1000; ++tries) {
        removed = velk::removeLeftSaveCopies(dir.path(), {QStringLiteral("Sort Order")});
        if (removed.isEmpty())
            ::usleep(10000);
    }
    EXPECT_EQ(removed, QStringList{disk.path() + QStringLiteral("/orders/.June.velk-save-Ab12Cd")});
    EXPECT_EQ(velktest::filesUnder(disk.path()), QStringList{"orders/June=order"});
}

TEST(Messages, CapturedMessagesAreRecordedAndAnswered)
{
    velk::Messages::takeShown();
    velk::Messages::setNextAnswer(1);
    const int answer = velk::Messages::show(
        {QStringLiteral("Move?"), {}, {QStringLiteral("OK"), QStringLiteral("Cancel")}});
    velk::Messages::msgBox(QStringLiteral("Invalid Date format!"));
    EXPECT_EQ(answer, 1);
    const auto shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("Invalid Date format!"));
}
