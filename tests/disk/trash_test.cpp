// Moves into the pilot's Trash and the Trash of another disk: where they
// land, the note of where they came from, taken names, and a Trash that
// cannot take them, with the reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "disk/maker.h"
#include "disk/staging.h"
#include "disk/trash.h"
#include "support/otherdisk.h"
#include "support/otheruser.h"
#include "support/testsupport.h"
#include "trashfixture.h"

namespace {

using velktest::dataHome;
using velktest::namesIn;
using velktest::uid;

// The permission bits of a file or folder, its link itself for a link.
unsigned modeOf(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

bool setMode(const QString &path, unsigned mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// While it lives, this thread is held to the folders' permissions even when
// it runs as root, who may otherwise look into and write any folder.
class HeldToPermissions final
{
public:
    HeldToPermissions()
    {
        if (::geteuid() != 0)
            return;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct held[2] = {m_saved[0], m_saved[1]};
        held[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        m_dropped = ::syscall(SYS_capset, &m_header, held) == 0;
    }
    ~HeldToPermissions()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    Q_DISABLE_COPY_MOVE(HeldToPermissions)

    bool held() const { return ::geteuid() != 0 || m_dropped; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

// The name of a move's record that an ended Velk of this boot made (no
// process has a number above the largest the kernel gives), with `tail`.
QString endedRecord(const char *tail)
{
    QStringList maker = velk::thisMakerRecord().split(u'_');
    if (maker.size() == 6)
        maker[3] = QStringLiteral("4194305");
    return QStringLiteral(".velk-moving-") + maker.join(u'_') + u'_' + QLatin1StringView(tail);
}

} // namespace

TEST_F(TrashTest, AnEntryMovesWholeWithANoteOfWhereItCameFromAndATakenNameGetsANumber)
{
    const QString trash = dataHome() + QStringLiteral("/Trash");
    const QString entry = folder.filePath(QStringLiteral("CDATL3.737 (replaced 2026-01-02)"));
    for (const char *expected :
         {"CDATL3.737 (replaced 2026-01-02)", "CDATL3.737 (replaced 2026-01-02)-0001",
          "CDATL3.737 (replaced 2026-01-02)-0002"}) {
        velktest::writeFile(entry + QStringLiteral("/Sort Order"), expected);
        const velk::TrashMove move = velk::moveToTrash(entry);
        EXPECT_TRUE(move.moved) << move.reason.toStdString();
        EXPECT_EQ(move.name, QString::fromLatin1(expected));
        EXPECT_FALSE(QFileInfo::exists(entry));
        EXPECT_EQ(velktest::readFile(trash + QStringLiteral("/files/") + move.name +
                                     QStringLiteral("/Sort Order")),
                  QByteArray(expected));
        // The note a desktop's Trash reads to put the entry back: its path
        // with blanks and parentheses escaped, and the time it was moved.
        const QByteArray note = velktest::readFile(trash + QStringLiteral("/info/") + move.name +
                                                   QStringLiteral(".trashinfo"));
        EXPECT_TRUE(note.startsWith("[Trash Info]\nPath=" + QFile::encodeName(folder.path()) +
                                    "/CDATL3.737%20%28replaced%202026-01-02%29\nDeletionDate="))
            << note.constData();
    }
    EXPECT_EQ(namesIn(trash + QStringLiteral("/info")).size(), 3);
}

TEST_F(TrashTest, ATrashThatCannotTakeTheEntryLeavesItWhereItIsAndSaysWhy)
{
    const QString trash = dataHome() + QStringLiteral("/Trash");
    const auto plainFile = [](const QString &path) {
        return [path] {
            QDir().mkpath(QFileInfo(path).absolutePath());
            velktest::writeFile(path, "not a folder");
        };
    };
    // A folder laid out as a Trash, where a link in the Trash would lead.
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    const auto aLink = [](const QString &target, const QString &path) {
        return [target, path] {
            QDir().mkpath(QFileInfo(path).absolutePath());
            ASSERT_TRUE(QFile::link(target, path));
        };
    };
    struct Case
    {
        const char *name;
        std::function<void()> layOut;
        const char *reasonEnd;
    };
    QList<Case> cases = {
        {"the Trash is a file", plainFile(trash), "/Trash is not a folder"},
        {"its files folder is a file", plainFile(trash + QStringLiteral("/files")),
         "/Trash/files is not a folder"},
        {"its info folder is a file", plainFile(trash + QStringLiteral("/info")),
         "/Trash/info is not a folder"},
        // No folder of the Trash is ever a link, not even one to a folder.
        {"the Trash is a link to a folder", aLink(elsewhere, trash), "/Trash is a link"},
        {"its files folder is a link to a folder",
         aLink(elsewhere + QStringLiteral("/files"), trash + QStringLiteral("/files")),
         "/Trash/files is a link"},
        {"its info folder is a link to a folder",
         aLink(elsewhere + QStringLiteral("/info"), trash + QStringLiteral("/info")),
         "/Trash/info is a link"},
        {"its info folder is a link to nothing",
         aLink(folder.filePath(QStringLiteral("nowhere")), trash + QStringLiteral("/info")),
         "/Trash/info is a link"},
    };
    // Only a user other than root is stopped by a folder's permissions.
    if (::geteuid() != 0)
        cases.append({"its info folder cannot be written",
                      [trash] {
                          QDir().mkpath(trash + QStringLiteral("/info"));
                          QFile(trash + QStringLiteral("/info"))
                              .setPermissions(QFile::ReadOwner | QFile::ExeOwner);
                      },
                      "/Trash/info cannot be written (Permission denied)"});
    for (const Case &c : cases) {
        clearTrash();
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(elsewhere + QStringLiteral("/files"));
        QDir().mkpath(elsewhere + QStringLiteral("/info"));
        c.layOut();
        const QString entry = folder.filePath(QStringLiteral("CDATL3.737"));
        velktest::writeFile(entry + QStringLiteral("/Sort Order"), "bid order");
        const QString here = QDir::currentPath();
        const QStringList hereBefore = namesIn(here);

        const velk::TrashMove move = velk::moveToTrash(entry);
        EXPECT_FALSE(move.moved) << c.name;
        EXPECT_TRUE(move.reason.endsWith(QString::fromLatin1(c.reasonEnd)))
            << c.name << ": " << move.reason.toStdString();
        EXPECT_EQ(velktest::readFile(entry + QStringLiteral("/Sort Order")),
                  QByteArray("bid order"))
            << c.name;
        // Nothing lands beside the program instead, nor where a link leads.
        EXPECT_EQ(namesIn(here), hereBefore) << c.name;
        EXPECT_EQ(namesIn(elsewhere + QStringLiteral("/files")), QStringList()) << c.name;
        EXPECT_EQ(namesIn(elsewhere + QStringLiteral("/info")), QStringList()) << c.name;
        QDir(entry).removeRecursively();
    }
}

TEST_F(TrashTest, ALinkToNothingIsNotMoved)
{
    const QString link = folder.filePath(QStringLiteral("CDATL4.737"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone")), link));
    const velk::TrashMove move = velk::moveToTrash(link);
    EXPECT_FALSE(move.moved);
    EXPECT_EQ(move.reason, QStringLiteral("it is no longer there"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// A name too long to go with its note (".trashinfo" added, 255 bytes at
// most) is cut short in the Trash between two characters, with room for
// the number of a taken name; the note keeps the whole name.
TEST_F(TrashTest, ANameTooLongForItsNoteIsShortenedInTheTrashAndTheNoteKeepsItWhole)
{
    const QString trash = dataHome() + QStringLiteral("/Trash");
    const QString euro = QStringLiteral("\u20AC"); // three bytes in UTF-8
    const struct
    {
        const char *name;
        QString entryName;
        QByteArray inNote; // its name in the note's Path
        QString first;     // its name in the Trash
        QString second;    // the name of a second entry of that name
    } cases[] = {
        {"245 bytes fit whole", QString(245, u'a'), QByteArray(245, 'a'), QString(245, u'a'),
         QString(240, u'a') + QStringLiteral("-0001")},
        {"246 bytes are one too many", QString(246, u'a'), QByteArray(246, 'a'), QString(245, u'a'),
         QString(240, u'a') + QStringLiteral("-0001")},
        // 1 + 84 x 3 = 253 bytes; 245 and 240 bytes both end inside a
        // character, so the cut falls before it: 1 + 81 x 3 and 1 + 79 x 3.
        {"a cut inside a character", QStringLiteral("N") + euro.repeated(84),
         "N" + QByteArray("%E2%82%AC").repeated(84), QStringLiteral("N") + euro.repeated(81),
         QStringLiteral("N") + euro.repeated(79) + QStringLiteral("-0001")},
    };
    for (const auto &c : cases) {
        clearTrash();
        const QString entry = folder.filePath(c.entryName);
        for (const QString &expected : {c.first, c.second}) {
            velktest::writeFile(entry + QStringLiteral("/Sort Order"), expected.toUtf8());
            const velk::TrashMove move = velk::moveToTrash(entry);
            EXPECT_TRUE(move.moved) << c.name << ": " << move.reason.toStdString();
            EXPECT_EQ(move.name, expected) << c.name;
            EXPECT_FALSE(QFileInfo::exists(entry)) << c.name;
            EXPECT_EQ(velktest::readFile(trash + QStringLiteral("/files/") + expected +
                                         QStringLiteral("/Sort Order")),
                      expected.toUtf8())
                << c.name;
            const QByteArray note = velktest::readFile(trash + QStringLiteral("/info/") + expected +
                                                       QStringLiteral(".trashinfo"));
            EXPECT_TRUE(note.startsWith("[Trash Info]\nPath=" + QFile::encodeName(folder.path()) +
                                        '/' + c.inNote + "\nDeletionDate="))
                << c.name << ": " << note.constData();
        }
        QStringList names = namesIn(trash + QStringLiteral("/files"));
        QStringList expected{c.first, c.second};
        names.sort();
        expected.sort();
        EXPECT_EQ(names, expected) << c.name;
    }
}

// Each step that stands in the way is named: a folder that cannot be looked
// into holds no "too many entries", and a folder that cannot be written is
// named as the one that failed, not the Trash.
TEST_F(TrashTest, AMoveThatCannotBeMadeSaysWhatStoodInTheWay)
{
    const QString trash = dataHome() + QStringLiteral("/Trash");
    const QString velkFolder = folder.filePath(QStringLiteral("Velk"));
    const QString entry = velkFolder + QStringLiteral("/CDATL3.737");
    const struct
    {
        const char *name;
        QString blocked;
        unsigned mode;
        QString reasonEnd;
    } cases[] = {
        {"its files folder can be read and written, not looked into",
         trash + QStringLiteral("/files"), 0600,
         QStringLiteral("/Trash/files cannot be looked into (Permission denied)")},
        {"its files folder can only be written", trash + QStringLiteral("/files"), 0200,
         QStringLiteral("/Trash/files cannot be looked into (Permission denied)")},
        {"the Trash cannot be looked into", trash, 0600,
         QStringLiteral("/Trash cannot be looked into (Permission denied)")},
        {"the folder the entry is in cannot be written", velkFolder, 0500,
         QDir::toNativeSeparators(velkFolder) +
             QStringLiteral(" cannot be written (Permission denied)")},
        {"the entry is a folder that cannot be written", entry, 0500,
         QStringLiteral("it cannot be written (Permission denied)")},
    };
    for (const auto &c : cases) {
        clearTrash();
        QDir().mkpath(trash + QStringLiteral("/files"));
        QDir().mkpath(trash + QStringLiteral("/info"));
        velktest::writeFile(entry + QStringLiteral("/Sort Order"), "bid order");
        ASSERT_TRUE(setMode(c.blocked, c.mode)) << c.name;
        velk::TrashMove move;
        {
            const HeldToPermissions held;
            if (!held.held())
                GTEST_SKIP() << "root's permission to every folder cannot be set aside here";
            move = velk::moveToTrash(entry);
        }
        setMode(c.blocked, 0700);
        EXPECT_FALSE(move.moved) << c.name;
        EXPECT_TRUE(move.reason.endsWith(c.reasonEnd))
            << c.name << ": " << move.reason.toStdString();
        EXPECT_EQ(velktest::readFile(entry + QStringLiteral("/Sort Order")), "bid order") << c.name;
        EXPECT_EQ(namesIn(trash + QStringLiteral("/info")), QStringList()) << c.name;
        EXPECT_EQ(namesIn(trash + QStringLiteral("/files")), QStringList()) << c.name;
    }
}

// --- Another disk -----------------------------------------------------------------

// A package on another disk, reached directly or through a link from the
// home disk, goes to that disk's own Trash (made for the user alone), never
// to the pilot's Trash it cannot be renamed into; the note names its path
// from the disk's top.
TEST_F(TrashTest, AnEntryOnAnotherDiskGoesToTheTrashOfThatDisk)
{
    const velktest::OtherDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    // The test's folder as seen from the top of the disk ("" on a disk of its own).
    const QString fromTop = disk.ownDisk() ? QString() : QFileInfo(disk.path()).fileName() + u'/';
    const QString velkFolder = disk.path() + QStringLiteral("/Velk");
    const QString link = folder.filePath(QStringLiteral("Velk"));
    ASSERT_TRUE(QFile::link(velkFolder, link));
    const QString diskTrash = disk.top() + QStringLiteral("/.Trash-") + uid();
    const struct
    {
        QString path;
        QString nameInTrash;
    } cases[] = {
        {velkFolder + QStringLiteral("/CDATL3.737"), QStringLiteral("CDATL3.737")},
        {link + QStringLiteral("/CDATL3.737"), QStringLiteral("CDATL3.737-0001")},
        {link + QStringLiteral("/Nov09DrevDatFiles"), QStringLiteral("Nov09DrevDatFiles")},
    };
    for (const auto &c : cases) {
        velktest::writeFile(c.path + QStringLiteral("/Sort Order"), c.nameInTrash.toUtf8());
        const velk::TrashMove move = velk::moveToTrash(c.path);
        EXPECT_TRUE(move.moved) << c.path.toStdString() << ": " << move.reason.toStdString();
        EXPECT_EQ(move.name, c.nameInTrash);
        EXPECT_FALSE(QFileInfo::exists(c.path));
        EXPECT_EQ(velktest::readFile(diskTrash + QStringLiteral("/files/") + c.nameInTrash +
                                     QStringLiteral("/Sort Order")),
                  c.nameInTrash.toUtf8());
        const QByteArray note = velktest::readFile(diskTrash + QStringLiteral("/info/") +
                                                   c.nameInTrash + QStringLiteral(".trashinfo"));
        EXPECT_TRUE(note.startsWith("[Trash Info]\nPath=" + fromTop.toUtf8() + "Velk/" +
                                    QFileInfo(c.path).fileName().toUtf8() + "\nDeletionDate="))
            << note.constData();
    }
    EXPECT_EQ(namesIn(dataHome() + QStringLiteral("/Trash/files")), QStringList());
    if (disk.ownDisk()) {
        for (const QString &part : {QString(), QStringLiteral("/files"), QStringLiteral("/info")})
            EXPECT_EQ(modeOf(diskTrash + part), 0700U) << part.toStdString();
    }
}

// On another disk the shared ".Trash" is used only when it is a real folder
// with the sticky bit, and the user's folder in it a real folder of his;
// else his own ".Trash-<uid>".
TEST_F(TrashTest, OnAnotherDiskTheSharedTrashServesOnlyAsARealFolderWithTheStickyBit)
{
    const velktest::OtherDisk disk;
    if (!disk.ownDisk())
        GTEST_SKIP() << "the top of a disk of the test's own is needed: "
                     << disk.whyNone().toStdString();
    const QString top = disk.top();
    const QString shared = top + QStringLiteral("/.Trash");
    const QString elsewhere = top + QStringLiteral("/elsewhere");
    const auto sharedFolder = [shared](unsigned mode) {
        return [shared, mode] {
            QDir().mkpath(shared);
            setMode(shared, mode);
        };
    };
    const struct
    {
        const char *name;
        std::function<void()> layOut;
        QString trash;           // from the top
        QStringList sharedHolds; // what the shared Trash holds afterwards
    } cases[] = {
        {"a shared Trash with the sticky bit",
         sharedFolder(01777),
         QStringLiteral(".Trash/") + uid(),
         {uid()}},
        {"a shared Trash without the sticky bit",
         sharedFolder(0777),
         QStringLiteral(".Trash-") + uid(),
         {}},
        {"a shared Trash that is a link",
         [&] {
             QDir().mkpath(elsewhere);
             setMode(elsewhere, 01777);
             QFile::link(elsewhere, shared);
         },
         QStringLiteral(".Trash-") + uid(),
         {}},
        {"a shared Trash whose folder of the user is a link",
         [&] {
             sharedFolder(01777)();
             QDir().mkpath(elsewhere);
             QFile::link(elsewhere, shared + u'/' + uid());
         },
         QStringLiteral(".Trash-") + uid(),
         {uid()}},
    };
    for (const auto &c : cases) {
        for (const QString &name : namesIn(top)) {
            QFile::remove(top + u'/' + name);
            QDir(top + u'/' + name).removeRecursively();
        }
        c.layOut();
        const QString entry = top + QStringLiteral("/Velk/CDATL3.737");
        velktest::writeFile(entry + QStringLiteral("/Sort Order"), "bid order");
        const velk::TrashMove move = velk::moveToTrash(entry);
        EXPECT_TRUE(move.moved) << c.name << ": " << move.reason.toStdString();
        EXPECT_EQ(velktest::readFile(top + u'/' + c.trash +
                                     QStringLiteral("/files/CDATL3.737/Sort Order")),
                  "bid order")
            << c.name;
        EXPECT_TRUE(
            velktest::readFile(top + u'/' + c.trash + QStringLiteral("/info/CDATL3.737.trashinfo"))
                .startsWith("[Trash Info]\nPath=Velk/CDATL3.737\n"))
            << c.name;
        EXPECT_EQ(modeOf(top + u'/' + c.trash), 0700U) << c.name;
        // Nothing went through a link, and a shared Trash that was refused
        // was not written into.
        EXPECT_EQ(namesIn(elsewhere), QStringList()) << c.name;
        EXPECT_EQ(namesIn(shared), c.sharedHolds) << c.name;
    }
}

// A Trash of another disk that is a link, a file or someone else's, or a
// disk that cannot be written, takes nothing: the entry stays whole where it
// is, nothing is copied to the pilot's Trash, and the reason names what
// stood in the way.
TEST_F(TrashTest, OnAnotherDiskATrashThatIsNoRealFolderOfTheUsersTakesNothingAndSaysWhy)
{
    velktest::OtherDisk disk;
    if (!disk.ownDisk())
        GTEST_SKIP() << "the top of a disk of the test's own is needed: "
                     << disk.whyNone().toStdString();
    const QString top = disk.top();
    const QString own = top + QStringLiteral("/.Trash-") + uid();
    const QString elsewhere = top + QStringLiteral("/elsewhere");
    const QString shown = QDir::toNativeSeparators(own);
    const auto aLink = [elsewhere](const QString &path) {
        return [elsewhere, path] {
            QDir().mkpath(elsewhere);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile::link(elsewhere, path);
        };
    };
    const struct
    {
        const char *name;
        std::function<void()> layOut;
        QString reasonEnd;
    } cases[] = {
        {"its Trash is a link", aLink(own), shown + QStringLiteral(" is a link")},
        {"its Trash is a file", [own] { velktest::writeFile(own, "not a folder"); },
         shown + QStringLiteral(" is not a folder")},
        {"its Trash belongs to another user",
         [own] {
             QDir().mkpath(own);
             ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
         },
         // Root does not even open it (see velk::judgedWay).
         ::geteuid() == 0
             ? QStringLiteral("The folder ") + own +
                   QStringLiteral(" belongs to nobody (user 65534): start Velk as him.")
             : shown + QStringLiteral(" belongs to another user")},
        {"its Trash is another user's link",
         [&] {
             aLink(own)();
             ASSERT_EQ(::lchown(QFile::encodeName(own).constData(), 65534, 65534), 0);
         },
         // Named as root names every item of his on the way.
         ::geteuid() == 0
             ? QStringLiteral("The link ") + own +
                   QStringLiteral(" belongs to nobody (user 65534): start Velk as him.")
             : shown + QStringLiteral(" is a link")},
        {"its files folder is a link", aLink(own + QStringLiteral("/files")),
         shown + QStringLiteral("/files is a link")},
        {"the shared Trash and its own are links",
         [&] {
             aLink(top + QStringLiteral("/.Trash"))();
             aLink(own)();
         },
         QDir::toNativeSeparators(top) + QStringLiteral("/.Trash is a link; ") + shown +
             QStringLiteral(" is a link")},
    };
    const QString entry = top + QStringLiteral("/Velk/CDATL3.737");
    for (const auto &c : cases) {
        for (const QString &name : namesIn(top)) {
            QFile::remove(top + u'/' + name);
            QDir(top + u'/' + name).removeRecursively();
        }
        c.layOut();
        velktest::writeFile(entry + QStringLiteral("/Sort Order"), "bid order");
        const velk::TrashMove move = velk::moveToTrash(entry);
        EXPECT_FALSE(move.moved) << c.name;
        EXPECT_TRUE(move.reason.endsWith(c.reasonEnd))
            << c.name << ": " << move.reason.toStdString();
        EXPECT_EQ(velktest::readFile(entry + QStringLiteral("/Sort Order")), "bid order") << c.name;
        EXPECT_EQ(namesIn(elsewhere), QStringList()) << c.name;
        EXPECT_EQ(namesIn(dataHome() + QStringLiteral("/Trash/files")), QStringList()) << c.name;
    }

    // A disk that cannot be written keeps what is on it.
    for (const QString &name : namesIn(top)) {
        QFile::remove(top + u'/' + name);
        QDir(top + u'/' + name).removeRecursively();
    }
    velktest::writeFile(entry + QStringLiteral("/Sort Order"), "bid order");
    ASSERT_TRUE(disk.makeReadOnly());
    const velk::TrashMove move = velk::moveToTrash(entry);
    EXPECT_FALSE(move.moved);
    EXPECT_EQ(move.reason, QDir::toNativeSeparators(top) +
                               QStringLiteral("/Velk cannot be written (Read-only file system)"));
    EXPECT_EQ(velktest::readFile(entry + QStringLiteral("/Sort Order")), "bid order");
}

// A move that ended between its note and its entry leaves its note and the
// record it kept in the Trash: the next start removes both, also where the
// disk locks nothing once the Velk of the record has ended, and no other
// note: not one with its entry, not one of another folder, not one that
// says nothing, not one without a record (however much it looks like a
// move's), not one whose name another took first, and not one of a move
// still running.
TEST_F(TrashTest, NotesLeftWithoutTheirEntryGoAndNoOthers)
{
    const QString trash = dataHome() + QStringLiteral("/Trash");
    const QString info = trash + QStringLiteral("/info");
    const QByteArray from = QFile::encodeName(folder.path());
    const QStringList running = velk::thisMakerRecord().split(u'_');
    ASSERT_EQ(running.size(), 6);
    // No process has a number above the largest the kernel gives.
    QStringList ended = running;
    ended[3] = QStringLiteral("4194305");
    for (const bool locks : {true, false}) {
        SCOPED_TRACE(locks ? "a disk that locks" : "a disk that locks nothing");
        clearTrash();
        const auto note = [&info](const char *name, const QByteArray &path) {
            velktest::writeFile(info + u'/' + QLatin1String(name) + QStringLiteral(".trashinfo"),
                                path.isNull() ? QByteArray()
                                              : "[Trash Info]\nPath=" + path +
                                                    "\nDeletionDate=2026-01-02T10:00:00\n");
        };
        const auto record = [&info](const QStringList &maker, const char *tail,
                                    const QByteArray &lines) {
            const QString name =
                QStringLiteral(".velk-moving-") + maker.join(u'_') + u'_' + QLatin1String(tail);
            velktest::writeFile(info + u'/' + name, lines);
            return info + u'/' + name;
        };
        note("CDATL3.737 (replaced 2026-01-02 10.00.00)",
             from + "/CDATL3.737%20%28replaced%202026-01-02%2010.00.00%29");
        record(ended, "Ab12Cd",
               "Source=" + from +
                   "/CDATL3.737%20%28replaced%202026-01-02%2010.00.00%29\n"
                   "Try=CDATL3.737%20%28replaced%202026-01-02%2010.00.00%29\n");
        // Killed before its note was written.
        note("Mar11DrevDatFiles", QByteArray());
        record(ended, "Bc23De", "Source=" + from + "/Mar11DrevDatFiles\nTry=Mar11DrevDatFiles\n");
        // Its name taken by another's note first, then its own note made.
        note("Taken", from + "/Taken");
        note("Taken-0001", from + "/Taken");
        record(ended, "Cd34Ef",
               "Source=" + from + "/Taken\nTry=Taken\nTaken=Taken\nTry=Taken-0001\n");
        // Still moving, held by its Velk.
        note("held", from + "/held");
        const int hold = ::open(
            QFile::encodeName(record(running, "De45Fg", "Source=" + from + "/held\nTry=held\n"))
                .constData(),
            O_RDWR | O_CLOEXEC);
        ASSERT_GE(hold, 0);
        ASSERT_EQ(velk::lockWhole(hold), velk::Locked::Held);
        // The pilot's own, and other programs'.
        note("with its entry", from + "/with%20its%20entry");
        velktest::writeFile(trash + QStringLiteral("/files/with its entry"), "entry");
        note("of another folder", "/elsewhere/of%20another%20folder");
        note("saying nothing", QByteArray());
        note("without a record", from + "/without%20a%20record");
        QStringList kept = namesIn(info);
        for (const char *gone : {"CDATL3.737 (replaced 2026-01-02 10.00.00).trashinfo",
                                 "Mar11DrevDatFiles.trashinfo", "Taken-0001.trashinfo"})
            kept.removeOne(QLatin1String(gone));
        kept = kept.filter(QStringLiteral(".trashinfo"));
        kept.append(QStringLiteral(".velk-moving-") + running.join(u'_') +
                    QStringLiteral("_De45Fg"));
        kept.sort();

        std::optional<velktest::LocksRefused> refused;
        if (!locks)
            refused.emplace(velktest::LocksRefused::Where::Everywhere);
        QStringList removed = velk::removeLeftNotes(folder.path());
        refused.reset();
        ::close(hold);
        removed.sort();
        EXPECT_EQ(removed, (QStringList{"CDATL3.737 (replaced 2026-01-02 10.00.00).trashinfo",
                                        "Mar11DrevDatFiles.trashinfo", "Taken-0001.trashinfo"}));
        EXPECT_EQ(namesIn(info), kept);
        EXPECT_EQ(namesIn(trash + QStringLiteral("/files")), QStringList{"with its entry"});
    }
}

// On another disk the moves keep their records in that disk's Trash: a note
// left there by a move of the Velk folder there, reached through a link from
// the home disk, goes from that disk's Trash; no other does.
TEST_F(TrashTest, NotesLeftInTheTrashOfAnotherDiskGoToo)
{
    const velktest::OtherDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    const QByteArray fromTop =
        disk.ownDisk() ? QByteArray() : QFile::encodeName(QFileInfo(disk.path()).fileName()) + '/';
    const QString velkFolder = disk.path() + QStringLiteral("/Velk");
    ASSERT_TRUE(QDir().mkpath(velkFolder));
    const QString link = folder.filePath(QStringLiteral("Velk"));
    ASSERT_TRUE(QFile::link(velkFolder, link));
    const QString info = disk.top() + QStringLiteral("/.Trash-") + uid() + QStringLiteral("/info");
    for (const auto &[name, path] :
         {std::pair<const char *, QByteArray>{"CDATL3.737", fromTop + "Velk/CDATL3.737"},
          {"Other", fromTop + "Other/CDATL3.737"}})
        velktest::writeFile(info + u'/' + QLatin1String(name) + QStringLiteral(".trashinfo"),
                            "[Trash Info]\nPath=" + path + "\nDeletionDate=2026-01-02T10:00:00\n");
    velktest::writeFile(info + u'/' + endedRecord("Ab12Cd"),
                        "Source=" + QFile::encodeName(link) + "/CDATL3.737\nTry=CDATL3.737\n");
    EXPECT_EQ(velk::removeLeftNotes(link), QStringList{"CDATL3.737.trashinfo"});
    EXPECT_EQ(namesIn(info), QStringList{"Other.trashinfo"});
}

// Records planted in the Trash's info (by hand or by another program) whose
// names climb out of the Trash ("..", a path) or whose entry lay outside
// the Velk folder are left as they are at a start, also where the disk
// locks nothing and their maker has ended: the pilot's file, his empty
// folder and his notes elsewhere stay, and so do his items in the Trash.
TEST_F(TrashTest, RecordsWithNamesOutsideTheTrashOrEntriesOutsideTheVelkFolderAreLeftAsTheyAre)
{
    const QString trash = dataHome() + QStringLiteral("/Trash");
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    const QString root = folder.filePath(QStringLiteral("Velk"));
    const QString docs = folder.filePath(QStringLiteral("Docs"));
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(QDir().mkpath(files));
    ASSERT_TRUE(QDir().mkpath(docs + QStringLiteral("/Empty")));
    velktest::writeFile(docs + QStringLiteral("/victim.txt"), "his");
    velktest::writeFile(docs + QStringLiteral("/Empty.trashinfo"), "his note");
    velktest::writeFile(docs + QStringLiteral("/his.trashinfo"), "his note");
    // His empty folder in the Trash, with its note.
    ASSERT_TRUE(QDir().mkpath(files + QStringLiteral("/Empty")));
    velktest::writeFile(info + QStringLiteral("/Empty.trashinfo"), "[Trash Info]\nPath=x\n");
    const QByteArray fromFiles = QFile::encodeName(QDir(files).relativeFilePath(docs));
    const QByteArray fromInfo = QFile::encodeName(QDir(info).relativeFilePath(docs));
    const QByteArray inDocs = QFile::encodeName(docs);
    const QByteArray inRoot = QFile::encodeName(root);
    // An ended Velk of this boot: no process has a number above the
    // largest the kernel gives.
    QStringList ended = velk::thisMakerRecord().split(u'_');
    ASSERT_EQ(ended.size(), 6);
    ended[3] = QStringLiteral("4194305");
    const struct
    {
        const char *tail;
        QByteArray lines;
    } planted[] = {
        {"Aa11Aa", "Source=" + inDocs + "/victim.txt\nTry=" + fromFiles + "/victim.txt\n"},
        {"Bb22Bb", "Source=" + inDocs + "/Empty\nTry=" + fromFiles + "/Empty\n"},
        {"Cc33Cc", "Source=" + inRoot + "/CDATL3.737\nUnplaced=" + fromInfo + "/his\n"},
        {"Dd44Dd", "Source=" + inRoot + "/CDATL3.737\nTry=..\n"},
        {"Ee55Ee", "Source=" + inRoot + "/CDATL3.737\nTry=.\n"},
        {"Ff66Ff", "Source=" + inRoot + "/CDATL3.737\nTry=\n"},
        {"Gg77Gg", "Source=" + inRoot + "/CDATL3.737\nTry=Empty%00x\n"},
        // His folder in the Trash, under a plain name, for an entry outside
        // the Velk folder or climbing out of it.
        {"Hh88Hh", "Source=" + inDocs + "/Empty\nTry=Empty\n"},
        {"Ii99Ii", "Source=" + inRoot + "/../Docs/Empty\nTry=Empty\n"},
    };
    QStringList records;
    for (const auto &record : planted) {
        const QString name =
            QStringLiteral(".velk-moving-") + ended.join(u'_') + u'_' + QLatin1String(record.tail);
        velktest::writeFile(info + u'/' + name, record.lines);
        records.append(name);
    }
    const QStringList docsBefore = velktest::filesUnder(docs);
    const QStringList infoBefore = namesIn(info);

    for (const bool locks : {true, false}) {
        SCOPED_TRACE(locks ? "a disk that locks" : "a disk that locks nothing");
        std::optional<velktest::LocksRefused> refused;
        if (!locks)
            refused.emplace(velktest::LocksRefused::Where::Everywhere);
        EXPECT_EQ(velk::removeLeftNotes(root), QStringList{});
        refused.reset();
        EXPECT_EQ(velktest::filesUnder(docs), docsBefore);
        EXPECT_TRUE(QFileInfo(docs + QStringLiteral("/Empty")).isDir());
        EXPECT_EQ(namesIn(files), QStringList{"Empty"});
        EXPECT_EQ(namesIn(info), infoBefore);
    }
}

// Records planted in the pilot's Trash's info by another program act on
// nothing of his at a start, also where the disk locks nothing: not one
// without the record of a Velk in its name, not one of another user, not
// one whose Unplaced= names a note of his whose entry is there, and not one
// whose entry lay behind his link in the Velk folder (his empty folder and
// his file outside it, each with a second of his in the Trash). His items
// and notes there stay as they were. A note named by Unplaced= whose entry
// is gone does go, and a Velk run as root settles the records of the
// owner of the Trash's info as his own Velks do.
TEST_F(TrashTest, PlantedRecordsActOnNothingOfThePilotsInTheTrash)
{
    const QString trash = dataHome() + QStringLiteral("/Trash");
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    const QString root = folder.filePath(QStringLiteral("Velk"));
    const QString docs = folder.filePath(QStringLiteral("Docs"));
    const QByteArray inRoot = QFile::encodeName(root);
    // An ended Velk of this boot: no process has a number above the largest
    // the kernel gives.
    QStringList ended = velk::thisMakerRecord().split(u'_');
    ASSERT_EQ(ended.size(), 6);
    ended[3] = QStringLiteral("4194305");
    const auto reservedOf = [](const QString &path) {
        struct stat item
        {
        };
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &item), 0);
        return QByteArray::number(quint64(item.st_dev)) + '_' +
               QByteArray::number(quint64(item.st_ino));
    };
    const auto noteOf = [](const QString &path) {
        return "[Trash Info]\nPath=" + QUrl::toPercentEncoding(path, "/") +
               "\nDeletionDate=2026-01-02T10:00:00\n";
    };
    // The pilot's: an empty folder in the Velk folder and one in the Trash
    // under that name; his link "Docs" in the Velk folder to a folder
    // outside it holding an empty folder and a file, and a second of each in
    // the Trash; a file of his in the Trash; each in the Trash with its note.
    // A note a move left, whose name another took in "files", and whose
    // entry has gone since.
    const auto lay = [&] {
        clearTrash();
        QDir(root).removeRecursively();
        QDir(docs).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Empty")));
        ASSERT_TRUE(QDir().mkpath(docs + QStringLiteral("/Empty2")));
        velktest::writeFile(docs + QStringLiteral("/victim.txt"), "his");
        ASSERT_TRUE(QFile::link(docs, root + QStringLiteral("/Docs")));
        ASSERT_TRUE(QDir().mkpath(files + QStringLiteral("/Empty")));
        ASSERT_TRUE(QDir().mkpath(files + QStringLiteral("/Empty2")));
        ASSERT_EQ(::link(QFile::encodeName(docs + QStringLiteral("/victim.txt")).constData(),
                         QFile::encodeName(files + QStringLiteral("/victim.txt")).constData()),
                  0);
        velktest::writeFile(files + QStringLiteral("/His"), "his file");
        for (const char *name : {"Empty", "Empty2", "victim.txt", "His"})
            velktest::writeFile(info + u'/' + QLatin1StringView(name) +
                                    QStringLiteral(".trashinfo"),
                                noteOf(folder.filePath(QLatin1StringView(name))));
        velktest::writeFile(info + QStringLiteral("/Gone.trashinfo"),
                            noteOf(root + QStringLiteral("/CDATL3.737")));
    };
    // What a start must leave of his: the items in "files" and every note
    // in "info" with its bytes, and the folder outside the Velk folder.
    const auto his = [&] {
        QStringList items = namesIn(files);
        for (const QString &name : namesIn(info)) {
            if (!name.startsWith(QStringLiteral(".velk-moving-")))
                items.append(name + u'=' +
                             QString::fromUtf8(velktest::readFile(info + u'/' + name)));
        }
        return items + velktest::filesUnder(docs) + namesIn(docs);
    };
    enum class Owner { Him, AnotherUser };
    const struct
    {
        const char *name;
        bool maker; // the record of an ended Velk in its name
        Owner owner;
        std::function<QByteArray()> lines;
        QStringList removed; // the notes the start removes
    } cases[] = {
        {"no record of a Velk in its name",
         false,
         Owner::Him,
         [&] {
             return "Source=" + inRoot +
                    "/Empty\nTry=Empty\nReserved=" + reservedOf(files + QStringLiteral("/Empty")) +
                    '\n';
         },
         {}},
        {"another user's",
         true,
         Owner::AnotherUser,
         [&] {
             return "Source=" + inRoot +
                    "/Empty\nTry=Empty\nReserved=" + reservedOf(files + QStringLiteral("/Empty")) +
                    '\n';
         },
         {}},
        {"Unplaced= naming a note whose entry is there",
         true,
         Owner::Him,
         [&] { return "Source=" + inRoot + "/CDATL3.737\nUnplaced=His\n"; },
         {}},
        {"its entry's folder behind his link",
         true,
         Owner::Him,
         [&] {
             return "Source=" + inRoot + "/Docs/Empty2\nTry=Empty2\nReserved=" +
                    reservedOf(files + QStringLiteral("/Empty2")) + '\n';
         },
         {}},
        {"its entry's file behind his link",
         true,
         Owner::Him,
         [&] { return "Source=" + inRoot + "/Docs/victim.txt\nTry=victim.txt\n"; },
         {}},
        {"Unplaced= naming a note whose entry is gone",
         true,
         Owner::Him,
         [&] { return "Source=" + inRoot + "/CDATL3.737\nUnplaced=Gone\n"; },
         {"Gone.trashinfo"}},
    };
    for (const auto &c : cases) {
        if (c.owner != Owner::Him && ::geteuid() != 0)
            continue; // only root gives a file to another user
        for (const bool locks : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(QLatin1StringView(c.name),
                                  locks ? QStringLiteral("a disk that locks")
                                        : QStringLiteral("a disk that locks nothing"))
                             .toStdString());
            lay();
            const QString record = info + QStringLiteral("/.velk-moving-") +
                                   (c.maker ? ended.join(u'_') + u'_' : QString()) +
                                   QStringLiteral("Ab12Cd");
            velktest::writeFile(record, c.lines());
            if (c.owner == Owner::AnotherUser) {
                ASSERT_EQ(::chown(QFile::encodeName(record).constData(), velktest::kOtherUser,
                                  velktest::kOtherGroup),
                          0);
            }
            QStringList expected = his();
            for (const QString &note : c.removed) {
                expected.removeIf(
                    [&note](const QString &item) { return item.startsWith(note + u'='); });
            }

            std::optional<velktest::LocksRefused> refused;
            if (!locks)
                refused.emplace(velktest::LocksRefused::Where::Everywhere);
            EXPECT_EQ(velk::removeLeftNotes(root), c.removed);
            refused.reset();
            EXPECT_EQ(his(), expected);
            EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Empty")).isDir());
        }
    }
    QDir(root).removeRecursively();
    QDir(docs).removeRecursively();
}

// A record left by a move killed before the rename onto the empty folder
// it made to reserve its entry's name (an empty folder in "files" under
// that name, and the move's note beside it), in each shape a Velk wrote
// it: the start removes that folder and its note only where the record
// proves the folder is the one made, by its change time to the
// nanosecond, with its device and inode or with its modification time and
// the move's note byte for byte; an earlier Velk's record, which kept no
// change time, by the note and a modification time finer than a second.
// Any other folder stays with its note, and a note of his stays beside the
// folder the move made; the record goes either way.
TEST_F(TrashTest, AStartTakesAFolderForAKilledMovesReservationOnlyWhereItsRecordProvesIt)
{
    const QString trash = dataHome() + QStringLiteral("/Trash");
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    const QString entry = folder.filePath(QStringLiteral("Empty"));
    const QString reservation = files + QStringLiteral("/Empty");
    const QByteArray note = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(entry, "/") +
                            "\nDeletionDate=2026-01-02T10:00:00\n";
    const QByteArray noteSum = QCryptographicHash::hash(note, QCryptographicHash::Sha256).toHex();
    const QByteArray his = "[Trash Info]\nPath=/home/his/Empty\n";
    const auto ns = [](const struct timespec &time) {
        return QByteArray::number(qint64(time.tv_sec) * 1000000000 + time.tv_nsec);
    };
    // The entry was last modified well before the folder was made.
    const struct timespec entryTimes[2] = {{1767348000, 250000000}, {1767348000, 250000000}};
    // The reserving folder's modification time, as a disk of whole seconds
    // shows it.
    const struct timespec wholeSecond[2] = {{1767348060, 0}, {1767348060, 0}};
    struct Case
    {
        const char *name;
        bool wholeSeconds; // the folder's times whole seconds
        bool movesNote;    // its note the move's own, else his
        const char *shape; // the parts of the Reserved= line: d(evice) or x
                           // (another, as after a remount), i(node), c(hange
                           // time), m(odified), e(ntry), s(um); "c+" a change
                           // time one nanosecond later
        bool taken;
    };
    const Case cases[] = {
        {"this Velk's, its device, inode and change time", false, true, "dicmes", true},
        {"this Velk's after a remount, its change time, modification time and note", false, true,
         "xicmes", true},
        {"this Velk's where the entry could not be looked at", false, true, "dic", true},
        {"this Velk's, its note his", false, false, "dicmes", true},
        {"this Velk's, a folder changed later", false, true, "dic+mes", false},
        {"this Velk's after a remount, a folder changed later with its note and times", false, true,
         "xic+mes", false},
        {"this Velk's on a disk of whole seconds", true, true, "dicmes", false},
        {"an earlier Velk's, its device and inode alone", false, true, "di", false},
        {"an earlier Velk's, its modification time and note", false, true, "dimes", true},
        {"an earlier Velk's, its modification time and his note", false, false, "dimes", false},
        {"an earlier Velk's on a disk of whole seconds", true, true, "dimes", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearTrash();
        QDir(entry).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(entry));
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(entry).constData(), entryTimes, 0), 0);
        ASSERT_TRUE(QDir().mkpath(reservation));
        if (c.wholeSeconds) {
            ASSERT_EQ(
                ::utimensat(AT_FDCWD, QFile::encodeName(reservation).constData(), wholeSecond, 0),
                0);
        }
        velktest::writeFile(info + QStringLiteral("/Empty.trashinfo"), c.movesNote ? note : his);
        struct stat made
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(reservation).constData(), &made), 0);
        QByteArrayList parts;
        for (const char *part = c.shape; *part; ++part) {
            switch (*part) {
            case 'd':
                parts.append(QByteArray::number(quint64(made.st_dev)));
                break;
            case 'x':
                parts.append(QByteArray::number(quint64(made.st_dev) + 1));
                break;
            case 'i':
                parts.append(QByteArray::number(quint64(made.st_ino)));
                break;
            case 'c':
                // Whole seconds on such a disk, as it shows every time.
                parts.append(c.wholeSeconds
                                 ? QByteArray::number(qint64(made.st_mtim.tv_sec) * 1000000000)
                                 : ns(made.st_ctim));
                break;
            case '+':
                parts.last() = QByteArray::number(parts.last().toLongLong() + 1);
                break;
            case 'm':
                parts.append(ns(made.st_mtim));
                break;
            case 'e':
                parts.append(ns(entryTimes[1]));
                break;
            case 's':
                parts.append(noteSum);
                break;
            }
        }
        velktest::writeFile(info + u'/' + endedRecord("Ab12Cd"),
                            "Source=" + QFile::encodeName(entry) +
                                "\nTry=Empty\nReserved=" + parts.join('_') + '\n');

        const QStringList removed = velk::removeLeftNotes(folder.path());

        // A note of his stays, also beside the folder the move made.
        EXPECT_TRUE(QFileInfo(entry).isDir());
        EXPECT_EQ(namesIn(files), c.taken ? QStringList{} : QStringList{"Empty"});
        if (c.taken && c.movesNote) {
            EXPECT_EQ(removed, QStringList{"Empty.trashinfo"});
            EXPECT_EQ(namesIn(info), QStringList{});
        } else {
            EXPECT_EQ(removed, QStringList{});
            EXPECT_EQ(namesIn(info), QStringList{"Empty.trashinfo"});
            EXPECT_EQ(velktest::readFile(info + QStringLiteral("/Empty.trashinfo")),
                      c.movesNote ? note : his);
        }
    }
}

// The Trash of another disk is settled only where it is a real folder of
// this user's that no other user may write in, with its info folder: one
// another user made, one others may write in, and a link are left as they
// are; a note left without its entry goes only from the user's own.
TEST_F(TrashTest, OnAnotherDiskOnlyATrashOfTheUsersOwnIsSettled)
{
    const velktest::OtherDisk disk;
    if (!disk.ownDisk())
        GTEST_SKIP() << "the top of a disk of the test's own is needed: "
                     << disk.whyNone().toStdString();
    const QString top = disk.top();
    const QString own = top + QStringLiteral("/.Trash-") + uid();
    const QString root = top + QStringLiteral("/Velk");
    const QString elsewhere = top + QStringLiteral("/elsewhere");
    // Named once: a record bears the second it was made.
    const QString record = endedRecord("Ab12Cd");
    const auto lay = [&](const QString &trash) {
        velktest::writeFile(trash + QStringLiteral("/info/CDATL3.737.trashinfo"),
                            "[Trash Info]\nPath=Velk/CDATL3.737\n");
        velktest::writeFile(trash + QStringLiteral("/info/") + record,
                            "Source=" + QFile::encodeName(root) + "/CDATL3.737\nTry=CDATL3.737\n");
        QDir().mkpath(trash + QStringLiteral("/files"));
    };
    const auto chmodded = [&](const QString &path, mode_t mode) {
        return [path, mode] { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); };
    };
    const struct
    {
        const char *name;
        std::function<void()> change;
        QString settled; // the info folder whose left note goes; empty: none
    } cases[] = {
        {"his own", [] {}, own + QStringLiteral("/info")},
        {"another user's",
         [&] { ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0); },
         {}},
        {"one others may write in", chmodded(own, 0777), {}},
        {"its info folder others may write in", chmodded(own + QStringLiteral("/info"), 0777), {}},
        {"its info folder another user's",
         [&] {
             ASSERT_EQ(::chown(QFile::encodeName(own + QStringLiteral("/info")).constData(), 65534,
                               65534),
                       0);
         },
         {}},
        {"a link",
         [&] {
             QDir(own).removeRecursively();
             lay(elsewhere);
             ASSERT_TRUE(QFile::link(elsewhere, own));
         },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(own);
        QDir(own).removeRecursively();
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(root);
        lay(own);
        ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0700), 0);
        c.change();
        const QStringList removed = velk::removeLeftNotes(root);
        if (c.settled.isEmpty()) {
            EXPECT_EQ(removed, QStringList{});
            EXPECT_EQ(namesIn(own + QStringLiteral("/info")),
                      (QStringList{record, "CDATL3.737.trashinfo"}));
        } else {
            EXPECT_EQ(removed, QStringList{"CDATL3.737.trashinfo"});
            EXPECT_EQ(namesIn(c.settled), QStringList{});
        }
    }
    QFile::remove(own);
    QDir(own).removeRecursively();
    QDir(elsewhere).removeRecursively();
}
