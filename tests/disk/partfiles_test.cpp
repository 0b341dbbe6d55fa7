// The hidden part files an answer of the web bid service arrives in: held
// while a Velk writes them, removed by a start once that Velk has ended.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "disk/partfiles.h"
#include "disk/unheld.h"
#include "support/testsupport.h"

namespace {

const QString kId = QStringLiteral("CDATL3.737");

QStringList hiddenIn(const QString &folder)
{
    return QDir(folder).entryList(
        {QStringLiteral(".*")},
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// A part file a running Velk writes stays through a start's sweep, on every
// disk: held by its lock, or where the disk locks nothing named after the
// Velk that makes it. Once it ends it is gone, unless it took the name of
// what it was written for.
TEST(PartFiles, ARunningVelksPartFileStaysAndGoesWithItsEnd)
{
    const struct
    {
        const char *name;
        std::optional<velktest::LocksRefused::Where> refused;
        const char *named;
    } cases[] = {
        {"locks every file", std::nullopt, "^\\.velk-part-[A-Za-z0-9]{6}$"},
        {"locks only files open for writing",
         velktest::LocksRefused::Where::OnFilesNotOpenForWriting, "^\\.velk-part-[A-Za-z0-9]{6}$"},
        {"locks nothing", velktest::LocksRefused::Where::Everywhere, "^\\.velk-unheld-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString folder = root.filePath(kId);
        QDir().mkpath(folder);
        std::optional<velktest::LocksRefused> refused;
        if (c.refused)
            refused.emplace(*c.refused);
        {
            velk::PartFile part(folder);
            ASSERT_TRUE(part.isValid());
            const QString name = QFileInfo(part.path()).fileName();
            EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.named)).match(name).hasMatch())
                << name.toStdString();
            EXPECT_EQ(velk::removeLeftPartFiles(root.path()), QStringList{});
            EXPECT_EQ(hiddenIn(folder), QStringList{name});
        }
        EXPECT_EQ(hiddenIn(folder), QStringList{});
        {
            velk::PartFile part(folder);
            ASSERT_TRUE(part.isValid());
            ASSERT_TRUE(QFile::rename(part.path(), QDir(folder).filePath("ATLCPM.TXT")));
        }
        EXPECT_TRUE(QFileInfo(QDir(folder).filePath("ATLCPM.TXT")).isFile());
    }
}

// What a Velk ended midway left goes at the next start: part files no one
// holds, and those whose name records a Velk that has ended. Nothing else
// of a name like theirs goes, nor anything outside the package folders.
TEST(PartFiles, TheLeftOnesOfTheirOwnNamesGoInPackageFoldersOnly)
{
    QTemporaryDir root;
    const QString folder = root.filePath(kId);
    // This Velk's record with a start it never had: a Velk that has ended.
    QString ended = velk::unheldPattern();
    const QRegularExpression start(QStringLiteral("_[0-9]+(_[0-9]+)\\.XXXXXX$"));
    const bool recorded = start.match(ended).hasMatch();
    ended.replace(start, QStringLiteral("_1\\1.Ab12Cd"));
    QString running = velk::unheldPattern();
    running.replace(QStringLiteral("XXXXXX"), QStringLiteral("Ru9999"));
    for (const QString &name :
         {QStringLiteral(".velk-part-Ab12Cd"), QStringLiteral(".velk-part-0z9Y8x"), ended, running,
          QStringLiteral(".velk-part-Ab12C"), QStringLiteral(".velk-part-Ab12Cd7"),
          QStringLiteral("velk-part-Ab12Cd"), QStringLiteral(".velk-part-Ab12Cd.txt")})
        velktest::writeFile(QDir(folder).filePath(name), "cut short");
    QDir(folder).mkdir(QStringLiteral(".velk-part-F0lder"));
    QFile::link(QDir(folder).filePath("velk-part-Ab12Cd"),
                QDir(folder).filePath(".velk-part-L1nk00"));
    // Not a package folder, and a link to a package folder.
    velktest::writeFile(root.filePath("Notes/.velk-part-Ab12Cd"), "his");
    QFile::link(folder, root.filePath("CDATL4.737"));

    QStringList gone{QDir(folder).filePath(".velk-part-0z9Y8x"),
                     QDir(folder).filePath(".velk-part-Ab12Cd")};
    if (recorded)
        gone.append(QDir(folder).filePath(ended));
    QStringList removed = velk::removeLeftPartFiles(root.path());
    removed.sort();
    gone.sort();
    EXPECT_EQ(removed, gone);
    for (const QString &path : gone)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    QStringList stayed{running,
                       ".velk-part-Ab12C",
                       ".velk-part-Ab12Cd.txt",
                       ".velk-part-Ab12Cd7",
                       ".velk-part-F0lder",
                       ".velk-part-L1nk00"};
    if (!recorded)
        stayed.append(ended);
    stayed.sort();
    EXPECT_EQ(hiddenIn(folder), stayed);
    EXPECT_TRUE(QFileInfo::exists(root.filePath("Notes/.velk-part-Ab12Cd")));
}
