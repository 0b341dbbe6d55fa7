// A folder of downloaded data that takes the place of the one before it,
// and what the next start does with a replacement that ended midway: only
// what the replacement set aside in its own staging folder is settled.
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "disk/noreplace.h"
#include "disk/replacefolder.h"
#include "disk/staging.h"
#include "support/diskevents.h"
#include "support/testsupport.h"

namespace {

// The lock file the data root keeps once a download used it.
const QString kRootLock = QStringLiteral(".velk-download.lock=");

} // namespace

TEST(ReplaceFolder, TheNewFolderTakesThePlaceWholeAndTheOldOneGoesOrLendsItsOtherItems)
{
    const struct
    {
        velk::OtherItems others;
        QStringList after;
    } cases[] = {
        {velk::OtherItems::Go, {kRootLock, "temp/Velk.app/velk=new"}},
        {velk::OtherItems::Stay, {kRootLock, "temp/Velk.app/velk=new", "temp/notes.txt=his"}},
    };
    // Also on a disk that cannot rename without the risk of replacing.
    for (const auto &[c, refusesNoReplace] :
         {std::pair{cases[0], false}, std::pair{cases[1], false}, std::pair{cases[0], true},
          std::pair{cases[1], true}}) {
        velktest::PlayedDiskEvents disk;
        disk.noReplaceRefused = refusesNoReplace;
        QTemporaryDir root;
        velktest::putFiles(root.path(), {"temp/Velk.app/velk=old", "temp/Velk.app/was=old only",
                                         "temp/notes.txt=his", "temp.old/notes.txt=his backup"});
        std::optional<velk::StagingFolder> staging(root.path());
        ASSERT_TRUE(staging->isValid());
        velktest::putFiles(staging->path(), {"fresh/Velk.app/velk=new"});
        EXPECT_TRUE(velk::replaceFolder(staging->path() + QStringLiteral("/fresh"),
                                        root.filePath(QStringLiteral("temp")), c.others,
                                        staging->path()));
        staging.reset();
        QStringList after = c.after;
        after.append(QStringLiteral("temp.old/notes.txt=his backup"));
        after.sort();
        EXPECT_EQ(velktest::filesUnder(root.path()), after) << refusesNoReplace;
    }
    // A new folder that cannot take the place leaves the old one there, and
    // a file of that name is never replaced.
    for (const QString &his : {QStringLiteral("temp/notes.txt=his"), QStringLiteral("temp=his")}) {
        QTemporaryDir root;
        velktest::putFiles(root.path(), {his});
        std::optional<velk::StagingFolder> staging(root.path());
        ASSERT_TRUE(staging->isValid());
        velktest::putFiles(staging->path(), {"fresh/PATL03.dat=new"});
        const QString fresh = his.startsWith(QStringLiteral("temp="))
                                  ? staging->path() + QStringLiteral("/fresh")
                                  : staging->path() + QStringLiteral("/missing");
        QString why;
        EXPECT_FALSE(velk::replaceFolder(fresh, root.filePath(QStringLiteral("temp")),
                                         velk::OtherItems::Go, staging->path(), nullptr, &why));
        // The disk's words for the step that failed.
        EXPECT_EQ(why, his.startsWith(QStringLiteral("temp=")) ? "Not a directory"
                                                               : "No such file or directory");
        staging.reset();
        EXPECT_EQ(velktest::filesUnder(root.path()), (QStringList{kRootLock, his}));
    }
}

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QByteArray listOf(const QString &path, const char *name)
{
    char value[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray() : QByteArray(value, size);
}

} // namespace

