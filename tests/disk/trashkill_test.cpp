// A Velk killed just before each call of a move into the Trash, on a FUSE
// disk of the older protocol (it cannot rename without the risk of
// replacing, and has no files without a name), also one that shows fixed
// permissions, under a umask that takes the owner's write, or with a start
// where the disk locks nothing, and started again: the entry is where it
// was or whole in the Trash with its note, nothing else is left in the
// Trash, and a move after the start takes the entry's own name. An empty
// folder of the pilot's that Velk moved stays in the Trash whatever its
// permissions become, and the pilot's own items there are never touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include "disk/trash.h"
#include "support/diskevents.h"
#include "support/fusedisk.h"
#include "support/testsupport.h"
#include "trashfixture.h"

namespace {

using velktest::namesIn;

// Every file and folder under a folder with its path from there: a file
// with its bytes, a folder ending in "/" with its permissions.
QStringList treeOf(const QString &folder)
{
    QStringList tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(folder.size() + 1);
        struct stat info
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode))
            tree.append(relative + QStringLiteral("/ ") + QString::number(info.st_mode & 07777, 8));
        else
            tree.append(relative + u'=' + QString::fromLatin1(velktest::readFile(path)));
    }
    tree.sort();
    return tree;
}

// The permissions of a folder, with its contents, as treeOf shows them.
QStringList wholeOf(const QString &folder)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    return QStringList{QString::number(info.st_mode & 07777, 8)} + treeOf(folder);
}

// Whether the record a move keeps in the Trash's `info` names the empty
// folder it made to reserve a name.
bool recordNamesReservation(const QString &info)
{
    const QStringList records =
        namesIn(info).filter(QRegularExpression(QStringLiteral("^\\.velk-moving-")));
    return std::any_of(records.begin(), records.end(), [&info](const QString &record) {
        return velktest::readFile(info + u'/' + record).contains("\nReserved=");
    });
}

// How a move in a program of its own ended.
struct Ended
{
    bool killed = false;
    bool moved = false;
    QString said; // its name in the Trash, or why it stayed
};

// Moves `path` to the Trash in a Velk of its own whose data home is `home`,
// killed just before the call `call` that changes its files (0: none).
Ended runMove(const QString &home, const QString &path, long call)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(VELK_TRASHMOVE), {path, QString::number(call)});
    Ended run;
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        run.said = QStringLiteral("did not end");
        return run;
    }
    const QStringList lines = QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n');
    run.said = lines.value(1) + QString::fromLocal8Bit(child.readAllStandardError());
    run.killed = child.exitStatus() == QProcess::CrashExit && child.exitCode() == SIGKILL;
    run.moved = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return run;
}

// While it lives, this process finds its data home at `home`, as a Velk
// started on that profile does.
class DataHomeAt final
{
public:
    explicit DataHomeAt(const QString &home) : m_was(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home));
    }
    ~DataHomeAt() { qputenv("XDG_DATA_HOME", m_was); }
    Q_DISABLE_COPY_MOVE(DataHomeAt)

private:
    QByteArray m_was;
};

// What a Velk starting on the profile of `home` settles of the Trash: what
// the start settles for the data root; `locks` false: as on a disk that
// locks nothing.
void startOn(const QString &home, bool locks = true)
{
    const DataHomeAt at(home);
    std::optional<velktest::LocksRefused> refused;
    if (!locks)
        refused.emplace(velktest::LocksRefused::Where::Everywhere);
    velk::removeLeftNotes(home + QStringLiteral("/Velk"));
}

// The disk a move is killed on, and how.
enum class Disk {
    Fuse,         // the older protocol
    FixedMode,    // and fixed permissions
    Umask0277,    // the mover's umask takes the owner's write
    LocksNothing, // the start finds no lock
};

// While it lives, this process and those it starts make files with `mask`.
class UmaskOf final
{
public:
    explicit UmaskOf(mode_t mask) : m_was(::umask(mask)) {}
    ~UmaskOf() { ::umask(m_was); }
    Q_DISABLE_COPY_MOVE(UmaskOf)

private:
    mode_t m_was;
};

// An entry of the pilot's in the data root: a package with its files, or an
// empty folder of his; the permissions of an empty folder matter, since the
// folder made to reserve its name in the Trash has others.
struct Moved
{
    const char *name;
    unsigned mode;
    QStringList files;
    Disk disk = Disk::Fuse;
};

