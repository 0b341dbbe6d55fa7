// A folder of downloaded data that takes the place of the one before it,
// and what the next start does with a replacement that ended midway.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "framework/replacefolder.h"
#include "support/testsupport.h"

TEST(ReplaceFolder, TheNewFolderTakesThePlaceWholeAndTheOldOneGoesOrLendsItsOtherItems)
{
    const struct
    {
        velk::OtherItems others;
        QStringList after;
    } cases[] = {
        {velk::OtherItems::Go, {"temp/Velk.app/velk=new"}},
        {velk::OtherItems::Stay, {"temp/Velk.app/velk=new", "temp/notes.txt=his"}},
    };
    for (const auto &c : cases) {
        QTemporaryDir root;
        velktest::putFiles(root.path(), {"temp/Velk.app/velk=old", "temp/Velk.app/was=old only",
                                         "temp/notes.txt=his", "fresh/Velk.app/velk=new"});
        EXPECT_TRUE(velk::replaceFolder(root.filePath(QStringLiteral("fresh")),
                                        root.filePath(QStringLiteral("temp")), c.others));
        EXPECT_EQ(velktest::filesUnder(root.path()), c.after);
        EXPECT_EQ(
            QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"temp"});
    }
    // A new folder that cannot take the place leaves the old one there.
    QTemporaryDir root;
    velktest::putFiles(root.path(), {"temp/notes.txt=his"});
    EXPECT_FALSE(velk::replaceFolder(root.filePath(QStringLiteral("missing")),
                                     root.filePath(QStringLiteral("temp")), velk::OtherItems::Go));
    EXPECT_EQ(velktest::filesUnder(root.path()), QStringList{"temp/notes.txt=his"});
}

// Ended after the old folder was set aside: it goes back where nothing took
// its place, and goes where the new one did; anything else by that name
// stays as it is.
TEST(ReplaceFolder, AReplacementEndedMidwayIsSettledAsItWouldHaveGoneOn)
{
    const struct
    {
        const char *name;
        QStringList before;
        velk::OtherItems others;
        bool settled;
        QStringList after;
    } cases[] = {
        {"set aside, the new one never came",
         {"Mar11DrevDatFiles.old/PATL03.dat=old"},
         velk::OtherItems::Go,
         true,
         {"Mar11DrevDatFiles/PATL03.dat=old"}},
        {"the new one in place",
         {"Mar11DrevDatFiles.old/PATL03.dat=old", "Mar11DrevDatFiles/PATL03.dat=new"},
         velk::OtherItems::Go,
         true,
         {"Mar11DrevDatFiles/PATL03.dat=new"}},
        {"the new one in place, his file beside the old",
         {"Mar11DrevDatFiles.old/PATL03.dat=old", "Mar11DrevDatFiles.old/notes.txt=his",
          "Mar11DrevDatFiles/PATL03.dat=new"},
         velk::OtherItems::Stay,
         true,
         {"Mar11DrevDatFiles/PATL03.dat=new", "Mar11DrevDatFiles/notes.txt=his"}},
        {"the new one in place under another letter case",
         {"Mar11DrevDatFiles.old/PATL03.dat=old", "mar11drevdatfiles/PATL03.dat=new"},
         velk::OtherItems::Go,
         true,
         {"mar11drevdatfiles/PATL03.dat=new"}},
        {"nothing set aside",
         {"Mar11DrevDatFiles/PATL03.dat=new"},
         velk::OtherItems::Go,
         true,
         {"Mar11DrevDatFiles/PATL03.dat=new"}},
        {"a file by the name set aside",
         {"Mar11DrevDatFiles.old=his"},
         velk::OtherItems::Go,
         false,
         {"Mar11DrevDatFiles.old=his"}},
    };
    for (const auto &c : cases) {
        QTemporaryDir root;
        velktest::putFiles(root.path(), c.before);
        EXPECT_EQ(
            velk::finishReplacing(root.filePath(QStringLiteral("Mar11DrevDatFiles")), c.others),
            c.settled)
            << c.name;
        EXPECT_EQ(velktest::filesUnder(root.path()), c.after) << c.name;
    }
    // A link by the name set aside is left, and what it leads to.
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    velktest::putFiles(elsewhere.path(), {"PATL03.dat=elsewhere"});
    ASSERT_TRUE(QFile::link(elsewhere.path(), root.filePath(QStringLiteral("temp.old"))));
    EXPECT_FALSE(
        velk::finishReplacing(root.filePath(QStringLiteral("temp")), velk::OtherItems::Stay));
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("temp.old"))).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("temp"))));
    EXPECT_EQ(velktest::filesUnder(elsewhere.path()), QStringList{"PATL03.dat=elsewhere"});
}
