// Moves into a Trash that another program changes after it was checked and
// just before the note and the entry go in: a folder of the Trash swapped
// for a link, or the chosen name taken. The entry never goes through a
// link and never replaces another entry.
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "framework/trash.h"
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
class BeforeTheMove final
{
public:
    explicit BeforeTheMove(std::function<void()> change) : m_change(std::move(change))
    {
        velk::setBeforeTrashMoveForTest([this] {
            if (m_ran)
                return;
            m_ran = true;
            m_change();
        });
    }
    ~BeforeTheMove() { velk::setBeforeTrashMoveForTest({}); }
    Q_DISABLE_COPY_MOVE(BeforeTheMove)

    bool ran() const { return m_ran; }

private:
    std::function<void()> m_change;
    bool m_ran = false;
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

// On a disk that cannot rename without the risk of replacing, a file goes
// in as a link under a name nobody holds, which never replaces, and leaves
// its old name; a folder, which cannot be linked, stays where it is.
TEST_F(TrashRaceTest, OnADiskThatCannotRenameWithoutReplacingAFileIsLinkedInAndAFolderStays)
{
    const QString trash = velktest::dataHome() + QStringLiteral("/Trash");
    const QString files = trash + QStringLiteral("/files");
    const QString name = QStringLiteral("CDATL3.737");
    const struct RefusesNoReplace
    {
        RefusesNoReplace() { velk::setTrashDiskRefusesNoReplaceForTest(true); }
        ~RefusesNoReplace() { velk::setTrashDiskRefusesNoReplaceForTest(false); }
    } refuses;

    // A file, whose name another program takes just before the move.
    const QString file = folder.filePath(name);
    velktest::writeFile(file, "bid order");
    QDir().mkpath(files);
    velk::TrashMove move;
    {
        const BeforeTheMove race([&] { velktest::writeFile(files + u'/' + name, "another's"); });
        move = velk::moveToTrash(file);
    }
    EXPECT_TRUE(move.moved) << move.reason.toStdString();
    EXPECT_EQ(move.name, name + QStringLiteral("-0001"));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(velktest::readFile(files + u'/' + name + QStringLiteral("-0001")), "bid order");
    EXPECT_EQ(velktest::readFile(files + u'/' + name), "another's");
    EXPECT_EQ(namesIn(trash + QStringLiteral("/info")),
              QStringList{name + QStringLiteral("-0001.trashinfo")});

    // A folder.
    clearTrash();
    const QString entry = folder.filePath(QStringLiteral("CDATL4.737"));
    velktest::writeFile(entry + QStringLiteral("/Sort Order"), "bid order");
    move = velk::moveToTrash(entry);
    EXPECT_FALSE(move.moved);
    EXPECT_EQ(move.reason, QStringLiteral("it cannot be moved into ") +
                               QDir::toNativeSeparators(files) +
                               QStringLiteral(": its disk cannot move a folder without the risk "
                                              "of replacing another"));
    EXPECT_EQ(velktest::readFile(entry + QStringLiteral("/Sort Order")), "bid order");
    EXPECT_EQ(namesIn(files), QStringList());
    EXPECT_EQ(namesIn(trash + QStringLiteral("/info")), QStringList());
}