const char *nameOf(Disk disk)
{
    switch (disk) {
    case Disk::Fuse:
        return "";
    case Disk::FixedMode:
        return "_OnAFixedModeDisk";
    case Disk::Umask0277:
        return "_WithUmask0277";
    case Disk::LocksNothing:
        return "_WhereNothingLocks";
    }
    return "";
}

void PrintTo(const Moved &moved, std::ostream *os)
{
    *os << moved.name << nameOf(moved.disk);
}

class TrashKill : public ::testing::TestWithParam<Moved>
{
};

} // namespace

// A start after a kill between the note and the rename (the note made and
// not yet written, or written and the empty folder under the entry's name
// made) leaves nothing of the move in the Trash; the kill at each call is
// tried, and these two are among them.
TEST_P(TrashKill, AMoveKilledAtAnyCallLeavesTheEntryWholeAndNothingElseAfterTheNextStart)
{
    const Moved &moved = GetParam();
    const velktest::FuseDisk disk =
        moved.disk == Disk::FixedMode ? velktest::FuseDisk::fixedMode() : velktest::FuseDisk();
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    const QString home = disk.path() + QStringLiteral("/data");
    const QString trash = home + QStringLiteral("/Trash");
    const QString name = QString::fromLatin1(moved.name);
    const QString entry = home + QStringLiteral("/Velk/") + name;
    const QString note = name + QStringLiteral(".trashinfo");
    const auto lay = [&] {
        QDir(trash).removeRecursively();
        QDir(entry).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(entry));
        velktest::putFiles(entry, moved.files);
        ASSERT_EQ(::chmod(QFile::encodeName(entry).constData(), moved.mode), 0);
    };
    lay();
    const QStringList whole = wholeOf(entry);
    ASSERT_EQ(whole.value(0),
              QString::number(moved.disk == Disk::FixedMode ? 0755 : moved.mode, 8));
    const bool locks = moved.disk != Disk::LocksNothing;
    const auto moveKilledAt = [&](long call) {
        std::optional<UmaskOf> mask;
        if (moved.disk == Disk::Umask0277)
            mask.emplace(0277);
        return runMove(home, entry, call);
    };

    bool sawEmptyNote = false;
    bool sawReservation = false;
    for (long call = 1;; ++call) {
        SCOPED_TRACE(QStringLiteral("killed before call %1").arg(call).toStdString());
        lay();
        const Ended run = moveKilledAt(call);
        if (!run.killed) {
            // Past the move's last call: it went in whole, under its name, and
            // a start leaves it there with its note.
            ASSERT_TRUE(run.moved) << run.said.toStdString();
            EXPECT_GT(call, 1);
            EXPECT_EQ(run.said, name);
            startOn(home, locks);
            EXPECT_EQ(wholeOf(trash + QStringLiteral("/files/") + name), whole);
            EXPECT_EQ(namesIn(trash + QStringLiteral("/files")), QStringList{name});
            EXPECT_EQ(namesIn(trash + QStringLiteral("/info")), QStringList{note});
            EXPECT_FALSE(QFileInfo::exists(entry));
            break;
        }
        const QString noteFile = trash + QStringLiteral("/info/") + note;
        if (QFileInfo(noteFile).isFile() && QFileInfo(noteFile).size() == 0)
            sawEmptyNote = true;
        // Killed between making the empty folder that reserves the name and
        // naming it in the record, which is the next call: nothing names it.
        bool unnamed = false;
        if (QFileInfo(entry).isDir() &&
            QFileInfo(trash + QStringLiteral("/files/") + name).isDir()) {
            sawReservation = true;
            unnamed = !recordNamesReservation(trash + QStringLiteral("/info"));
        }

        startOn(home, locks);

        if (QFileInfo::exists(entry) && unnamed) {
            // A folder the record does not name cannot be told from one
            // another program put under that name: it stays with its note,
            // and the record goes. The entry is whole at its place, and moves
            // again under the next name.
            EXPECT_EQ(wholeOf(entry), whole);
            EXPECT_EQ(namesIn(trash + QStringLiteral("/files")), QStringList{name});
            EXPECT_EQ(namesIn(trash + QStringLiteral("/files/") + name), QStringList{});
            EXPECT_EQ(namesIn(trash + QStringLiteral("/info")), QStringList{note});
            const Ended again = moveKilledAt(0);
            EXPECT_TRUE(again.moved);
            EXPECT_EQ(again.said, name + QStringLiteral("-0001"));
        } else if (QFileInfo::exists(entry)) {
            EXPECT_EQ(wholeOf(entry), whole);
            EXPECT_EQ(namesIn(trash + QStringLiteral("/files")), QStringList{});
            EXPECT_EQ(namesIn(trash + QStringLiteral("/info")), QStringList{});
            // New Bid, or a later Delete Old Files, moves it again: under its
            // own name, not beside what the killed move left.
            const Ended again = moveKilledAt(0);
            EXPECT_TRUE(again.moved);
            EXPECT_EQ(again.said, name);
        } else {
            EXPECT_EQ(wholeOf(trash + QStringLiteral("/files/") + name), whole);
            EXPECT_EQ(namesIn(trash + QStringLiteral("/files")), QStringList{name});
            EXPECT_EQ(namesIn(trash + QStringLiteral("/info")), QStringList{note});
        }
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(sawEmptyNote);
    EXPECT_TRUE(sawReservation);
    QDir(home).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(
    EveryCall, TrashKill,
    ::testing::Values(Moved{"CDATL2.737", 0755, {"Sort Order=order", "PATL02.dat=pairings"}},
                      Moved{"Empty", 0755, {}}, Moved{"Empty700", 0700, {}},
                      Moved{"CDATL2.737", 0755, {"Sort Order=order"}, Disk::FixedMode},
                      Moved{"Empty", 0755, {}, Disk::FixedMode},
                      Moved{"Empty700", 0700, {}, Disk::FixedMode},
                      Moved{"Empty", 0755, {}, Disk::Umask0277},
                      Moved{"Empty700", 0700, {}, Disk::Umask0277},
                      Moved{"CDATL2.737", 0755, {"Sort Order=order"}, Disk::LocksNothing},
                      Moved{"Empty", 0755, {}, Disk::LocksNothing}),
    [](const ::testing::TestParamInfo<Moved> &info) {
        std::string name = std::string(info.param.name) + nameOf(info.param.disk);
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

// An empty folder of the pilot's that Velk moved to the Trash, on a disk
// that renames without replacing and on one that cannot (played here), of
// any permissions a folder Velk moves may have, stays there with its note
// at a start, also once the pilot made it his alone ("chmod -R go-rwx") or
// read-only.
TEST_F(TrashTest, AnEmptyFolderOfThePilotsThatVelkMovedStaysInTheTrashAtAStart)
{
    const QString trash = velktest::dataHome() + QStringLiteral("/Trash");
    const QString root = velktest::dataHome() + QStringLiteral("/Velk");
    for (const bool refuses : {false, true}) {
        for (const unsigned mode : {0755U, 0700U, 0500U}) {
            for (const unsigned later : {0U, 0700U, 0500U}) {
                SCOPED_TRACE((QStringLiteral("refuses no-replace: %1, permissions %2, then %3")
                                  .arg(refuses)
                                  .arg(mode, 0, 8)
                                  .arg(later, 0, 8))
                                 .toStdString());
                clearTrash();
                const QString name = QStringLiteral("Empty") + QString::number(mode, 8);
                ASSERT_TRUE(QDir().mkpath(root + u'/' + name));
                ASSERT_EQ(::chmod(QFile::encodeName(root + u'/' + name).constData(), mode), 0);
                std::optional<velktest::PlayedDiskEvents> disk;
                disk.emplace().noReplaceRefused = refuses;
                const velk::TrashMove move = velk::moveToTrash(root + u'/' + name);
                disk.reset();
                if (!move.moved && mode == 0500U && ::geteuid() != 0)
                    continue; // only root moves a folder he cannot write
                ASSERT_TRUE(move.moved) << move.reason.toStdString();
                const QString moved = trash + QStringLiteral("/files/") + name;
                if (later != 0U) {
                    ASSERT_EQ(::chmod(QFile::encodeName(moved).constData(), later), 0);
                }

                EXPECT_EQ(velk::removeLeftNotes(root), QStringList{});
                EXPECT_EQ(namesIn(trash + QStringLiteral("/files")), QStringList{name});
                EXPECT_EQ(namesIn(trash + QStringLiteral("/info")),
                          QStringList{name + QStringLiteral(".trashinfo")});
                EXPECT_EQ(wholeOf(moved), QStringList{QString::number(later ? later : mode, 8)});
                ::chmod(QFile::encodeName(moved).constData(), 0700);
            }
        }
    }
    QDir(root).removeRecursively();
}

// The pilot's own items in the Trash come through a start whole, whatever
// they look like: his empty folders of any permissions whose note carries
// a key Velk once wrote, his empty notes with or without an entry, and a
// note of his without its entry; so does Velk's note of an entry that
// arrived.
TEST_F(TrashTest, ThePilotsOwnItemsInTheTrashComeThroughAStart)
{
    const QString trash = velktest::dataHome() + QStringLiteral("/Trash");
    const QString root = velktest::dataHome() + QStringLiteral("/Velk");
    ASSERT_TRUE(QDir().mkpath(root));
    const auto noteOf = [&root](const QString &name, int mode) {
        return "[Trash Info]\nPath=" + QUrl::toPercentEncoding(root + u'/' + name, "/") +
               "\nDeletionDate=2026-01-02T10:00:00\nX-Velk-Reserved=" +
               QByteArray::number(mode, 8) + '\n';
    };
    struct Item
    {
        const char *name;
        int folderMode; // -1: no entry, 0: a file
        int noteMode;
        bool noteEmpty;
    };
    const Item items[] = {
        {"Folder700", 0700, 0600, false},
        {"Folder500", 0500, 0600, false},
        {"Folder755", 0755, 0644, false},
        {"EmptyNote", -1, 0600, true},
        {"EmptyNoteFolder", 0700, 0600, true},
        {"NoteAlone", -1, 0600, false},
        {"File", 0, 0600, true},
    };
    QStringList files;
    QStringList notes;
    for (const Item &item : items) {
        const QString name = QLatin1StringView(item.name);
        const QString entry = trash + QStringLiteral("/files/") + name;
        if (item.folderMode > 0) {
            ASSERT_TRUE(QDir().mkpath(entry));
            ASSERT_EQ(::chmod(QFile::encodeName(entry).constData(), mode_t(item.folderMode)), 0);
        } else if (item.folderMode == 0) {
            velktest::writeFile(entry, "");
        }
        if (item.folderMode >= 0)
            files.append(name);
        const QString notePath =
            trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
        velktest::writeFile(notePath,
                            item.noteEmpty ? QByteArray() : noteOf(name, item.folderMode));
        ASSERT_EQ(::chmod(QFile::encodeName(notePath).constData(), mode_t(item.noteMode)), 0);
        notes.append(name + QStringLiteral(".trashinfo"));
    }
    velktest::writeFile(root + QStringLiteral("/Moved"), "his");
    const velk::TrashMove move = velk::moveToTrash(root + QStringLiteral("/Moved"));
    ASSERT_TRUE(move.moved) << move.reason.toStdString();
    files.append(QStringLiteral("Moved"));
    notes.append(QStringLiteral("Moved.trashinfo"));
    files.sort();
    notes.sort();

    for (const bool locks : {true, false}) {
        std::optional<velktest::LocksRefused> refused;
        if (!locks)
            refused.emplace(velktest::LocksRefused::Where::Everywhere);
        EXPECT_EQ(velk::removeLeftNotes(root), QStringList{});
        EXPECT_EQ(namesIn(trash + QStringLiteral("/files")), files);
        EXPECT_EQ(namesIn(trash + QStringLiteral("/info")), notes);
    }
    for (const Item &item : items)
        ::chmod(QFile::encodeName(trash + QStringLiteral("/files/") + QLatin1StringView(item.name))
                    .constData(),
                0700);
    QDir(root).removeRecursively();
}

namespace {

// The lines of the record a move keeps in the Trash's `info`; empty when
// there is none.
QList<QByteArray> recordLines(const QString &info)
{
    const QStringList records =
        namesIn(info).filter(QRegularExpression(QStringLiteral("^\\.velk-moving-")));
    if (records.size() != 1)
        return {};
    return velktest::readFile(info + u'/' + records.first()).split('\n');
}

} // namespace

// A move of an empty folder of the pilot's killed at each call, on the
// pilot's disk and on a FUSE disk of the older protocol (where the name is
// reserved by an empty folder first); the next start removes no folder its
// record does not name as the one it made: killed just after the record
// named the name it tries (no note yet), the empty folder of that name his
// file manager then moves into the Trash stays with its note; killed once
// the folder was renamed into the Trash, the folder Velk moved stays with
// its note when he makes one at the old place again; killed before the
// rename, the reserving folder another program put a file in stays with
// the note, and the record goes.
TEST(TrashKillRecord, AStartRemovesNoFolderTheRecordDoesNotNameAsItsReservation)
{
    const velktest::FuseDisk fuse;
    QTemporaryDir local;
    QStringList homes{local.filePath(QStringLiteral("data"))};
    if (!fuse.path().isEmpty())
        homes.append(fuse.path() + QStringLiteral("/data"));
    for (const QString &home : homes) {
        SCOPED_TRACE(home.toStdString());
        const QString trash = home + QStringLiteral("/Trash");
        const QString files = trash + QStringLiteral("/files");
        const QString info = trash + QStringLiteral("/info");
        const QString entry = home + QStringLiteral("/Velk/Empty");
        const QString his = QStringLiteral("[Trash Info]\nPath=/home/his/Empty\n");
        bool sawTried = false;
        bool sawRenamed = false;
        bool sawReserved = false;
        for (long call = 1;; ++call) {
            SCOPED_TRACE(QStringLiteral("killed before call %1").arg(call).toStdString());
            QDir(trash).removeRecursively();
            QDir(entry).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(entry));
            const Ended run = runMove(home, entry, call);
            if (!run.killed) {
                ASSERT_TRUE(run.moved) << run.said.toStdString();
                break;
            }
            const QList<QByteArray> lines = recordLines(info);
            const bool inPlace = QFileInfo(entry).isDir();
            const bool inTrash = QFileInfo(files + QStringLiteral("/Empty")).isDir();
            const bool noted = QFileInfo::exists(info + QStringLiteral("/Empty.trashinfo"));
            if (inPlace && !inTrash && !noted && lines.size() > 1 &&
                lines[lines.size() - 2].startsWith("Try=")) {
                sawTried = true;
                ASSERT_TRUE(QDir().mkpath(files + QStringLiteral("/Empty")));
                velktest::writeFile(info + QStringLiteral("/Empty.trashinfo"), his.toLatin1());
                startOn(home);
                EXPECT_EQ(namesIn(files), QStringList{"Empty"});
                EXPECT_EQ(namesIn(info), QStringList{"Empty.trashinfo"});
                EXPECT_EQ(velktest::readFile(info + QStringLiteral("/Empty.trashinfo")),
                          his.toLatin1());
            } else if (!inPlace && inTrash && !lines.isEmpty()) {
                sawRenamed = true;
                ASSERT_TRUE(QDir().mkpath(entry));
                startOn(home);
                EXPECT_TRUE(QFileInfo(entry).isDir());
                EXPECT_EQ(namesIn(files), QStringList{"Empty"});
                EXPECT_EQ(namesIn(info), QStringList{"Empty.trashinfo"});
            } else if (inPlace && inTrash) {
                sawReserved = true;
                velktest::writeFile(files + QStringLiteral("/Empty/theirs"), "another's");
                startOn(home);
                EXPECT_EQ(namesIn(files + QStringLiteral("/Empty")), QStringList{"theirs"});
                EXPECT_EQ(namesIn(info), QStringList{"Empty.trashinfo"});
            }
            if (::testing::Test::HasFailure())
                break;
        }
        EXPECT_TRUE(sawTried);
        EXPECT_TRUE(sawRenamed);
        EXPECT_EQ(sawReserved, home != homes.first());
        QDir(home).removeRecursively();
    }
}

namespace {

// The FUSE disk a move is killed on, and what becomes of it before the
// next start.
struct KilledOn
{
    enum Disk { Fuse, FixedMode, NumbersForgotten };
    const char *name;
    Disk disk;
    bool remounted; // mounted again; else, where its numbers do not stay,
                    // they are given anew
};

const KilledOn kKilledOn[] = {
    {"a FUSE disk mounted again", KilledOn::Fuse, true},
    {"a FUSE disk with fixed permissions", KilledOn::FixedMode, false},
    {"a FUSE disk with fixed permissions mounted again", KilledOn::FixedMode, true},
    {"a FUSE disk whose inode numbers do not stay", KilledOn::NumbersForgotten, false},
};

// The disk of `on`, mounted.
velktest::FuseDisk diskOf(const KilledOn &on)
{
    switch (on.disk) {
    case KilledOn::FixedMode:
        return velktest::FuseDisk::fixedMode();
    case KilledOn::NumbersForgotten:
        return velktest::FuseDisk::numbersForgotten();
    case KilledOn::Fuse:
        break;
    }
    return velktest::FuseDisk();
}

// Moves `entry` into the Trash of the data home `home` in a Velk of its
// own, laid out anew by `lay` before each move, killed before each call in
// turn until a kill leaves what `left` looks for; false when the move went
// past its last call first.
bool killUntil(const QString &home, const QString &entry, const std::function<void()> &lay,
               const std::function<bool()> &left)
{
    for (long call = 1;; ++call) {
        lay();
        if (::testing::Test::HasFatalFailure())
            return false;
        if (!runMove(home, entry, call).killed)
            return false;
        if (left())
            return true;
    }
}

// The device the item at `path` is on.
dev_t deviceOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : 0;
}

// What becomes of the disk of `on` after a kill, before the next start: it
// is mounted again (a new device for it), or the inode numbers it showed
// are given anew.
void changeAfterKill(const KilledOn &on, velktest::FuseDisk &disk, const QString &item)
{
    if (on.remounted) {
        const dev_t was = deviceOf(disk.path());
        ASSERT_TRUE(disk.remount());
        ASSERT_NE(deviceOf(disk.path()), was);
    } else if (on.disk == KilledOn::NumbersForgotten) {
        struct stat before
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(item).constData(), &before), 0);
        ASSERT_TRUE(disk.forgetNumbers());
        struct stat after
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(item).constData(), &after), 0);
        ASSERT_NE(after.st_ino, before.st_ino);
    }
}

} // namespace