// The hotel data and "temp" the pilot made his alone (0700), or shared with
// his group only to read, keep that mode when the new folder takes their
// place, whatever the new one was made with; on a disk that keeps access
// control lists, a folder's lists (and so its mask) come back as they were.
TEST(ReplaceFolder, TheNewFolderHasTheModeThePilotGaveTheOldOne)
{
    for (const velk::OtherItems others : {velk::OtherItems::Go, velk::OtherItems::Stay}) {
        for (const mode_t mode : {mode_t(0700), mode_t(0750), mode_t(0755)}) {
            QTemporaryDir root;
            velktest::putFiles(root.path(), {"Mar11DrevDatFiles/PATL03.dat=old"});
            const QString target = root.filePath(QStringLiteral("Mar11DrevDatFiles"));
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode), 0);
            std::optional<velk::StagingFolder> staging(root.path());
            ASSERT_TRUE(staging->isValid());
            velktest::putFiles(staging->path(), {"fresh/PATL03.dat=new"});
            const QString fresh = staging->path() + QStringLiteral("/fresh");
            // Root's group may write in it: no other user (root judges a
            // folder any user may write in as his, see judgedWay).
            ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0775), 0);
            EXPECT_TRUE(velk::replaceFolder(fresh, target, others, staging->path()));
            staging.reset();
            EXPECT_EQ(velktest::readFile(target + QStringLiteral("/PATL03.dat")), "new");
            EXPECT_EQ(modeOf(target), mode) << Qt::oct << mode;
        }
    }

    // A folder shared with one other user: the list gives him read and
    // search, the group none, and its mask (r-x) shows as the group's bits.
    QTemporaryDir root;
    velktest::putFiles(root.path(), {"temp/notes.txt=his"});
    const QString target = root.filePath(QStringLiteral("temp"));
    // Version 2; owner rwx, user 65534 r-x, group ---, mask r-x, others ---.
    const QByteArray list = QByteArray::fromHex("02000000"
                                                "01000700ffffffff"
                                                "02000500feff0000"
                                                "04000000ffffffff"
                                                "10000500ffffffff"
                                                "20000000ffffffff");
    if (::setxattr(QFile::encodeName(target).constData(), "system.posix_acl_access",
                   list.constData(), size_t(list.size()), 0) != 0)
        GTEST_SKIP() << "the disk of " << root.path().toStdString()
                     << " keeps no access control lists";
    ASSERT_EQ(modeOf(target), 0750U);
    std::optional<velk::StagingFolder> staging(root.path());
    ASSERT_TRUE(staging->isValid());
    velktest::putFiles(staging->path(), {"fresh/Velk.app/velk=new"});
    const QString fresh = staging->path() + QStringLiteral("/fresh");
    ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0775), 0);
    EXPECT_TRUE(velk::replaceFolder(fresh, target, velk::OtherItems::Stay, staging->path()));
    staging.reset();
    EXPECT_EQ(velktest::readFile(target + QStringLiteral("/notes.txt")), "his");
    EXPECT_EQ(listOf(target, "system.posix_acl_access").toHex(), list.toHex());
    EXPECT_EQ(modeOf(target), 0750U);
}

// Ended after the old folder was set aside in the staging folder: the next
// start puts it back where nothing took its place, and where the new one
// did, lets it go or lends the new one its other items; a folder whose item
// cannot be settled stays for a later start. The pilot's own folders beside
// them stay as they are, whatever their names.
TEST(ReplaceFolder, AReplacementEndedMidwayIsSettledAsItWouldHaveGoneOn)
{
    const QString left = QStringLiteral(".velk-download-L3ft00/");
    const QString go = left + QStringLiteral("set-aside-to-go/");
    const QString join = left + QStringLiteral("set-aside-to-join/");
    const struct
    {
        const char *name;
        QStringList before;
        QStringList after;
    } cases[] = {
        {"set aside, the new one never came",
         {go + "Mar11DrevDatFiles/PATL03.dat=old", left + "unpacked/PATL03.dat=new"},
         {"Mar11DrevDatFiles/PATL03.dat=old"}},
        {"the new one in place",
         {go + "Mar11DrevDatFiles/PATL03.dat=old", "Mar11DrevDatFiles/PATL03.dat=new"},
         {"Mar11DrevDatFiles/PATL03.dat=new"}},
        {"the new one in place, his file beside the old",
         {join + "temp/Velk.app/velk=old", join + "temp/notes.txt=his", "temp/Velk.app/velk=new"},
         {"temp/Velk.app/velk=new", "temp/notes.txt=his"}},
        {"the new one in place under another letter case",
         {go + "Mar11DrevDatFiles/PATL03.dat=old", "mar11drevdatfiles/PATL03.dat=new"},
         {"mar11drevdatfiles/PATL03.dat=new"}},
        {"a file where the old folder's items would join",
         {join + "temp/notes.txt=his", "temp=a file"},
         {join + "temp/notes.txt=his", left.chopped(1) + ".lock=", "temp=a file"}},
        {"the pilot's own folders of such names",
         {"Mar11DrevDatFiles.old/PATL03.dat=his", "temp.old/notes.txt=his", "temp/notes.txt=mine",
          "Apr11DrevDatFiles.download/PATL04.dat=his"},
         {"Apr11DrevDatFiles.download/PATL04.dat=his", "Mar11DrevDatFiles.old/PATL03.dat=his",
          "temp.old/notes.txt=his", "temp/notes.txt=mine"}},
    };
    for (const auto &c : cases) {
        QTemporaryDir root;
        velktest::putFiles(root.path(), c.before);
        velk::removeLeftStagingFolders(root.path());
        QStringList after = c.after;
        // The sweep holds the data root only where a left folder lies.
        if (c.before.join(u' ').contains(left))
            after.append(kRootLock);
        after.sort();
        EXPECT_EQ(velktest::filesUnder(root.path()), after) << c.name;
    }
    // A link where a folder is set aside is removed, never followed.
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    velktest::putFiles(elsewhere.path(), {"PATL03.dat=elsewhere"});
    velktest::putFiles(root.path(), {left + "TRIPS=part"});
    ASSERT_TRUE(QFile::link(elsewhere.path(), root.filePath(go.chopped(1))));
    velk::removeLeftStagingFolders(root.path());
    EXPECT_EQ(velktest::filesUnder(root.path()), QStringList{kRootLock});
    EXPECT_EQ(velktest::filesUnder(elsewhere.path()), QStringList{"PATL03.dat=elsewhere"});
}
