// What the answers of the web bid service leave on the pilot's disk: a new
// package, a receipt, the awards, whoever runs Velk on his profile.
#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "disk/files.h"
#include "servicefixture.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/otheruser.h"
#include "support/testsupport.h"
#include "webbid/connectwindow.h"
#include "webbid/webbid.h"
#include "widgets/messages.h"

using WebBidService::Fault;

namespace {

const QString kId = QStringLiteral("CDATL3.737");
constexpr char kCapability[] = "security.capability";

struct stat lstatOf(const QString &path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// A file capability of the kind a program is given to open raw sockets
// without being root.
QByteArray rawSocketCapability()
{
    vfs_cap_data cap{};
    cap.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
    cap.data[0].permitted = 1U << CAP_NET_RAW;
    return QByteArray(reinterpret_cast<const char *>(&cap), XATTR_CAPS_SZ_2);
}

// The two jobs whose answer becomes a file of the open package.
struct Job
{
    const char *name;
    WebBid::Job job;
    const char *request;
    const char *file;      // its name in the package folder
    const char *beginning; // how what the service sends begins
};

const Job kJobs[] = {
    {"receipt", WebBid::Job::SubmitBids, "UPLOAD_BID", "123456 Bid Receipt ", "123456 BID RECEIPT"},
    {"awards", WebBid::Job::RetrieveBidAwards, "TXTPACKET", "ATLCPM.TXT", "BID AWARDS ATLCPM.TXT"},
};

// Submit Bid and Retrieve Awards against the service, for the open package.
class ArrivedFileTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        folder = openPackage(kId);
    }

    // Opens the connection window for the job, the pilot 123456 bidding
    // and the awards of his base asked for.
    void start(const Job &job)
    {
        prefsModule::myEmployeeNumber = VelkGlobals::employeeNumberBid = QStringLiteral("123456");
        VelkGlobals::bidAwards = QStringLiteral("ATLCPM.TXT");
        // "Later": the receipt is not shown (the awards ask nothing).
        if (job.job == WebBid::Job::SubmitBids)
            velk::Messages::setNextAnswer(1);
        WebBid::setJob(job.job);
        connectWindow::instance();
    }

    // Runs the job to its end.
    void run(const Job &job)
    {
        start(job);
        ASSERT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
    }

    QString folder;
};

} // namespace

// A receipt or the awards that arrive over a file that had the set-user-id
// or set-group-id bit, or a file capability, take neither: an answer of a
// server never runs with the old program's rights. The rest of what the
// pilot gave the old file stays, its group too.
TEST_F(ArrivedFileTest, AnAnswerOverASetIdFileWithACapabilityTakesNeither)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may set a file capability";
    for (const Job &job : kJobs) {
        SCOPED_TRACE(job.name);
        const QString path = QDir(folder).filePath(QString::fromLatin1(job.file));
        velktest::writeFile(path, "the file of before");
        const QByteArray native = QFile::encodeName(path);
        ASSERT_EQ(::chown(native.constData(), 0, velktest::kOtherGroup), 0);
        ASSERT_EQ(::chmod(native.constData(), 06750), 0);
        const QByteArray cap = rawSocketCapability();
        if (::lsetxattr(native.constData(), kCapability, cap.constData(), size_t(cap.size()), 0) !=
            0)
            GTEST_SKIP() << "the disk takes no file capability: " << std::strerror(errno);
        ASSERT_EQ(lstatOf(path).st_mode & 07777, 06750U);

        run(job);
        EXPECT_TRUE(velktest::readFile(path).startsWith(job.beginning));
        const struct stat after = lstatOf(path);
        EXPECT_EQ(after.st_mode & 07777, 0750U);
        EXPECT_EQ(after.st_uid, 0U);
        EXPECT_EQ(after.st_gid, velktest::kOtherGroup);
        EXPECT_LT(::lgetxattr(native.constData(), kCapability, nullptr, 0), 0);
        EXPECT_EQ(errno, ENODATA);
        shownTexts();
    }
}

