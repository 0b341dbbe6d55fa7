// A Velk killed just before each call of a move into the Trash, on a FUSE
// disk of the older protocol (it cannot rename without the risk of
// replacing, and has no files without a name), also one that shows fixed
// permissions, under a umask that takes the owner's write, with a start
// where the disk locks nothing, or on a disk of whole seconds, and started
// again: the entry is where it was or whole in the Trash with its note,
// nothing else is left in the Trash but an empty folder that nothing proves
// the move's with its note, and a move after the start takes the entry's
// own name or, beside such a folder, the next. An empty
// folder of the pilot's that Velk moved stays in the Trash whatever its
// permissions become, and the pilot's own items there are never touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include "disk/trash.h"
#include "support/diskevents.h"
#include "support/fusedisk.h"
#include "support/sshfsdisk.h"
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
    WholeSeconds, // its times whole seconds, as sshfs shows them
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
    case Disk::WholeSeconds:
        return "_OnADiskOfWholeSeconds";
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
    const velktest::FuseDisk disk = moved.disk == Disk::FixedMode ? velktest::FuseDisk::fixedMode()
                                    : moved.disk == Disk::WholeSeconds
                                        ? velktest::FuseDisk::wholeSeconds()
                                        : velktest::FuseDisk();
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
        // On a disk of whole seconds the record names it, but a folder made
        // within that second would show the same: nothing proves it.
        bool unproved = false;
        if (QFileInfo(entry).isDir() &&
            QFileInfo(trash + QStringLiteral("/files/") + name).isDir()) {
            sawReservation = true;
            unproved = !recordNamesReservation(trash + QStringLiteral("/info")) ||
                       moved.disk == Disk::WholeSeconds;
        }

        startOn(home, locks);

        if (QFileInfo::exists(entry) && unproved) {
            // A folder the record does not prove the move's cannot be told
            // from one another program put under that name: it stays with
            // its note, and the record goes. The entry is whole at its place,
            // and moves again under the next name.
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
                      Moved{"Empty", 0755, {}, Disk::LocksNothing},
                      Moved{"CDATL2.737", 0755, {"Sort Order=order"}, Disk::WholeSeconds},
                      Moved{"Empty", 0755, {}, Disk::WholeSeconds}),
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
    enum Disk {
        Fuse,
        FixedMode,
        NumbersForgotten,
        NumbersReused, // a removed item's number given to the next made, as ext4 over NFS
        WholeSeconds,  // as sshfs
        WholeSecondsNumbersReused,
        Sshfs, // a real one
    };
    const char *name;
    Disk disk;
    bool remounted; // mounted again; else, where its numbers do not stay,
                    // they are given anew
};

// The disks whose times are finer than a second.
const KilledOn kKilledOn[] = {
    {"a FUSE disk mounted again", KilledOn::Fuse, true},
    {"a FUSE disk with fixed permissions", KilledOn::FixedMode, false},
    {"a FUSE disk with fixed permissions mounted again", KilledOn::FixedMode, true},
    {"a FUSE disk whose inode numbers do not stay", KilledOn::NumbersForgotten, false},
    {"a FUSE disk that gives a removed item's inode number again", KilledOn::NumbersReused, false},
    {"a FUSE disk that gives a removed item's inode number again, mounted again",
     KilledOn::NumbersReused, true},
};

// The disks whose times are whole seconds.
const KilledOn kWholeSecondsOn[] = {
    {"a FUSE disk of whole seconds", KilledOn::WholeSeconds, false},
    {"a FUSE disk of whole seconds mounted again", KilledOn::WholeSeconds, true},
    {"a FUSE disk of whole seconds that gives a removed item's inode number again",
     KilledOn::WholeSecondsNumbersReused, false},
};

// The disk of `on`, mounted.
velktest::FuseDisk diskOf(const KilledOn &on)
{
    switch (on.disk) {
    case KilledOn::FixedMode:
        return velktest::FuseDisk::fixedMode();
    case KilledOn::NumbersForgotten:
        return velktest::FuseDisk::numbersForgotten();
    case KilledOn::NumbersReused:
        return velktest::FuseDisk::numbersReused();
    case KilledOn::WholeSeconds:
        return velktest::FuseDisk::wholeSeconds();
    case KilledOn::WholeSecondsNumbersReused:
        return velktest::FuseDisk::wholeSeconds(true);
    case KilledOn::Fuse:
    case KilledOn::Sshfs:
        break;
    }
    return velktest::FuseDisk();
}

