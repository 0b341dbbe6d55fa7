// Moves into a Trash that another program changes after it was checked and
// just before the note and the entry go in: a folder of the Trash swapped
// for a link, or the chosen name taken. The entry never goes through a
// link and never replaces another entry.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "disk/noreplace.h"
#include "disk/staging.h"
#include "disk/trash.h"
#include "support/diskevents.h"
#include "support/fusedisk.h"
#include "support/otherdisk.h"
#include "support/testsupport.h"
#include "trashfixture.h"

namespace {

using velktest::namesIn;

// Where a folder of the Trash goes when another program puts a link in its
// place.
const QString kAside = QStringLiteral(".aside");

// Runs `change` once, as another program would, when a move is about to
// put its note and its entry into the Trash; the Trash is left alone again
// when this ends.
class BeforeTheMove final : public velk::DiskEvents
{
public:
    explicit BeforeTheMove(std::function<void()> change) : m_change(std::move(change))
    {
        m_scope.emplace(*this);
    }
    ~BeforeTheMove() override { m_scope.reset(); }

    bool ran() const { return m_ran; }

    void beforeTrashMove() override
    {
        if (m_ran)
            return;
        m_ran = true;
        m_change();
    }

private:
    std::function<void()> m_change;
    bool m_ran = false;
    std::optional<Scope> m_scope;
};

// Everything under a folder, by path from it, in name order.
QStringList everythingUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

// A Trash, the folder of the pilot's entry on its disk, and a folder laid
// out as a Trash on that disk, where a link put in the Trash leads.
struct RacePlace
{
    QString trash;
    QString entryFolder;
    QString elsewhere;
};

void runRaces(const RacePlace &place)
{
    const QString trash = place.trash;
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    const QString name = QStringLiteral("CDATL3.737");
    const auto swapForALink = [&place](const QString &folder) {
        return [&place, folder] {
            ASSERT_TRUE(QDir().rename(folder, folder + kAside));
            ASSERT_TRUE(QFile::link(place.elsewhere, folder));
        };
    };
    const struct
    {
        const char *name;
        std::function<void()> change;
        QString landsIn; // the folder checked, where the entry is afterwards
        QString notedIn; // the folder checked, where its note is afterwards
        QString nameInTrash;
    } cases[] = {
        {"its files folder becomes a link", swapForALink(files), files + kAside, info, name},
        {"its info folder becomes a link", swapForALink(info), files, info + kAside, name},
        {"the Trash becomes a link", swapForALink(trash), trash + kAside + QStringLiteral("/files"),
         trash + kAside + QStringLiteral("/info"), name},
        {"its name is taken in files", [&] { ASSERT_TRUE(QDir().mkdir(files + u'/' + name)); },
         files, info, name + QStringLiteral("-0001")},
    };
    const QString entry = place.entryFolder + u'/' + name;
    for (const auto &c : cases) {
        QFile::remove(trash);
        QDir(trash).removeRecursively();
        QDir(trash + kAside).removeRecursively();
        QDir(place.elsewhere).removeRecursively();
        QDir().mkpath(files);
        QDir().mkpath(info);
        QDir().mkpath(place.elsewhere + QStringLiteral("/files"));
        QDir().mkpath(place.elsewhere + QStringLiteral("/info"));
        velktest::writeFile(entry + QStringLiteral("/Sort Order"), "bid order");

        velk::TrashMove move;
        {
            const BeforeTheMove race(c.change);
            move = velk::moveToTrash(entry);
            EXPECT_TRUE(race.ran()) << c.name;
        }
        // The entry went into the folders that were checked, under a name
        // nobody held, with its note.
        EXPECT_TRUE(move.moved) << c.name << ": " << move.reason.toStdString();
        EXPECT_EQ(move.name, c.nameInTrash) << c.name;
        EXPECT_FALSE(QFileInfo::exists(entry)) << c.name;
        EXPECT_EQ(
            velktest::readFile(c.landsIn + u'/' + c.nameInTrash + QStringLiteral("/Sort Order")),
            "bid order")
            << c.name;
        EXPECT_EQ(namesIn(c.notedIn), QStringList{c.nameInTrash + QStringLiteral(".trashinfo")})
            << c.name;
        EXPECT_TRUE(
            velktest::readFile(c.notedIn + u'/' + c.nameInTrash + QStringLiteral(".trashinfo"))
                .startsWith("[Trash Info]\nPath="))
            << c.name;
        // Nothing went through a link, and what another program put under
        // the name is still there as it was.
        EXPECT_EQ(everythingUnder(place.elsewhere), (QStringList{"files", "info"})) << c.name;
        if (c.nameInTrash != name) {
            EXPECT_TRUE(QFileInfo(files + u'/' + name).isDir()) << c.name;
            EXPECT_EQ(namesIn(files + u'/' + name), QStringList()) << c.name;
        }
    }
    QFile::remove(trash);
    QDir(trash).removeRecursively();
    QDir(trash + kAside).removeRecursively();
    QDir(place.elsewhere).removeRecursively();
}

} // namespace

