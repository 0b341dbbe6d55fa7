// What a downloaded package may do to the month on disk: a damaged package
// replaces it only when the pilot says so, a package of another month never,
// and an earlier package that the Trash cannot take stays in the Velk folder.
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>

#include "disk/files.h"
#include "model/bidmonth.h"
#include "servicefixture.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/otherdisk.h"
#include "support/testsupport.h"
#include "text/clock.h"
#include "widgets/messages.h"

using WebBidService::Fault;

namespace {

const QString kId = QStringLiteral("CDATL3.737");
const QString kMovedToTheTrash =
    QStringLiteral("The earlier package CDATL3.737, with its bid order, was moved to the Trash.");

// The earlier package of a month: its files, the pilot's bid order and his
// receipt.
QString earlierPackage(const QString &id)
{
    const QString folder = QDir(velk::dataRoot()).filePath(id);
    for (const char *name : {"TRIPS", "PS", "Sort Order", "123456 Bid Receipt "})
        velktest::writeFile(QDir(folder).filePath(QString::fromLatin1(name)),
                            QByteArray(name) + " of before");
    return folder;
}

// Every file of a folder with its bytes.
QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    QMap<QString, QByteArray> out;
    for (const QString &name : filesOf(folder))
        out.insert(name, velktest::readFile(QDir(folder).filePath(name)));
    return out;
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QString trash()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash");
}

} // namespace

// --- A damaged package ---------------------------------------------------------

struct DamagedPackage
{
    Fault fault;
    const char *name;
    QStringList said; // the start of each sentence that names the damage, in order
};

void PrintTo(const DamagedPackage &c, std::ostream *os)
{
    *os << c.name;
}

class DamagedPackageTest : public DownloadTest, public ::testing::WithParamInterface<DamagedPackage>
{
};

TEST_P(DamagedPackageTest, ReplacesTheMonthOnDiskOnlyWhenThePilotSaysSo)
{
    const DamagedPackage &c = GetParam();
    const QString folder = earlierPackage(kId);
    const QMap<QString, QByteArray> before = contentsOf(folder);
    prefsModule::myLastBidFileOpened = QStringLiteral("FDDAL1.737");
    server->setFault(QStringLiteral("ZIPPACKET"), c.fault);

    // Return answers the question: the package on disk is kept.
    download();
    const velk::Message asked = theOneMessage();
    EXPECT_EQ(asked.text,
              QStringLiteral("The bid package CDATL3.737 from the service is damaged."));
    // The damage, a sentence each, then the question.
    const QStringList sentences = asked.detail.section(QStringLiteral("\n\n"), 0, 0).split(u'\n');
    ASSERT_EQ(sentences.size(), c.said.size()) << asked.detail.toStdString();
    for (qsizetype i = 0; i < sentences.size(); ++i)
        EXPECT_TRUE(sentences[i].startsWith(c.said[i])) << sentences[i].toStdString();
    EXPECT_TRUE(asked.detail.endsWith(QStringLiteral("\n\nKeep the package on disk as it is, or "
                                                     "install the damaged package in its place?")))
        << asked.detail.toStdString();
    EXPECT_EQ(asked.captions(), (QStringList{"Keep Package on Disk", "Install Anyway"}));
    EXPECT_EQ(asked.defaultAnswer(), 0);
    EXPECT_EQ(asked.escapeAnswer(), 0);
    EXPECT_TRUE(asked.caution);
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    EXPECT_EQ(contentsOf(folder), before);
    EXPECT_TRUE(trashedEntries().isEmpty());
    EXPECT_EQ(prefsModule::myLastBidFileOpened, QStringLiteral("FDDAL1.737"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(requestNames(*server), (QStringList{"GET", "LOGON", "ZIPPACKET"}));

    // Asked again, he installs it anyway; the earlier package goes to the
    // Trash whole.
    velk::Messages::setNextAnswer(1);
    download();
    const QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], kMovedToTheTrash);
    EXPECT_EQ(opened, QList<bool>{true});
    EXPECT_EQ(prefsModule::myLastBidFileOpened, kId);
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    const QStringList trashed = trashedEntries();
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_EQ(contentsOf(trashFiles() + u'/' + trashed[0]), before);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, DamagedPackageTest,
    ::testing::Values(
        DamagedPackage{Fault::DamagedLines,
                       "PS of random bytes",
                       {"The lines file (PS) is not made of line records."}},
        DamagedPackage{Fault::CutLines,
                       "PS cut in a record",
                       {"The lines file (PS) breaks off in the middle of record "}},
        DamagedPackage{Fault::DamagedPairings,
                       "TRIPS of random bytes",
                       {"The pairings file (TRIPS) is not made of pairing records."}},
        DamagedPackage{Fault::CutPairings,
                       "TRIPS cut in a record",
                       {"The pairings file (TRIPS) breaks off in the middle of record ",
                        "The lines name ", "A pairing has no flight records: "}},
        DamagedPackage{Fault::MissingPairing,
                       "TRIPS without a pairing",
                       {"The lines name a pairing that the pairings file (TRIPS) lacks: "}}));

