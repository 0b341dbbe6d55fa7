// Moves into the pilot's Trash: where they land, the note of where they came
// from, taken names, and a Trash that cannot take them.
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "framework/trash.h"
#include "support/testsupport.h"

namespace {

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Lists hidden names and, through QDir::System, links that lead nowhere, so a stray entry of
// either kind still counts. The fixed name order lets two listings be compared directly.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Clears the Trash before each test as well as after it, so leftovers of a run that broke off
// cannot take a name or change a count. The Trash under dataHome() is really deleted, so the tests
// need a data home of their own.
class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override { clearTrash(); }
    void TearDown() override { clearTrash(); }

    static void clearTrash()
    {
        const QString trash = dataHome() + QStringLiteral("/Trash");
        // Comes first because a folder's entries cannot be removed without write permission on it,
        // and one case below takes that away from info. Where there is no info folder this fails
        // without effect.
        QFile(trash + QStringLiteral("/info"))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Covers the case where the Trash is a plain file; on a folder it fails, and the next line
        // does the work.
        QFile::remove(trash);
        QDir(trash).removeRecursively();
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(TrashTest, AnEntryMovesWholeWithANoteOfWhereItCameFromAndATakenNameGetsANumber)
{
    const QString trash = dataHome() + QStringLiteral("/Trash");
    const QString entry = folder.filePath(QStringLiteral("CDATL3.737 (replaced 2026-01-02)"));
    // Each expected name is also written as the content, so reading it back shows which round's
    // entry lies under which name.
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
        // Only the start is compared because the time differs from run to run. The temporary
        // folder's path is not escaped here, so it must hold no character that the note escapes.
        EXPECT_TRUE(note.startsWith("[Trash Info]\nPath=" + QFile::encodeName(folder.path()) +
                                    "/CDATL3.737%20%28replaced%202026-01-02%29\nDeletionDate="))
            << note.constData();
    }
    EXPECT_EQ(namesIn(trash + QStringLiteral("/info")).size(), 3);
}

TEST_F(TrashTest, ATrashThatCannotTakeTheEntryLeavesItWhereItIsAndSaysWhy)
{
    const QString trash = dataHome() + QStringLiteral("/Trash");
    // Returns a function so that the file is made only when its case runs, after clearTrash(). The
    // path is captured by value because the argument is gone by then.
    const auto plainFile = [](const QString &path) {
        return [path] {
            QDir().mkpath(QFileInfo(path).absolutePath());
            velktest::writeFile(path, "not a folder");
        };
    };
    struct Case
    {
        const char *name;
        std::function<void()> layOut;
        // Only the end is compared, as the text before it depends on where the data home lies.
        const char *reasonEnd;
    };
    QList<Case> cases = {
        {"the Trash is a file", plainFile(trash), "/Trash is not a folder"},
        {"its files folder is a file", plainFile(trash + QStringLiteral("/files")),
         "/Trash/files is not a folder"},
        {"its info folder is a file", plainFile(trash + QStringLiteral("/info")),
         "/Trash/info is not a folder"},
    };
    // Only a user other than root is stopped by a folder's permissions.
    if (::geteuid() != 0)
        cases.append({"its info folder cannot be written",
                      [trash] {
                          QDir().mkpath(trash + QStringLiteral("/info"));
                          // Reading and entering stay allowed, so only creating the note inside is
                          // refused.
                          QFile(trash + QStringLiteral("/info"))
                              .setPermissions(QFile::ReadOwner | QFile::ExeOwner);
                      },
                      "/Trash/info cannot be written (Permission denied)"});
    for (const Case &c : cases) {
        clearTrash();
        c.layOut();
        const QString entry = folder.filePath(QStringLiteral("CDATL3.737"));
        velktest::writeFile(entry + QStringLiteral("/Sort Order"), "bid order");
        const QString here = QDir::currentPath();
        // Listed right before the move, so that a difference afterwards points to the move.
        const QStringList hereBefore = namesIn(here);

        const velk::TrashMove move = velk::moveToTrash(entry);
        EXPECT_FALSE(move.moved) << c.name;
        EXPECT_TRUE(move.reason.endsWith(QString::fromLatin1(c.reasonEnd)))
            << c.name << ": " << move.reason.toStdString();
        EXPECT_EQ(velktest::readFile(entry + QStringLiteral("/Sort Order")),
                  QByteArray("bid order"))
            << c.name;
        // Nothing lands beside the program instead.
        EXPECT_EQ(namesIn(here), hereBefore) << c.name;
        // The next case lays out its entry at the same path.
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
    // Asks about the link itself: QFileInfo::exists() follows links and would answer false whether
    // or not this one stayed.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}