class TrashRaceTest : public TrashTest
{
};

TEST_F(TrashRaceTest, APilotsTrashChangedJustBeforeTheMoveIsNeverLeftThroughALinkNorReplaced)
{
    runRaces({velktest::dataHome() + QStringLiteral("/Trash"), folder.path(),
              folder.filePath(QStringLiteral("elsewhere"))});
}

TEST_F(TrashRaceTest, ATrashOfAnotherDiskChangedJustBeforeTheMoveIsNeverLeftThroughALinkNorReplaced)
{
    const velktest::OtherDisk disk;
    // Its top folder is laid out by the test: another test may use the
    // Trash of a disk shared with it at the same time.
    if (!disk.ownDisk())
        GTEST_SKIP() << "the top of a disk of the test's own is needed: "
                     << disk.whyNone().toStdString();
    runRaces({disk.top() + QStringLiteral("/.Trash-") + velktest::uid(),
              disk.top() + QStringLiteral("/Velk"), disk.top() + QStringLiteral("/elsewhere")});
}

namespace {

// Runs `change` once, as another program would, when a move has made an
// empty folder under the name it gives a folder in the Trash, just before it
// renames the folder onto it.
class WhenReserved final : public velk::DiskEvents
{
public:
    explicit WhenReserved(std::function<void(const QString &)> change) : m_change(std::move(change))
    {
        m_scope.emplace(*this);
    }
    ~WhenReserved() override { m_scope.reset(); }

    bool ran() const { return m_ran; }

    void reserved(const QString &path) override
    {
        if (m_ran)
            return;
        m_ran = true;
        m_change(path);
    }

private:
    std::function<void(const QString &)> m_change;
    bool m_ran = false;
    std::optional<Scope> m_scope;
};

// Moves into the Trash `trash` of entries in `entryFolder`, on a disk that
// cannot rename without the risk of replacing: a folder moves whole, onto
// an empty folder made under its name; a file is linked in under a name
// nobody holds and leaves its old name. Whatever another program puts
// under that name meanwhile stays as it was, and the entry goes in under
// the next number.
void runWithoutNoReplace(const QString &trash, const QString &entryFolder)
{
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    const QString name = QStringLiteral("CDATL3.737");
    const QString numbered = name + QStringLiteral("-0001");
    const QString entry = entryFolder + u'/' + name;
    const auto fill = [](const QString &reserved) {
        velktest::writeFile(reserved + QStringLiteral("/theirs"), "another's");
    };
    const auto takeItsPlace = [](const QString &reserved) {
        ASSERT_TRUE(QDir().rmdir(reserved));
        velktest::writeFile(reserved, "another's");
    };
    const auto takeTheName = [&] { velktest::writeFile(files + u'/' + name, "another's"); };
    const struct
    {
        const char *name;
        bool folder;
        std::function<void(const QString &)> whenReserved;
        std::function<void()> beforeTheMove;
        QString nameInTrash;
        QString anothers; // what another program put in the Trash, kept as it was
    } cases[] = {
        {"a package folder", true, {}, {}, name, {}},
        {"a folder whose reserved name another program fills",
         true,
         fill,
         {},
         numbered,
         files + u'/' + name + QStringLiteral("/theirs")},
        {"a folder whose reserved name another program's file takes",
         true,
         takeItsPlace,
         {},
         numbered,
         files + u'/' + name},
        {"a file", false, {}, {}, name, {}},
        {"a file whose name another program takes",
         false,
         {},
         takeTheName,
         numbered,
         files + u'/' + name},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(trash);
        QDir(trash).removeRecursively();
        QDir().mkpath(files);
        QDir().mkpath(info);
        const QString bidOrder = c.folder ? QStringLiteral("/Sort Order") : QString();
        velktest::writeFile(entry + bidOrder, "bid order");

        velk::TrashMove move;
        {
            const WhenReserved reserved(
                c.whenReserved ? c.whenReserved
                               : std::function<void(const QString &)>([](const QString &) {}));
            const BeforeTheMove before(c.beforeTheMove ? c.beforeTheMove : [] {});
            move = velk::moveToTrash(entry);
            EXPECT_EQ(reserved.ran(), c.folder);
        }
        EXPECT_TRUE(move.moved) << move.reason.toStdString();
        EXPECT_EQ(move.name, c.nameInTrash);
        EXPECT_FALSE(QFileInfo::exists(entry));
        EXPECT_EQ(velktest::readFile(files + u'/' + c.nameInTrash + bidOrder), "bid order");
        EXPECT_EQ(namesIn(info), QStringList{c.nameInTrash + QStringLiteral(".trashinfo")});
        EXPECT_TRUE(velktest::readFile(info + u'/' + c.nameInTrash + QStringLiteral(".trashinfo"))
                        .startsWith("[Trash Info]\nPath="));
        if (!c.anothers.isEmpty()) {
            EXPECT_EQ(velktest::readFile(c.anothers), "another's");
        }
    }
    QFile::remove(trash);
    QDir(trash).removeRecursively();
}

} // namespace