// A move of a package killed once the empty folder that reserves its name
// in the Trash was made and named in the move's record, before the package
// was renamed onto it: on a FUSE disk mounted again before the next start
// (another device number, other inode numbers), on the FUSE disk with fixed
// permissions without a remount and with one, and on a FUSE disk whose
// inode numbers do not stay (as sshfs's) once it gave them anew, the start
// knows that folder for the reservation and leaves the Trash clean: the
// package stays whole at its place, and moves again under its own name.
TEST(TrashKillRecord, AReservationIsKnownOnADiskMountedAgainOrWhoseInodeNumbersDoNotStay)
{
    for (const KilledOn &on : kKilledOn) {
        SCOPED_TRACE(on.name);
        velktest::FuseDisk disk = diskOf(on);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.whyNone().toStdString();
        const QString home = disk.path() + QStringLiteral("/data");
        const QString files = home + QStringLiteral("/Trash/files");
        const QString info = home + QStringLiteral("/Trash/info");
        const QString entry = home + QStringLiteral("/Velk/CDATL2.737");
        const auto lay = [&] {
            QDir(home + QStringLiteral("/Trash")).removeRecursively();
            QDir(entry).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(entry));
            velktest::putFiles(entry, {"Sort Order=order", "PATL02.dat=pairings"});
        };
        lay();
        const QStringList whole = wholeOf(entry);
        ASSERT_TRUE(killUntil(home, entry, lay, [&] {
            return QFileInfo(entry).isDir() &&
                   QFileInfo(files + QStringLiteral("/CDATL2.737")).isDir() &&
                   recordNamesReservation(info);
        })) << "no kill left the reservation named in the record";
        EXPECT_EQ(namesIn(files + QStringLiteral("/CDATL2.737")), QStringList{});
        changeAfterKill(on, disk, files + QStringLiteral("/CDATL2.737"));

        startOn(home);

        EXPECT_EQ(wholeOf(entry), whole);
        EXPECT_EQ(namesIn(files), QStringList{});
        EXPECT_EQ(namesIn(info), QStringList{});
        const Ended again = runMove(home, entry, 0);
        EXPECT_TRUE(again.moved) << again.said.toStdString();
        EXPECT_EQ(again.said, QStringLiteral("CDATL2.737"));
        QDir(home).removeRecursively();
    }
}

