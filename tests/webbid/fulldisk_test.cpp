// New Bid on a disk that fills at any byte of any file the download writes,
// and on one whose syncs fail (a full NFS server tells it only then): the
// package on disk, with its bid order, stays as it was or is replaced by
// the new one whole, the pilot hears why, and the next start opens the
// month.
#include <QDir>
#include <QMap>

#include "disk/files.h"
#include "packagegen.h"
#include "servicefixture.h"
#include "settings/prefsmodule.h"
#include "support/datahome.h"
#include "support/fusedisk.h"
#include "support/nextstart.h"
#include "support/testsupport.h"
#include "widgets/messages.h"

using velktest::DataHomeOnDisk;
using velktest::FuseDisk;

namespace {

const QString kId = QStringLiteral("CDATL3.737");
const QString kDiskFailed =
    QStringLiteral("What arrived could not be written to the disk: No space left on device.");
const QByteArray kBidOrder("the pilot's bid order");

QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    QMap<QString, QByteArray> out;
    for (const QString &name : filesOf(folder))
        out.insert(name, velktest::readFile(QDir(folder).filePath(name)));
    return out;
}

// The name of the entry whose copy a whole-file write made at `path`
// ("/Velk/.velk-download-Ab12Cd/.PS.velk-save-Xy34Zw" is "PS").
QString entryOf(const QString &path)
{
    const QString copy = path.section(u'/', -1);
    return copy.mid(1, copy.indexOf(QStringLiteral(".velk-save-")) - 1);
}

class NewBidFullDiskTest : public DownloadTest
{
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        PackageGen::Options options;
        options.month = 3;
        options.pairings = 10;
        options.lines = 5;
        earlier = PackageGen::generate(options);
        ASSERT_EQ(earlier.packageId, kId);
    }

    // The earlier package of the month with the pilot's bid order, written
    // without a sync (a disk whose syncs fail takes it).
    QMap<QString, QByteArray> layOut()
    {
        const QString folder = QDir(velk::dataRoot()).filePath(kId);
        velktest::writeFile(folder + QStringLiteral("/TRIPS"), earlier.trips);
        velktest::writeFile(folder + QStringLiteral("/PS"), earlier.ps);
        velktest::writeFile(folder + QStringLiteral("/Sort Order"), kBidOrder);
        prefsModule::myLastBidFileOpened = QStringLiteral("FDDAL1.737");
        opened.clear();
        return contentsOf(folder);
    }

    // Checks that the package on disk, with its bid order, is as it was,
    // nothing of the download is left and nothing went to the Trash, and
    // that the next start opens it.
    void expectTheEarlierPackage(const QMap<QString, QByteArray> &before)
    {
        EXPECT_EQ(dataRootEntries(), QStringList{kId});
        EXPECT_EQ(contentsOf(QDir(velk::dataRoot()).filePath(kId)), before);
        EXPECT_TRUE(trashedEntries().isEmpty());
        EXPECT_EQ(prefsModule::myLastBidFileOpened, QStringLiteral("FDDAL1.737"));
        EXPECT_TRUE(opened.isEmpty());
        const velktest::NextStart start = velktest::startAgain(*application, kId);
        EXPECT_EQ(start.month, kId) << start.said.join(u'|').toStdString();
        EXPECT_EQ(start.lines, 5);
    }

    // What a download with room for all writes, recorded: the new package
    // takes the earlier one's place and the disk notes every file the
    // download writes, in order (the package archive as it arrives, each of
    // its files, the support archive as it arrives, each of its files), and
    // the Trash's record of the move of the earlier package, then its note.
    // Skips the test where the disk cannot be mounted.
    struct Writes
    {
        QList<FuseDisk::Written> download;
        QStringList names; // the entry of each file of the download
        QList<FuseDisk::Written> notes;
    };
    void recordWithRoomForAll(Writes &writes)
    {
        {
            const DataHomeOnDisk home;
            if (home.disk().path().isEmpty())
                GTEST_SKIP() << home.disk().whyNone().toStdString();
            layOut();
            download();
            EXPECT_EQ(theOneMessage().text,
                      QStringLiteral("The earlier package CDATL3.737, with its bid order, was "
                                     "moved to the Trash."));
            EXPECT_EQ(opened, QList<bool>{true});
            EXPECT_EQ(dataRootEntries(), QStringList{kId});
            // The service's package has 8 lines.
            const velktest::NextStart start = velktest::startAgain(*application, kId);
            EXPECT_EQ(start.month, kId) << start.said.join(u'|').toStdString();
            EXPECT_EQ(start.lines, 8);
            for (const FuseDisk::Written &w : home.disk().written()) {
                if (w.path.startsWith(QStringLiteral("/Velk/.velk-")))
                    writes.download.append(w);
                else if (w.path.startsWith(QStringLiteral("/Trash/info/")))
                    writes.notes.append(w);
            }
        }
        QStringList &names = writes.names;
        for (const FuseDisk::Written &w : writes.download)
            names.append(w.path.contains(QStringLiteral(".velk-save-")) ? entryOf(w.path)
                                                                        : w.path.section(u'/', -1));
        EXPECT_EQ(names.size(), 8) << names.join(u' ').toStdString();
        EXPECT_EQ(names.value(0), kId);
        QStringList package = names.mid(1, 2);
        package.sort();
        EXPECT_EQ(package, (QStringList{"PS", "TRIPS"}));
        EXPECT_EQ(names.value(3), QStringLiteral("ATLCPA.ZIP"));
        QStringList support = names.mid(4);
        support.sort();
        EXPECT_EQ(support, (QStringList{"ATLCPC.TXT", "ATLCPL.TXT", "ATLCPP.TXT", "ATLCPS.TXT"}));
    }

    // The disk full at the first byte, in the middle and at the last byte of
    // each file of the download from `first` to `last`: the earlier package
    // stays, and the pilot hears why.
    void expectEachFillKeepsTheEarlierPackage(const Writes &writes, qsizetype first, qsizetype last)
    {
        ASSERT_LT(last, writes.download.size());
        for (qsizetype i = first; i <= last; ++i) {
            const FuseDisk::Written &w = writes.download[i];
            velk::Message said;
            if (i == 0)
                said = {QStringLiteral("Download of data files failed. Try the download again."),
                        kDiskFailed,
                        {}};
            else if (i == 3)
                said = {QStringLiteral("Download of support files failed. Try the download again."),
                        kDiskFailed,
                        {}};
            else
                said = {QStringLiteral("Extraction of \"") + writes.names[i] +
                            QStringLiteral("\" failed: No space left on device"),
                        {},
                        {}};
            for (const qint64 at : DataHomeOnDisk::fillPoints(w.bytes)) {
                const DataHomeOnDisk home(w, at, writes.names[i].toStdString());
                const QMap<QString, QByteArray> before = layOut();
                download();
                const velk::Message shown = theOneMessage();
                EXPECT_EQ(shown.text, said.text);
                EXPECT_EQ(shown.detail, said.detail);
                expectTheEarlierPackage(before);
            }
        }
    }

    PackageGen::Package earlier;
};