// On a disk that cannot rename without the risk of replacing (played here),
// an entry still reaches the Trash whole and never replaces another.
TEST_F(TrashRaceTest, OnADiskThatCannotRenameWithoutReplacingAnEntryMovesWholeAndReplacesNothing)
{
    velktest::PlayedDiskEvents refuses;
    refuses.noReplaceRefused = true;
    runWithoutNoReplace(velktest::dataHome() + QStringLiteral("/Trash"), folder.path());
}

// The same on a real FUSE disk of the older protocol, which also shows two
// inode numbers for the two names of a file linked into its Trash.
TEST_F(TrashRaceTest, OnAnOlderFuseDiskAnEntryMovesWholeAndReplacesNothing)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    QDir().mkpath(disk.path() + QStringLiteral("/Velk"));
    runWithoutNoReplace(disk.path() + QStringLiteral("/.Trash-") + velktest::uid(),
                        disk.path() + QStringLiteral("/Velk"));
    QDir(disk.path() + QStringLiteral("/Velk")).removeRecursively();
}

// On such a disk a note is made empty under its name and only then held. A
// Velk starting just then may hold it first: the move leaves that name, and
// the empty note it made under it, and goes in under the next number with a
// note of its own; no empty note stays behind in the Trash.
TEST_F(TrashRaceTest, OnAnOlderFuseDiskANoteAnotherVelkHoldsFirstIsNotLeftBehind)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    const QString trash = disk.path() + QStringLiteral("/.Trash-") + velktest::uid();
    const QString info = trash + QStringLiteral("/info");
    const QString entry = disk.path() + QStringLiteral("/Velk/CDATL3.737");
    QDir().mkpath(trash + QStringLiteral("/files"));
    QDir().mkpath(info);
    velktest::writeFile(entry, "bid order");
    int refused = 0;
    std::optional<velktest::PlayedDiskEvents> refusing;
    refusing.emplace().onLockRefused = [&refused](int fd) {
        const QString named =
            QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + QString::number(fd));
        if (refused > 0 || !named.endsWith(QStringLiteral(".trashinfo")))
            return 0;
        ++refused;
        return EAGAIN;
    };
    const velk::TrashMove move = velk::moveToTrash(entry);
    refusing.reset();
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(move.moved) << move.reason.toStdString();
    EXPECT_EQ(move.name, QStringLiteral("CDATL3.737-0001"));
    EXPECT_EQ(velktest::readFile(trash + QStringLiteral("/files/CDATL3.737-0001")), "bid order");
    EXPECT_EQ(namesIn(info), QStringList{QStringLiteral("CDATL3.737-0001.trashinfo")});
    EXPECT_TRUE(velktest::readFile(info + QStringLiteral("/CDATL3.737-0001.trashinfo"))
                    .startsWith("[Trash Info]\nPath=Velk/CDATL3.737\n"));
    QDir(trash).removeRecursively();
    QDir(disk.path() + QStringLiteral("/Velk")).removeRecursively();
}

namespace {

// Moves the folder "CDATL3.737" of `entryFolder` into the Trash `trash` on a
// disk that cannot rename without the risk of replacing (played on any disk
// where `played`), where the first lock the move takes on a file of the
// Trash's info that is no note answers that another holds it (another
// Velk's start locked the move's record first), and runs `midway` once the
// move made its note and the empty folder that reserves the entry's name.
velk::TrashMove moveWithAnotherMidway(const QString &trash, const QString &entryFolder, bool played,
                                      const std::function<void()> &midway)
{
    const QString info = QFileInfo(trash + QStringLiteral("/info")).canonicalFilePath();
    int refused = 0;
    bool ran = false;
    velktest::PlayedDiskEvents events;
    events.noReplaceRefused = played;
    events.onLockRefused = [&](int fd) {
        const QString named =
            QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + QString::number(fd));
        if (refused > 0 || !named.startsWith(info + u'/') ||
            named.endsWith(QStringLiteral(".trashinfo")))
            return 0;
        ++refused;
        return EAGAIN;
    };
    events.onReserved = [&](const QString &) {
        if (ran)
            return;
        ran = true;
        midway();
    };
    const velk::TrashMove move = velk::moveToTrash(entryFolder + QStringLiteral("/CDATL3.737"));
    EXPECT_TRUE(ran);
    EXPECT_EQ(refused, 1);
    return move;
}

