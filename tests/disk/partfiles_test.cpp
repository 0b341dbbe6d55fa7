// The hidden part files an answer of the web bid service arrives in: held
// while a Velk writes them, removed by a start once that Velk has ended.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "disk/fd.h"
#include "disk/partfiles.h"
#include "disk/staging.h"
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

namespace {

// What the umask test's child met, by its exit code.
enum Met {
    AllServed = 0,
    NoUser = 10,        // it could not become the unprivileged user
    NoFolder = 11,      // the data root could not be opened
    FirstHold = 20,     // the first hold of the downloads' lock held nothing
    SecondHold = 21,    // the second held nothing
    NoPartFile = 30,    // the Velk that ended midway made no part file
    PartFileStayed = 40 // the start did not remove the part file it left
};

// As the unprivileged user under the umask 0277: two holds of the
// downloads' lock one after the other, then a part file left by a Velk
// that ended midway (a process of its own that ends without removing it)
// and the next start's sweep.
int underUmask0277(const QString &root, const QString &folder)
{
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0)
        return NoUser;
    ::umask(0277);
    const velk::UniqueFd dir = velk::openFolderAt(AT_FDCWD, QFile::encodeName(root).constData());
    if (!dir)
        return NoFolder;
    for (const Met hold : {FirstHold, SecondHold}) {
        const velk::HeldFile held =
            velk::holdFileAt(dir.get(), velk::kDownloadsLock, 1, std::chrono::milliseconds(0));
        if (held.lock != velk::Locked::Held)
            return hold;
    }
    const pid_t ended = ::fork();
    if (ended == 0) {
        const velk::PartFile part(folder);
        // Ends as a kill would: the part file stays.
        ::_exit(part.isValid() ? 0 : 1);
    }
    int status = 0;
    if (ended < 0 || ::waitpid(ended, &status, 0) != ended || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return NoPartFile;
    return velk::removeLeftPartFiles(root).size() == 1 ? AllServed : PartFileStayed;
}

} // namespace

// Under a umask that takes the owner's write (0277) the downloads' lock and
// a part file are made for their owner to read and write all the same: the
// second download's hold of the lock holds, and a part file left by a Velk
// killed midway goes at the next start. Run as an unprivileged user, for
// whom a file without the owner's write cannot be opened for writing.
TEST(PartFiles, UnderAUmaskThatTakesTheOwnersWriteTheLockHoldsAndALeftPartFileGoes)
{
    QTemporaryDir root;
    const QString folder = root.filePath(kId);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &path : {root.path(), folder})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(underUmask0277(root.path(), folder));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoUser)
        GTEST_SKIP() << "this process cannot become the unprivileged user 65534";
    EXPECT_EQ(WEXITSTATUS(status), AllServed);
    struct stat lock
    {
    };
    ASSERT_EQ(
        ::stat(
            QFile::encodeName(root.filePath(QString::fromLatin1(velk::kDownloadsLock))).constData(),
            &lock),
        0);
    EXPECT_EQ(lock.st_mode & 07777, 0600u);
    EXPECT_EQ(hiddenIn(folder), QStringList());
}
