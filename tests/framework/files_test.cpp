/*
 * Covers looking up folder entries by name in any letter case, recognising package folder names,
 * writing a file whole, and the message recorder. The tests that touch the disk work in temporary
 * folders of their own. The message test reads a shared record of shown messages, so it empties
 * that record before adding to it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/files.h"
#include "framework/messages.h"
#include "support/testsupport.h"

TEST(Files, EntriesAreFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    velktest::writeFile(dir.filePath(QStringLiteral("Hotlist.pdf")), "x");
    velktest::writeFile(dir.filePath(QStringLiteral("Sort Order")), "y");
    // The answer carries the spelling on disk, not the one asked for.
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
    // Several of these miss by a single character: the sixth may be 3, 9, A or C, as above, but
    // not 0 or D.
    for (const char *id : {"", "XDATL3.737", "CXATL3.737", "CDAT13.737", "CDATL0.737", "CDATLD.737",
                           "CDATL3.738", "CDATL3.7370", "../ATL3.737", "CDATL3/737"})
        EXPECT_FALSE(velk::isPackageId(QString::fromLatin1(id))) << id;
    // A line end after the id, and letters outside ASCII that fold to A-Z
    // (Kelvin sign, long s), are not part of a folder name.
    for (const QString &id : {QStringLiteral("CDATL3.737\n"), QStringLiteral("CDATL3.737\r\n"),
                              QStringLiteral("CD\u212ATL3.737"), QStringLiteral("CDAT\u017F3.737")})
        EXPECT_FALSE(velk::isPackageId(id)) << id.toStdString();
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
    // Write permission comes back before any check can end the test, so the temporary folder can
    // still be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Root is not bound by permission bits, so for root the third write may succeed; the check
    // after this block accepts either outcome.
    if (::geteuid() != 0) {
        ASSERT_TRUE(error.has_value());
        EXPECT_FALSE(error->isEmpty());
    }
    EXPECT_EQ(velktest::readFile(path), error ? QByteArray("second") : QByteArray("third"));
    EXPECT_TRUE(
        velk::writeFileWhole(dir.filePath(QStringLiteral("no/such/folder/f")), "x").has_value());
}

TEST(Messages, CapturedMessagesAreRecordedAndAnswered)
{
    velk::Messages::takeShown();
    // Answers are button indexes, so 1 stands for Cancel.
    velk::Messages::setNextAnswer(1);
    const int answer = velk::Messages::show(
        {QStringLiteral("Move?"), {}, {QStringLiteral("OK"), QStringLiteral("Cancel")}});
    velk::Messages::msgBox(QStringLiteral("Invalid Date format!"));
    EXPECT_EQ(answer, 1);
    const auto shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("Invalid Date format!"));
}