// The Trash to play in, on a FUSE disk of the older protocol, and in the
// pilot's Trash where the renames are played.
struct RacePlaces
{
    RacePlaces()
    {
        if (!fuse.path().isEmpty()) {
            places.append({fuse.path() + QStringLiteral("/.Trash-") + velktest::uid(),
                           fuse.path() + QStringLiteral("/Velk"), false});
        }
        places.append({velktest::dataHome() + QStringLiteral("/Trash"),
                       own.filePath(QStringLiteral("Velk")), true});
    }
    struct Place
    {
        QString trash;
        QString entryFolder;
        bool played;
    };
    velktest::FuseDisk fuse;
    QTemporaryDir own;
    QList<Place> places;
};

void layOut(const QString &trash, const QString &entryFolder)
{
    QDir(trash).removeRecursively();
    QDir(entryFolder).removeRecursively();
    QDir().mkpath(trash + QStringLiteral("/files"));
    QDir().mkpath(trash + QStringLiteral("/info"));
    velktest::writeFile(entryFolder + QStringLiteral("/CDATL3.737/Sort Order"), "bid order");
}

} // namespace

// A move's record is held before any start can take it: a start of another
// Velk that locks it first, and settles the Trash while the move has made
// its note and reserved its entry's name, takes nothing of the move's; the
// entry arrives with its note, and no record stays behind.
TEST_F(TrashRaceTest, AStartThatLocksAMovesRecordFirstTakesNothingOfTheMove)
{
    const RacePlaces at;
    for (const RacePlaces::Place &place : at.places) {
        SCOPED_TRACE(place.trash.toStdString());
        layOut(place.trash, place.entryFolder);
        QStringList removed{QStringLiteral("not settled")};
        const velk::TrashMove move =
            moveWithAnotherMidway(place.trash, place.entryFolder, place.played,
                                  [&] { removed = velk::removeLeftNotes(place.entryFolder); });
        EXPECT_EQ(removed, QStringList{});
        EXPECT_TRUE(move.moved) << move.reason.toStdString();
        EXPECT_EQ(move.name, QStringLiteral("CDATL3.737"));
        EXPECT_EQ(velktest::readFile(place.trash + QStringLiteral("/files/CDATL3.737/Sort Order")),
                  "bid order");
        EXPECT_EQ(namesIn(place.trash + QStringLiteral("/info")),
                  QStringList{"CDATL3.737.trashinfo"});
        EXPECT_TRUE(velktest::readFile(place.trash + QStringLiteral("/info/CDATL3.737.trashinfo"))
                        .startsWith("[Trash Info]\nPath="));
        QDir(place.trash).removeRecursively();
        QDir(place.entryFolder).removeRecursively();
    }
}

// A move whose name was taken after its note was made removes that note
// only while the name still stands for the note it made: another's note
// put under that name meanwhile stays, and the entry goes in under the next
// number with a note of its own.
TEST_F(TrashRaceTest, AMoveRemovesOnlyTheNoteItMade)
{
    const RacePlaces at;
    for (const RacePlaces::Place &place : at.places) {
        SCOPED_TRACE(place.trash.toStdString());
        layOut(place.trash, place.entryFolder);
        const QString info = place.trash + QStringLiteral("/info");
        const QString files = place.trash + QStringLiteral("/files");
        const velk::TrashMove move =
            moveWithAnotherMidway(place.trash, place.entryFolder, place.played, [&] {
                ASSERT_TRUE(QFile::remove(info + QStringLiteral("/CDATL3.737.trashinfo")));
                velktest::writeFile(info + QStringLiteral("/CDATL3.737.trashinfo"), "another's");
                velktest::writeFile(files + QStringLiteral("/CDATL3.737/theirs"), "another's");
            });
        EXPECT_TRUE(move.moved) << move.reason.toStdString();
        EXPECT_EQ(move.name, QStringLiteral("CDATL3.737-0001"));
        EXPECT_EQ(velktest::readFile(files + QStringLiteral("/CDATL3.737-0001/Sort Order")),
                  "bid order");
        EXPECT_EQ(velktest::readFile(files + QStringLiteral("/CDATL3.737/theirs")), "another's");
        EXPECT_EQ(namesIn(info),
                  (QStringList{"CDATL3.737-0001.trashinfo", "CDATL3.737.trashinfo"}));
        EXPECT_EQ(velktest::readFile(info + QStringLiteral("/CDATL3.737.trashinfo")), "another's");
        QDir(place.trash).removeRecursively();
        QDir(place.entryFolder).removeRecursively();
    }
}
