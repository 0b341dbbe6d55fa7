// A Velk killed just before each call of a move into the Trash, on a FUSE
// disk of the older protocol (it cannot rename without the risk of
// replacing, and has no files without a name), and started again: the entry
// is where it was or whole in the Trash with its note, nothing else is left
// in the Trash, and a move after the start takes the entry's own name. An
// empty folder of the pilot's that Velk moved stays in the Trash.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include "disk/trash.h"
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
// the start settles for the data root.
void startOn(const QString &home)
{
    const DataHomeAt at(home);
    velk::removeLeftNotes(home + QStringLiteral("/Velk"));
}

// An entry of the pilot's in the data root: a package with its files, or an
// empty folder of his; the permissions of an empty folder matter, since the
// folder made to reserve its name in the Trash has others.
struct Moved
{
    const char *name;
    unsigned mode;
    QStringList files;
};

void PrintTo(const Moved &moved, std::ostream *os)
{
    *os << moved.name;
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
    const velktest::FuseDisk disk;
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
    ASSERT_EQ(whole.value(0), QString::number(moved.mode, 8));

    bool sawEmptyNote = false;
    bool sawReservation = false;
    for (long call = 1;; ++call) {
        SCOPED_TRACE(QStringLiteral("killed before call %1").arg(call).toStdString());
        lay();
        const Ended run = runMove(home, entry, call);
        if (!run.killed) {
            // Past the move's last call: it went in whole, under its name, and
            // a start leaves it there with its note.
            ASSERT_TRUE(run.moved) << run.said.toStdString();
            EXPECT_GT(call, 1);
            EXPECT_EQ(run.said, name);
            startOn(home);
            EXPECT_EQ(wholeOf(trash + QStringLiteral("/files/") + name), whole);
            EXPECT_EQ(namesIn(trash + QStringLiteral("/files")), QStringList{name});
            EXPECT_EQ(namesIn(trash + QStringLiteral("/info")), QStringList{note});
            EXPECT_FALSE(QFileInfo::exists(entry));
            break;
        }
        const QString noteFile = trash + QStringLiteral("/info/") + note;
        if (QFileInfo(noteFile).isFile() && QFileInfo(noteFile).size() == 0)
            sawEmptyNote = true;
        if (QFileInfo(entry).isDir() && QFileInfo(trash + QStringLiteral("/files/") + name).isDir())
            sawReservation = true;

        startOn(home);

        if (QFileInfo::exists(entry)) {
            EXPECT_EQ(wholeOf(entry), whole);
            EXPECT_EQ(namesIn(trash + QStringLiteral("/files")), QStringList{});
            EXPECT_EQ(namesIn(trash + QStringLiteral("/info")), QStringList{});
            // New Bid, or a later Delete Old Files, moves it again: under its
            // own name, not beside what the killed move left.
            const Ended again = runMove(home, entry, 0);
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
                      Moved{"Empty", 0755, {}}, Moved{"Empty700", 0700, {}}),
    [](const ::testing::TestParamInfo<Moved> &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

// An empty folder of the pilot's that Velk moved to the Trash, on a disk
// that renames without replacing and on one that cannot (played here), of
// any permissions a folder Velk moves may have, stays there with its note
// at a start.
TEST_F(TrashTest, AnEmptyFolderOfThePilotsThatVelkMovedStaysInTheTrashAtAStart)
{
    const QString trash = velktest::dataHome() + QStringLiteral("/Trash");
    const QString root = velktest::dataHome() + QStringLiteral("/Velk");
    for (const bool refuses : {false, true}) {
        for (const unsigned mode : {0755U, 0700U, 0500U}) {
            SCOPED_TRACE((QStringLiteral("refuses no-replace: %1, permissions %2")
                              .arg(refuses)
                              .arg(mode, 0, 8))
                             .toStdString());
            clearTrash();
            const QString name = QStringLiteral("Empty") + QString::number(mode, 8);
            ASSERT_TRUE(QDir().mkpath(root + u'/' + name));
            ASSERT_EQ(::chmod(QFile::encodeName(root + u'/' + name).constData(), mode), 0);
            velk::setTrashDiskRefusesNoReplaceForTest(refuses);
            const velk::TrashMove move = velk::moveToTrash(root + u'/' + name);
            velk::setTrashDiskRefusesNoReplaceForTest(false);
            if (!move.moved && mode == 0500U && ::geteuid() != 0)
                continue; // only root moves a folder he cannot write
            ASSERT_TRUE(move.moved) << move.reason.toStdString();

            EXPECT_EQ(velk::removeLeftNotes(root), QStringList{});
            EXPECT_EQ(namesIn(trash + QStringLiteral("/files")), QStringList{name});
            EXPECT_EQ(namesIn(trash + QStringLiteral("/info")),
                      QStringList{name + QStringLiteral(".trashinfo")});
            EXPECT_EQ(wholeOf(trash + QStringLiteral("/files/") + name),
                      QStringList{QString::number(mode, 8)});
        }
    }
    QDir(root).removeRecursively();
}