// Gives the folder at `path` the times of an hour ago, as a folder of the
// pilot's was made well before he moves it.
void madeAnHourAgo(const QString &path)
{
    struct timespec now
    {
    };
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
    now.tv_sec -= 3600;
    const struct timespec times[2] = {now, now};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

bool reusesNumbers(const KilledOn &on)
{
    return on.disk == KilledOn::NumbersReused || on.disk == KilledOn::WholeSecondsNumbersReused;
}

bool ofWholeSeconds(const KilledOn &on)
{
    return on.disk == KilledOn::WholeSeconds || on.disk == KilledOn::WholeSecondsNumbersReused ||
           on.disk == KilledOn::Sshfs;
}

// What the item at `path` shows, a link itself; all zero when it cannot be
// looked at.
struct stat statOf(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        info = {};
    return info;
}

// Makes the folder `path` of the pilot's in place of the reserving folder
// `reserving` that went: where the disk of `on` gives a removed item's
// number to the next made, one with the inode number that folder had
// (folders the disk gives other numbers first are set aside beside `path`
// until then, and removed after); then gives it that folder's times, as a
// sync tool that keeps times does (on a disk of whole seconds, as a folder
// made within that second shows them).
void makeHisFolder(const KilledOn &on, const QString &path, const struct stat &reserving)
{
    QStringList aside;
    for (int tried = 0;; ++tried) {
        ASSERT_TRUE(QDir().mkdir(path));
        if (!reusesNumbers(on) || statOf(path).st_ino == reserving.st_ino)
            break;
        ASSERT_LT(tried, 64) << "the disk gave the number to no folder";
        aside.append(path + QStringLiteral(".aside-") + QString::number(tried));
        ASSERT_TRUE(QDir().rename(path, aside.last()));
    }
    for (const QString &folder : aside)
        ASSERT_TRUE(QDir().rmdir(folder));
    const struct timespec times[2] = {reserving.st_atim, reserving.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    const struct stat made = statOf(path);
    ASSERT_EQ(made.st_mtim.tv_sec, reserving.st_mtim.tv_sec);
    ASSERT_EQ(made.st_mtim.tv_nsec, reserving.st_mtim.tv_nsec);
    if (ofWholeSeconds(on)) {
        ASSERT_EQ(made.st_ctim.tv_sec, reserving.st_ctim.tv_sec);
        ASSERT_EQ(made.st_ctim.tv_nsec, 0);
    }
}

// Moves `entry` into the Trash of the data home `home` in a Velk of its
// own, laid out anew by `lay` before each move, killed before each call in
// turn until a kill leaves what `left` looks for; false when the move went
// past its last call first. Where `at` is given, the kill starts at the
// call it names, where one earlier found what `left` looks for (from the
// first call where none did, or that one no longer does), and it is set to
// the call found.
bool killUntil(const QString &home, const QString &entry, const std::function<void()> &lay,
               const std::function<bool()> &left, long *at = nullptr)
{
    for (long call = at && *at > 0 ? *at : 1;; ++call) {
        lay();
        if (::testing::Test::HasFatalFailure())
            return false;
        if (!runMove(home, entry, call).killed) {
            if (!at || *at <= 1)
                return false;
            *at = 0;
            return killUntil(home, entry, lay, left, at);
        }
        if (left()) {
            if (at)
                *at = call;
            return true;
        }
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

// Kills a move of a package on the disk of `on` once the empty folder that
// reserves its name in the Trash was made and named in the move's record,
// before the package was renamed onto it, changes the disk as `on` says,
// and starts: where the record `proves` that folder the move's, the start
// leaves the Trash clean, else that folder stays, empty, with the move's
// note, as an entry of the Trash; the record goes. The package stays whole
// at its place, and moves again under its own name, or beside that folder
// under the next.
void expectReservationSettled(const KilledOn &on, bool proves)
{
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
        madeAnHourAgo(entry);
    };
    lay();
    const QStringList whole = wholeOf(entry);
    ASSERT_TRUE(killUntil(home, entry, lay, [&] {
        return QFileInfo(entry).isDir() &&
               QFileInfo(files + QStringLiteral("/CDATL2.737")).isDir() &&
               recordNamesReservation(info);
    })) << "no kill left the reservation named in the record";
    EXPECT_EQ(namesIn(files + QStringLiteral("/CDATL2.737")), QStringList{});
    const QByteArray note = velktest::readFile(info + QStringLiteral("/CDATL2.737.trashinfo"));
    ASSERT_TRUE(note.startsWith("[Trash Info]\nPath=")) << note.toStdString();
    changeAfterKill(on, disk, files + QStringLiteral("/CDATL2.737"));

    startOn(home);

    EXPECT_EQ(wholeOf(entry), whole);
    if (proves) {
        EXPECT_EQ(namesIn(files), QStringList{});
        EXPECT_EQ(namesIn(info), QStringList{});
    } else {
        EXPECT_EQ(namesIn(files), QStringList{"CDATL2.737"});
        EXPECT_EQ(namesIn(files + QStringLiteral("/CDATL2.737")), QStringList{});
        EXPECT_EQ(namesIn(info), QStringList{"CDATL2.737.trashinfo"});
        EXPECT_EQ(velktest::readFile(info + QStringLiteral("/CDATL2.737.trashinfo")), note);
    }
    const Ended again = runMove(home, entry, 0);
    EXPECT_TRUE(again.moved) << again.said.toStdString();
    EXPECT_EQ(again.said,
              proves ? QStringLiteral("CDATL2.737") : QStringLiteral("CDATL2.737-0001"));
    QDir(home).removeRecursively();
}

} // namespace

// A move of a package killed there on a FUSE disk mounted again before the
// next start (another device number, other inode numbers), on the FUSE disk
// with fixed permissions without a remount and with one, on a FUSE disk
// whose inode numbers do not stay (as sshfs's) once it gave them anew, and
// on one that gives a removed item's number again (as ext4 through NFS)
// without a remount and with one, all of times finer than a second: the
// start knows that folder for the reservation and leaves the Trash clean.
TEST(TrashKillRecord, AReservationIsKnownOnADiskMountedAgainOrWhoseInodeNumbersDoNotStay)
{
    for (const KilledOn &on : kKilledOn) {
        expectReservationSettled(on, true);
        if (HasFatalFailure() || IsSkipped())
            return;
    }
}

// The same on a disk whose times are whole seconds (as sshfs), without a
// remount and with one, and on one that also gives a removed item's inode
// number again: the record cannot prove the empty folder in the Trash the
// one the move made, since a folder made within that second would show the
// same. It stays as an empty entry of the Trash, with the move's note.
TEST(TrashKillRecord, OnADiskOfWholeSecondsAReservationStaysAnEmptyEntryOfTheTrash)
{
    for (const KilledOn &on : kWholeSecondsOn) {
        expectReservationSettled(on, false);
        if (HasFatalFailure() || IsSkipped())
            return;
    }
}

namespace {

// The cases of the test below on the disk of `on` whose top is `top`;
// `afterKill` changes the disk after each kill as `on` says, given the item
// in the Trash.
void expectNoFolderOfHisTaken(const KilledOn &on, const QString &top,
                              const std::function<void(const QString &)> &afterKill)
{
    SCOPED_TRACE(on.name);
    const QString home = top + QStringLiteral("/data");
    const QString files = home + QStringLiteral("/Trash/files");
    const QString info = home + QStringLiteral("/Trash/info");
    const QString entry = home + QStringLiteral("/Velk/Empty");
    const QString inTrash = files + QStringLiteral("/Empty");
    const QString note = info + QStringLiteral("/Empty.trashinfo");
    const auto lay = [&] {
        QDir(home + QStringLiteral("/Trash")).removeRecursively();
        QDir(entry).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(entry));
        madeAnHourAgo(entry);
    };
    // The start leaves the entry's place, one folder in the Trash, empty, and
    // the note beside it with the bytes `noted`.
    const auto startLeavesBoth = [&](const QByteArray &noted) {
        startOn(home);
        EXPECT_TRUE(QFileInfo(entry).isDir());
        EXPECT_EQ(namesIn(files), QStringList{"Empty"});
        EXPECT_EQ(namesIn(inTrash), QStringList{});
        EXPECT_EQ(namesIn(info), QStringList{"Empty.trashinfo"});
        EXPECT_EQ(velktest::readFile(note), noted);
    };

    long reservedAt = 0;
    for (const bool hisNote : {true, false}) {
        SCOPED_TRACE(hisNote ? "his folder in the Trash in place of the reservation, his note"
                             : "his folder in the Trash in place of the reservation, beside "
                               "the move's note");
        ASSERT_TRUE(killUntil(
            home, entry, lay,
            [&] {
                return QFileInfo(entry).isDir() && QFileInfo(inTrash).isDir() &&
                       recordNamesReservation(info);
            },
            &reservedAt));
        const struct stat reservation = statOf(inTrash);
        ASSERT_TRUE(S_ISDIR(reservation.st_mode));
        ASSERT_TRUE(QDir().rmdir(inTrash));
        QByteArray noted = velktest::readFile(note);
        ASSERT_TRUE(noted.startsWith("[Trash Info]\nPath=")) << noted.toStdString();
        if (hisNote) {
            ASSERT_TRUE(QFile::remove(note));
            noted = "[Trash Info]\nPath=/home/his/Empty\nDeletionDate=2026-01-02T10:00:00\n";
        }
        makeHisFolder(on, inTrash, reservation);
        if (::testing::Test::HasFatalFailure())
            return;
        if (hisNote)
            velktest::writeFile(note, noted);
        afterKill(inTrash);
        startLeavesBoth(noted);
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
        afterKill(inTrash);
        startLeavesBoth(moved);
    }
    QDir(home).removeRecursively();
}

// Every disk a move is killed on, of times finer than a second and of whole
// seconds.
std::vector<KilledOn> everyKilledOn()
{
    std::vector<KilledOn> disks(std::begin(kKilledOn), std::end(kKilledOn));
    disks.insert(disks.end(), std::begin(kWholeSecondsOn), std::end(kWholeSecondsOn));
    return disks;
}

class TrashKillRecordOn : public ::testing::TestWithParam<KilledOn>
{
};

void PrintTo(const KilledOn &on, std::ostream *os)
{
    *os << on.name;
}

} // namespace

// On all those disks a start takes no folder of the pilot's for a
// reservation a killed move left. After a move of his empty folder killed
// before the rename onto the reservation, the reservation went and he (or
// his other machine, or a sync tool) made an empty folder of that name in
// the Trash: with a note of his own in place of the move's, or beside the
// move's note; made with the reservation's times (within that second on a
// disk of whole seconds) and, where the disk gives a removed item's number
// again, with the reservation's number. After a move killed just past that
// rename, he made a folder at the old place again. His folder in the Trash
// stays with the note beside it, and so does the folder Velk moved, with
// its note.
TEST_P(TrashKillRecordOn, AStartTakesNoFolderOfThePilotsForTheReservationOfAKilledMove)
{
    const KilledOn &on = GetParam();
    velktest::FuseDisk disk = diskOf(on);
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    expectNoFolderOfHisTaken(on, disk.path(),
                             [&](const QString &item) { changeAfterKill(on, disk, item); });
}

INSTANTIATE_TEST_SUITE_P(EveryDisk, TrashKillRecordOn, ::testing::ValuesIn(everyKilledOn()),
                         [](const ::testing::TestParamInfo<KilledOn> &info) {
                             // The disk's name in letters, digits and underscores.
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

// The same on a real sshfs disk, whose times are whole seconds.
TEST(TrashKillRecord, OnARealSshfsDiskAStartTakesNoFolderOfThePilotsForAReservation)
{
    const velktest::SshfsDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    expectNoFolderOfHisTaken({"a real sshfs disk", KilledOn::Sshfs, false}, disk.path(),
                             [](const QString &) {});
}