// The disk full at any byte of the package archive or of a file unpacked
// from it keeps the earlier package.
TEST_F(NewBidFullDiskTest, ADiskThatFillsInThePackageKeepsTheEarlierOne)
{
    Writes writes;
    recordWithRoomForAll(writes);
    if (IsSkipped() || HasFatalFailure())
        return;
    expectEachFillKeepsTheEarlierPackage(writes, 0, 2);
}

// The same at any byte of the support archive or of a file unpacked from it.
TEST_F(NewBidFullDiskTest, ADiskThatFillsInTheSupportFilesKeepsTheEarlierPackage)
{
    Writes writes;
    recordWithRoomForAll(writes);
    if (IsSkipped() || HasFatalFailure())
        return;
    expectEachFillKeepsTheEarlierPackage(writes, 3, 7);
}

// The disk full once the new package is in place, as the earlier one goes
// to the Trash: the record of the move or its note cannot be written, and
// the earlier package stays whole in the Velk folder, where the pilot is
// told it is.
TEST_F(NewBidFullDiskTest, ADiskThatFillsAsTheEarlierPackageGoesToTheTrashKeepsItInTheVelkFolder)
{
    Writes writes;
    recordWithRoomForAll(writes);
    if (IsSkipped() || HasFatalFailure())
        return;
    const QList<FuseDisk::Written> &notes = writes.notes;
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes[0].path.contains(QStringLiteral("/.velk-moving-")))
        << notes[0].path.toStdString();
    EXPECT_TRUE(notes[1].path.endsWith(QStringLiteral(".trashinfo")))
        << notes[1].path.toStdString();
    for (qsizetype n = 0; n < notes.size(); ++n)
        for (const qint64 at : DataHomeOnDisk::fillPoints(notes[n].bytes)) {
            const DataHomeOnDisk home(
                notes[n], at, n == 0 ? "the Trash's record of the move" : "the Trash's note");
            const QMap<QString, QByteArray> before = layOut();
            download();
            const velk::Message shown = theOneMessage();
            EXPECT_EQ(shown.text,
                      QStringLiteral("The earlier package CDATL3.737, with its bid order, "
                                     "could not be moved to the Trash. It is kept in the "
                                     "Velk folder."));
            const QStringList entries = dataRootEntries();
            ASSERT_EQ(entries.size(), 2);
            EXPECT_EQ(entries[0], kId);
            // Where it is kept, and why in the disk's words.
            EXPECT_EQ(
                shown.detail,
                QDir::toNativeSeparators(QDir(velk::dataRoot()).filePath(entries[1])) +
                    QStringLiteral(": ") +
                    QDir::toNativeSeparators(home.disk().path() + QStringLiteral("/Trash/info")) +
                    QStringLiteral(" cannot be written (No space left on device)"));
            EXPECT_EQ(contentsOf(QDir(velk::dataRoot()).filePath(entries[1])), before);
            EXPECT_EQ(opened, QList<bool>{true});
            const velktest::NextStart start = velktest::startAgain(*application, kId);
            EXPECT_EQ(start.month, kId) << start.said.join(u'|').toStdString();
            EXPECT_EQ(start.lines, 8);
        }
}

// A disk whose every sync fails (a full NFS server tells it only then)
// refuses the first file the download would keep.
TEST_F(NewBidFullDiskTest, ADiskWhoseSyncsFailKeepsTheEarlierPackage)
{
    const DataHomeOnDisk home(FuseDisk::Sync::FailsAsFull);
    if (home.disk().path().isEmpty())
        GTEST_SKIP() << home.disk().whyNone().toStdString();
    const QMap<QString, QByteArray> before = layOut();
    download();
    const velk::Message shown = theOneMessage();
    EXPECT_EQ(shown.text, QStringLiteral("Download of data files failed. Try the download again."));
    EXPECT_EQ(shown.detail, kDiskFailed);
    expectTheEarlierPackage(before);
}

} // namespace