// A receipt or the awards that is a link of the pilot's (to a folder he
// keeps in the cloud) is written through it: the link stays, and the file
// it leads to has what arrived.
TEST_F(ArrivedFileTest, AnAnswerWhoseFileIsALinkIsWrittenThroughIt)
{
    const QString cloud = QDir::home().filePath(QStringLiteral("Cloud"));
    for (const Job &job : kJobs) {
        SCOPED_TRACE(job.name);
        const QString target = QDir(cloud).filePath(QString::fromLatin1(job.name) + ".txt");
        velktest::writeFile(target, "the file of before");
        const QString path = QDir(folder).filePath(QString::fromLatin1(job.file));
        ASSERT_TRUE(QFile::link(target, path));

        run(job);
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
        EXPECT_TRUE(velktest::readFile(target).startsWith(job.beginning));
        shownTexts();
    }
    // Nothing else arrived beside the files the links lead to.
    EXPECT_EQ(filesOf(cloud), (QStringList{"awards.txt", "receipt.txt"}));
}

// The answer arrives in a part file Velk made and holds: a link put in its
// name while the answer is awaited (another program's, or the pilot's) is
// never read or written through, and the receipt or the awards are what the
// service sent, as a file of their own.
TEST_F(ArrivedFileTest, ALinkPutAtThePartFilesNameMidWayIsNeverWrittenThrough)
{
    const QString victim = QDir::home().filePath(QStringLiteral("victim.txt"));
    for (const Job &job : kJobs) {
        SCOPED_TRACE(job.name);
        velktest::writeFile(victim, "the pilot's own file");
        server->setFault(QString::fromLatin1(job.request), Fault::Hold);
        start(job);
        ASSERT_TRUE(waitUntil([&] { return server->isHolding(QString::fromLatin1(job.request)); }));
        const QStringList parts =
            QDir(folder).entryList({QStringLiteral(".velk-part-*")}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(parts.size(), 1);
        const QString part = QDir(folder).filePath(parts[0]);
        ASSERT_TRUE(QFile::remove(part));
        ASSERT_TRUE(QFile::link(victim, part));
        server->setFault(QString::fromLatin1(job.request), Fault::None);
        server->release();
        ASSERT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));

        EXPECT_EQ(velktest::readFile(victim), QByteArray("the pilot's own file"));
        const QString path = QDir(folder).filePath(QString::fromLatin1(job.file));
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_TRUE(velktest::readFile(path).startsWith(job.beginning));
        QFile::remove(part);
        shownTexts();
    }
}

// A refusal of the awards is read from the part file held, too: the pilot
// is told the service's words, never what a link put at the part file's
// name leads to.
TEST_F(ArrivedFileTest, ARefusalIsReadFromThePartFileNeverThroughALinkAtItsName)
{
    const QString victim = QDir::home().filePath(QStringLiteral("victim.txt"));
    velktest::writeFile(victim, "the pilot's own file");
    // The refusal arrives a byte at a time: the link is put in while it does.
    server->setTrickle("Error Awards are not out yet", std::chrono::milliseconds(30));
    server->setFault(QStringLiteral("TXTPACKET"), Fault::Trickle);
    start(kJobs[1]);
    QString part;
    ASSERT_TRUE(waitUntil([&] {
        const QStringList parts =
            QDir(folder).entryList({QStringLiteral(".velk-part-*")}, QDir::Files | QDir::Hidden);
        part = parts.isEmpty() ? QString() : QDir(folder).filePath(parts[0]);
        return !part.isEmpty() && QFileInfo(part).size() > 0;
    }));
    ASSERT_TRUE(QFile::remove(part));
    ASSERT_TRUE(QFile::link(victim, part));
    ASSERT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
    EXPECT_EQ(shownTexts(), QStringList{"Error Awards are not out yet"});
    EXPECT_EQ(velktest::readFile(victim), QByteArray("the pilot's own file"));
}