TEST_F(DownloadTest, ADamagedPackageOfAMonthNotOnDiskIsInstalledOnlyWhenThePilotSaysSo)
{
    server->setFault(QStringLiteral("ZIPPACKET"), Fault::CutLines);
    download();
    const velk::Message asked = theOneMessage();
    EXPECT_TRUE(asked.detail.endsWith(QStringLiteral("\n\nInstall the damaged package anyway?")))
        << asked.detail.toStdString();
    EXPECT_EQ(asked.captions(), (QStringList{"Don't Install", "Install Anyway"}));
    EXPECT_EQ(asked.escapeAnswer(), 0);
    EXPECT_TRUE(dataRootEntries().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

// A real package that lacks one pairing is still a month the pilot can bid.
TEST_F(DownloadTest, APackageLackingOnePairingInstalledAnywayKeepsAllItsLines)
{
    server->setFault(QStringLiteral("ZIPPACKET"), Fault::MissingPairing);
    velk::Messages::setNextAnswer(1);
    download();
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(opened, QList<bool>{true});
    const QString folder = QDir(velk::dataRoot()).filePath(kId);
    BidMonth month;
    month.sortOrderFolder = folder;
    month.readTripsFile(QDir(folder).filePath(QStringLiteral("TRIPS")));
    month.readPSFile(QDir(folder).filePath(QStringLiteral("PS")));
    // The service's package has 8 lines (the fixture's size).
    EXPECT_EQ(month.AllLines.size(), 8);
    EXPECT_EQ(month.missingPairings.size(), 1);
}

// --- A package of another month -----------------------------------------------

TEST_F(DownloadTest, APackageOfAnotherMonthIsRefusedAndTheMonthOnDiskKept)
{
    // February 2027 (28 days) is asked for; the service answers with March.
    velk::Clock::setSource([] { return QDateTime(QDate(2027, 1, 10), QTime(9, 0)); });
    const QString february = QStringLiteral("CDATL2.737");
    VelkGlobals::newBidFolderName = february;
    const QString folder = earlierPackage(february);
    const QMap<QString, QByteArray> before = contentsOf(folder);
    prefsModule::myLastBidFileOpened = february;
    server->setFault(QStringLiteral("ZIPPACKET"), Fault::OtherMonth);
    download();
    velk::Clock::setSource({});

    const velk::Message shown = theOneMessage();
    EXPECT_EQ(shown.text, QStringLiteral("The bid package from the service is not for February. "
                                         "The package on disk was not changed."));
    EXPECT_TRUE(shown.detail.startsWith(QStringLiteral("Line "))) << shown.detail.toStdString();
    EXPECT_TRUE(shown.detail.endsWith(QStringLiteral(", and February 2027 has 28 days.")))
        << shown.detail.toStdString();
    EXPECT_TRUE(shown.caution);
    EXPECT_EQ(dataRootEntries(), QStringList{february});
    EXPECT_EQ(contentsOf(folder), before);
    EXPECT_TRUE(trashedEntries().isEmpty());
    EXPECT_EQ(requestNames(*server), (QStringList{"GET", "LOGON", "ZIPPACKET"}));
    EXPECT_TRUE(opened.isEmpty());
}

// --- A Trash that cannot take the earlier package --------------------------------

TEST_F(DownloadTest, AnEarlierPackageTheTrashCannotTakeIsKeptWholeInTheVelkFolder)
{
    const auto plainFile = [](const QString &path) {
        return [path] { velktest::writeFile(path, "not a folder"); };
    };
    const struct
    {
        const char *name;
        std::function<void()> layOut;
        QString inTheWay; // the part of the Trash that is no folder
    } cases[] = {
        {"the Trash is a file", plainFile(trash()), trash()},
        {"its info folder is a file", plainFile(trash() + QStringLiteral("/info")),
         trash() + QStringLiteral("/info")},
        {"its files folder is a file", plainFile(trash() + QStringLiteral("/files")),
         trash() + QStringLiteral("/files")},
    };
    const QString here = QDir::currentPath();
    const QStringList hereBefore = namesIn(here);
    for (const auto &c : cases) {
        QDir(velk::dataRoot()).removeRecursively();
        removeTrash();
        c.layOut();
        const QMap<QString, QByteArray> before = contentsOf(earlierPackage(kId));
        download();

        const velk::Message shown = theOneMessage();
        EXPECT_EQ(shown.text, QStringLiteral("The earlier package CDATL3.737, with its bid order, "
                                             "could not be moved to the Trash. It is kept in the "
                                             "Velk folder."))
            << c.name;
        const QStringList entries = dataRootEntries();
        ASSERT_EQ(entries.size(), 2) << c.name;
        EXPECT_EQ(entries[0], kId) << c.name;
        EXPECT_TRUE(entries[1].startsWith(kId + QStringLiteral(" (replaced ")))
            << entries[1].toStdString();
        const QString kept = QDir(velk::dataRoot()).filePath(entries[1]);
        // Where it is kept, and why, as Delete Old Files names what it keeps.
        EXPECT_EQ(shown.detail, QDir::toNativeSeparators(kept) + QStringLiteral(": ") +
                                    QDir::toNativeSeparators(c.inTheWay) +
                                    QStringLiteral(" is not a folder"))
            << c.name;
        EXPECT_EQ(contentsOf(kept), before) << c.name;
        EXPECT_EQ(contentsOf(QDir(velk::dataRoot()).filePath(kId)).value("PS").left(6),
                  QByteArray("     1"))
            << c.name;
        // Nothing lands beside the program in place of the Trash.
        EXPECT_EQ(namesIn(here), hereBefore) << c.name;
    }
    EXPECT_EQ(opened.size(), 3);
}

// A month's package folder the pilot made his alone (0700) is his alone
// again once New Bid has put the new package in its place.
TEST_F(DownloadTest, TheNewPackageHasTheModeThePilotGaveTheEarlierOne)
{
    const QString folder = earlierPackage(kId);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    download();

    EXPECT_EQ(theOneMessage().text, kMovedToTheTrash);
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    EXPECT_EQ(opened, QList<bool>{true});
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700U);
    EXPECT_TRUE(filesOf(folder).contains(QStringLiteral("TRIPS")));
}

// With the Velk folder on another disk, linked from the data home, the
// earlier package goes to that disk's own Trash, not beside the new one.
TEST_F(DownloadTest, AnEarlierPackageOnAnotherDiskGoesToTheTrashOfThatDisk)
{
    velktest::OtherDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    ASSERT_TRUE(disk.holdDataRoot());
    const QMap<QString, QByteArray> before = contentsOf(earlierPackage(kId));
    download();

    EXPECT_EQ(theOneMessage().text, kMovedToTheTrash);
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    EXPECT_TRUE(trashedEntries().isEmpty());
    const QString diskTrash = disk.top() + QStringLiteral("/.Trash-") +
                              QString::number(::geteuid()) + QStringLiteral("/files");
    const QStringList moved = QDir(diskTrash).entryList({kId + QStringLiteral(" (replaced *")},
                                                        QDir::AllEntries | QDir::NoDotAndDotDot);
    ASSERT_EQ(moved.size(), 1) << diskTrash.toStdString();
    EXPECT_EQ(contentsOf(diskTrash + u'/' + moved[0]), before);
    EXPECT_EQ(opened, QList<bool>{true});
}

// --- Support files ----------------------------------------------------------------

// The package's own pairings and lines files, the ones checked, are the ones
// installed: a "TRIPS" or a "ps" in the support archive never takes their
// place, and the support files of other names join them.
TEST_F(DownloadTest, TheSupportFilesNeverTakeThePlaceOfThePackagesOwnFiles)
{
    // The package as the service makes it, with its support files.
    download();
    const QString folder = QDir(velk::dataRoot()).filePath(kId);
    const QMap<QString, QByteArray> served = contentsOf(folder);
    ASSERT_EQ(served.keys(),
              (QStringList{"ATLCPC.TXT", "ATLCPL.TXT", "ATLCPP.TXT", "ATLCPS.TXT", "PS", "TRIPS"}));
    EXPECT_TRUE(shownTexts().isEmpty());

    server->setFault(QStringLiteral("TXTPACKET"), Fault::PackageFilesInSupport);
    download();

    // The package replaced was downloaded a moment ago: it has no bid order.
    EXPECT_EQ(theOneMessage().text,
              QStringLiteral("The earlier package CDATL3.737 was moved to the Trash."));
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    EXPECT_EQ(filesOf(folder), served.keys());
    EXPECT_EQ(contentsOf(folder), served);
    EXPECT_EQ(opened, (QList<bool>{true, true}));
}