// On those disks a start takes no folder of the pilot's for a reservation a
// killed move left: after a move of his empty folder killed before the
// rename onto the reservation, he emptied the Trash and moved another empty
// folder of that name into it with his file manager (its note his own, the
// folder made the very moment the reservation was); after a move killed
// just past that rename, he made a folder at the old place again. His
// folder in the Trash stays with his note, and so does the folder Velk
// moved, with its note.
TEST(TrashKillRecord, AStartTakesNoFolderOfThePilotsForTheReservationOfAKilledMove)
{
    for (const KilledOn &on : kKilledOn) {
        SCOPED_TRACE(on.name);
        velktest::FuseDisk disk = diskOf(on);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.whyNone().toStdString();
        const QString home = disk.path() + QStringLiteral("/data");
        const QString files = home + QStringLiteral("/Trash/files");
        const QString info = home + QStringLiteral("/Trash/info");
        const QString entry = home + QStringLiteral("/Velk/Empty");
        const QString inTrash = files + QStringLiteral("/Empty");
        const QString note = info + QStringLiteral("/Empty.trashinfo");
        const auto lay = [&] {
            QDir(home + QStringLiteral("/Trash")).removeRecursively();
            QDir(entry).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(entry));
        };

        {
            SCOPED_TRACE("his folder in the Trash in place of the reservation");
            ASSERT_TRUE(killUntil(home, entry, lay, [&] {
                return QFileInfo(entry).isDir() && QFileInfo(inTrash).isDir() &&
                       recordNamesReservation(info);
            }));
            struct stat reservation
            {
            };
            ASSERT_EQ(::lstat(QFile::encodeName(inTrash).constData(), &reservation), 0);
            ASSERT_TRUE(QDir(inTrash).removeRecursively());
            ASSERT_TRUE(QFile::remove(note));
            ASSERT_TRUE(QDir().mkpath(inTrash));
            const struct timespec times[2] = {reservation.st_atim, reservation.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(inTrash).constData(), times, 0), 0);
            struct stat made
            {
            };
            ASSERT_EQ(::lstat(QFile::encodeName(inTrash).constData(), &made), 0);
            ASSERT_EQ(made.st_mtim.tv_sec, reservation.st_mtim.tv_sec);
            ASSERT_EQ(made.st_mtim.tv_nsec, reservation.st_mtim.tv_nsec);
            const QByteArray his = "[Trash Info]\nPath=/home/his/Empty\n"
                                   "DeletionDate=2026-01-02T10:00:00\n";
            velktest::writeFile(note, his);
            changeAfterKill(on, disk, inTrash);

            startOn(home);

            EXPECT_TRUE(QFileInfo(entry).isDir());
            EXPECT_EQ(namesIn(files), QStringList{"Empty"});
            EXPECT_EQ(namesIn(inTrash), QStringList{});
            EXPECT_EQ(namesIn(info), QStringList{"Empty.trashinfo"});
            EXPECT_EQ(velktest::readFile(note), his);
        }
        {
            SCOPED_TRACE("the folder Velk moved, and his folder at its old place");
            ASSERT_TRUE(killUntil(home, entry, lay, [&] {
                return !QFileInfo::exists(entry) && QFileInfo(inTrash).isDir() &&
                       recordNamesReservation(info);
            }));
            const QByteArray moved = velktest::readFile(note);
            ASSERT_TRUE(moved.startsWith("[Trash Info]\nPath=")) << moved.toStdString();
            ASSERT_TRUE(QDir().mkpath(entry));
            changeAfterKill(on, disk, inTrash);

            startOn(home);

            EXPECT_TRUE(QFileInfo(entry).isDir());
            EXPECT_EQ(namesIn(files), QStringList{"Empty"});
            EXPECT_EQ(namesIn(inTrash), QStringList{});
            EXPECT_EQ(namesIn(info), QStringList{"Empty.trashinfo"});
            EXPECT_EQ(velktest::readFile(note), moved);
        }
        QDir(home).removeRecursively();
    }
}
