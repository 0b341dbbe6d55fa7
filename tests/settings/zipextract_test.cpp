#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "settings/cguiutilities.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "settings/zipextract.h"
#include "support/fusedisk.h"
#include "widgets/messages.h"
#include "ziparchive.h"

namespace {

// One entry of a test archive. A name ending in "/" is a folder; a mode
// other than 0 is recorded as the entry's Unix file type and permissions.
struct Entry
{
    QString name;
    QByteArray data;
    quint32 mode = 0;
};

// Builds a ZIP archive with libzip, entries stored uncompressed so that
// their sizes can be found and patched in the file.
void makeZip(const QString &path, const QList<Entry> &entries)
{
    QDir().mkpath(QFileInfo(path).path());
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << "zip_open failed: " << error;
    for (const Entry &e : entries) {
        const QByteArray name = e.name.toUtf8();
        zip_int64_t index = -1;
        if (e.name.endsWith(QLatin1Char('/'))) {
            index = zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip keeps the buffer until zip_close; the entries outlive it.
            zip_source_t *source = zip_source_buffer(zip, e.data.constData(),
                                                     static_cast<zip_uint64_t>(e.data.size()), 0);
            ASSERT_NE(source, nullptr);
            index = zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0)
                zip_source_free(source);
        }
        ASSERT_GE(index, 0) << "cannot add " << name.constData() << ": " << zip_strerror(zip);
        const auto at = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(zip, at, ZIP_CM_STORE, 0);
        if (e.mode != 0)
            zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, e.mode << 16);
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// Sets the uncompressed size that the central directory records for an
// entry, as a damaged or hostile archive might.
void patchRecordedSize(const QString &path, const QByteArray &name, quint32 size)
{
    QByteArray bytes = velktest::readFile(path);
    const QByteArray central("PK\x01\x02", 4);
    for (qsizetype at = bytes.indexOf(central); at >= 0; at = bytes.indexOf(central, at + 4)) {
        const auto nameLength = quint8(bytes[at + 28]) | quint8(bytes[at + 29]) << 8;
        if (bytes.mid(at + 46, nameLength) != name)
            continue;
        for (int i = 0; i < 4; ++i)
            bytes[at + 24 + i] = char((size >> (8 * i)) & 0xff);
        velktest::writeFile(path, bytes);
        return;
    }
    FAIL() << "no central entry for " << name.constData();
}

class ZipExtract : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        velk::Messages::takeShown();
    }

    // The archive lives two folders down, so that a ".." entry would land
    // in a folder the test can inspect.
    QString outer() const { return m_dir.path() + QStringLiteral("/outer"); }
    QString target() const { return outer() + QStringLiteral("/target"); }
    QString archive(const QString &name = QStringLiteral("package.zip")) const
    {
        return target() + QLatin1Char('/') + name;
    }
    QString extracted(const QString &relative) const
    {
        return target() + QLatin1Char('/') + relative;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(ZipExtract, EntriesLandInSubFoldersBesideTheArchive)
{
    makeZip(archive(), {{"top.txt", "top"},
                        {"sub/", {}},
                        {"sub/inner/deep.txt", "deep"},
                        {"other/implied.txt", "implied"},
                        {"./dot/./x.txt", "x"}});

    EXPECT_TRUE(VelkGlobals::unStuff(archive()));

    EXPECT_EQ(velktest::readFile(extracted("top.txt")), "top");
    EXPECT_TRUE(QFileInfo(extracted("sub")).isDir());
    EXPECT_EQ(velktest::readFile(extracted("sub/inner/deep.txt")), "deep");
    EXPECT_EQ(velktest::readFile(extracted("other/implied.txt")), "implied");
    EXPECT_EQ(velktest::readFile(extracted("dot/x.txt")), "x");
    EXPECT_TRUE(QFileInfo::exists(archive())) << "the archive is the caller's to delete";
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
}

TEST_F(ZipExtract, ExistingFilesAreReplaced)
{
    velktest::writeFile(extracted("top.txt"), "an older and longer text");
    makeZip(archive(), {{"top.txt", "new"}});

    EXPECT_TRUE(VelkGlobals::unStuff(archive()));
    EXPECT_EQ(velktest::readFile(extracted("top.txt")), "new");
}

TEST_F(ZipExtract, AnArchiveWithoutEntriesSucceeds)
{
    // libzip writes no file for an empty archive: the end record alone.
    velktest::writeFile(archive(), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));

    EXPECT_TRUE(VelkGlobals::unStuff(archive()));
    EXPECT_TRUE(cGUIUtilities::DecompZip(archive()));
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
}

TEST_F(ZipExtract, WhatIsNoArchiveFailsSilently)
{
    velktest::writeFile(archive(), "PK but not a ZIP archive at all");

    EXPECT_FALSE(VelkGlobals::unStuff(archive()));
    EXPECT_FALSE(VelkGlobals::unStuff(archive("missing.zip")));
    EXPECT_FALSE(cGUIUtilities::DecompZip(archive()));
    EXPECT_FALSE(cGUIUtilities::DecompZip(QString()));
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
}

// The third of five entries is refused: the two before it are on disk, the
// two after it are not, one message names it, and nothing is written
// outside the archive's folder.
struct RefusedEntry
{
    const char *label;
    Entry entry;
    const char *reason;
};

void PrintTo(const RefusedEntry &entry, std::ostream *os)
{
    *os << entry.label;
}

class RefusedEntries : public ZipExtract, public ::testing::WithParamInterface<RefusedEntry>
{
};

TEST_P(RefusedEntries, StopExtractionWithOneMessage)
{
    const Entry bad = GetParam().entry;
    makeZip(
        archive(),
        {{"one.txt", "1"}, {"two/two.txt", "2"}, bad, {"four.txt", "4"}, {"five/five.txt", "5"}});

    EXPECT_FALSE(VelkGlobals::unStuff(archive()));

    EXPECT_TRUE(QFileInfo::exists(extracted("one.txt")));
    EXPECT_TRUE(QFileInfo::exists(extracted("two/two.txt")));
    EXPECT_FALSE(QFileInfo::exists(extracted("four.txt")));
    EXPECT_FALSE(QFileInfo::exists(extracted("five")));
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Extraction of \"") + bad.name +
                                 QStringLiteral("\" failed: ") +
                                 QString::fromUtf8(GetParam().reason));

    // Only the target folder and the test's own folder exist above.
    EXPECT_EQ(QDir(outer()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("target")});
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs-velk-test.txt")));

    // The silent form fails on the same entry without a message.
    EXPECT_FALSE(cGUIUtilities::DecompZip(archive()));
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Extraction, RefusedEntries,
    ::testing::Values(
        RefusedEntry{"ParentStep", {"../escape.txt", "x"}, "its path leads outside the folder"},
        RefusedEntry{
            "NestedParentStep", {"sub/../../escape.txt", "x"}, "its path leads outside the folder"},
        RefusedEntry{
            "BackslashParentStep", {"..\\escape.txt", "x"}, "its path leads outside the folder"},
        RefusedEntry{"AbsolutePath", {"/abs-velk-test.txt", "x"}, "its path is absolute"},
        RefusedEntry{"DrivePath", {"C:/escape.txt", "x"}, "its path is absolute"},
        RefusedEntry{"Link", {"link", "/etc/passwd", S_IFLNK | 0777}, "it is a link"},
        RefusedEntry{"Fifo", {"pipe", {}, S_IFIFO | 0644}, "it is not a plain file or folder"}),
    [](const ::testing::TestParamInfo<RefusedEntry> &info) { return info.param.label; });

TEST_F(ZipExtract, AFileWhereAFolderStandsFails)
{
    QDir().mkpath(extracted("three.txt"));
    makeZip(archive(), {{"one.txt", "1"}, {"three.txt", "3"}, {"four.txt", "4"}});

    EXPECT_FALSE(VelkGlobals::unStuff(archive()));

    EXPECT_TRUE(QFileInfo::exists(extracted("one.txt")));
    EXPECT_FALSE(QFileInfo::exists(extracted("four.txt")));
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Extraction of \"three.txt\" failed: ")))
        << shown[0].text.toStdString();
    EXPECT_GT(shown[0].text.size(), QStringLiteral("Extraction of \"three.txt\" failed: ").size())
        << "the reason is given";
}

TEST_F(ZipExtract, ALinkOnDiskDoesNotLeadEntriesOutside)
{
    const QString elsewhere = outer() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    QDir().mkpath(target());
    ASSERT_TRUE(QFile::link(elsewhere, extracted("linked")));
    makeZip(archive(), {{"linked/planted.txt", "x"}});

    EXPECT_FALSE(VelkGlobals::unStuff(archive()));

    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/planted.txt")));
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Extraction of \"linked/planted.txt\" failed: its path passes "
                             "through a link"));
}

// An archive unpacks to no more than a download may bring: an entry
// recorded as larger is refused before it is read.
TEST_F(ZipExtract, AnEntryRecordedAsLargerThanTheDownloadLimitIsRefusedBeforeReading)
{
    prefsModule::resetToInitialValues();
    makeZip(archive(), {{"small.txt", "small"}, {"huge.bin", "tiny data"}, {"after.txt", "a"}});
    // 256 MiB and one byte: one byte over the download size limit it starts with.
    patchRecordedSize(archive(), "huge.bin", 0x10000001u);

    EXPECT_FALSE(VelkGlobals::unStuff(archive()));

    EXPECT_TRUE(QFileInfo::exists(extracted("small.txt")));
    EXPECT_FALSE(QFileInfo::exists(extracted("huge.bin")));
    EXPECT_FALSE(QFileInfo::exists(extracted("after.txt")));
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Extraction of \"huge.bin\" failed: the archive holds more than "
                             "256.0MB"));
}

// Two entries that would land on one file: the second would replace the
// first (a damaged "TRIPS" after the good one). The archive is refused
// before anything is written.
TEST_F(ZipExtract, AnArchiveWithTwoEntriesOfOneNameIsRefusedWhole)
{
    const struct
    {
        const char *first;
        const char *second; // as stored; "~" stands for a letter libzip would not take twice
    } cases[] = {
        {"TRIPS", "TRIP~"},          {"TRIPS", "trips"},     {"TRIPS", "./TRIPS"},
        {"sub/a.txt", "SUB\\A.TXT"}, {"Hotels/", "hotels/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        QDir(target()).removeRecursively();
        const bool folder = QByteArray(c.first).endsWith('/');
        makeZip(archive(), {{c.first, folder ? QByteArray() : "good"},
                            {"PS", "lines"},
                            {c.second, folder ? QByteArray() : "damaged"}});
        QByteArray bytes = velktest::readFile(archive());
        bytes.replace("TRIP~", "TRIPS");
        velktest::writeFile(archive(), bytes);
        const QString second = QString::fromLatin1(c.second).replace(u'~', u'S');

        EXPECT_FALSE(VelkGlobals::unStuff(archive()));

        const QList<velk::Message> shown = velk::Messages::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QStringLiteral("Extraction of \"") + second +
                                     QStringLiteral("\" failed: the archive holds two entries "
                                                    "of this name"));
        EXPECT_EQ(QDir(target()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("package.zip")});
    }
    // Names alike in part only are two files.
    QDir(target()).removeRecursively();
    makeZip(archive(), {{"TRIPS", "t"}, {"TRIPS.old", "o"}, {"sub/TRIPS", "s"}});
    EXPECT_TRUE(VelkGlobals::unStuff(archive()));
    EXPECT_EQ(velktest::readFile(extracted("TRIPS")), "t");
}

// An archive that unpacks on a worker lets the caller's events run: the
// stop asked for there ends the extraction, which a first entry of zeros
// keeps busy long enough to be asked; the file under way is not left.
TEST_F(ZipExtract, AnExtractionOnAWorkerStopsWhenAsked)
{
    QString why;
    const QByteArray zip = ToolZip::zipOf({}, QStringLiteral("zeros.bin"), qint64(64) << 20, why);
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    velktest::writeFile(archive(), zip);
    velk::WorkerExtraction extraction;
    bool runningWhenAsked = false;
    QTimer::singleShot(0, [&] {
        runningWhenAsked = extraction.running();
        extraction.stop();
    });

    const velk::ZipExtraction result = extraction.run(archive(), target(), qint64(64) << 20);

    EXPECT_TRUE(runningWhenAsked);
    EXPECT_FALSE(extraction.running());
    EXPECT_EQ(result.status, velk::ZipExtraction::Status::Stopped);
    EXPECT_EQ(velk::extractionFailureText(result), QString());
    EXPECT_EQ(QDir(target()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("package.zip")});
    // Without a stop it runs to its end.
    EXPECT_EQ(extraction.run(archive(), target(), qint64(64) << 20).status,
              velk::ZipExtraction::Status::Done);
    EXPECT_EQ(QFileInfo(extracted("zeros.bin")).size(), qint64(64) << 20);
}

// A stop that lands once the last entry is written, while the caller still
// waits for the worker, is a stop all the same: the caller's Cancel came
// before it could use what was unpacked. The files written stay.
TEST_F(ZipExtract, AStopAfterTheLastEntryIsWrittenStillAnswersStopped)
{
    makeZip(archive(), {{"TRIPS", "pairings"}, {"PS", "lines"}});
    velk::WorkerExtraction extraction;
    bool runningWhenAsked = false;
    QByteArray writtenWhenAsked;
    const velktest::AtArchiveUnpacked stop(1, [&] {
        runningWhenAsked = extraction.running();
        writtenWhenAsked = velktest::readFile(extracted("PS"));
        extraction.stop();
    });

    const velk::ZipExtraction result = extraction.run(archive(), target(), velk::kZipTotalLimit);

    ASSERT_TRUE(stop.pressed());
    EXPECT_TRUE(runningWhenAsked);
    EXPECT_EQ(writtenWhenAsked, "lines");
    EXPECT_EQ(result.status, velk::ZipExtraction::Status::Stopped);
    EXPECT_EQ(velk::extractionFailureText(result), QString());
    EXPECT_EQ(velktest::readFile(extracted("TRIPS")), "pairings");
    EXPECT_FALSE(extraction.running());
}

TEST_F(ZipExtract, TheSizeLimitCountsAllEntriesTogether)
{
    const QByteArray hundred(100, 'x');
    makeZip(archive(), {{"a", hundred}, {"b", hundred}, {"c", hundred}});

    const velk::ZipExtraction result = velk::extractZip(archive(), target(), 250);

    EXPECT_EQ(result.status, velk::ZipExtraction::Status::EntryFailed);
    EXPECT_EQ(result.entry, QStringLiteral("c"));
    EXPECT_TRUE(QFileInfo::exists(extracted("b")));
    EXPECT_FALSE(QFileInfo::exists(extracted("c")));
    EXPECT_EQ(velk::extractZip(archive(), target(), 300).status, velk::ZipExtraction::Status::Done);
}

// An entry named like the archive would overwrite it while it is read; it
// is refused, whether named plainly or by a detour through a sub-folder.
TEST_F(ZipExtract, AnEntryThatWouldReplaceTheArchiveIsRefused)
{
    for (const QString &name : {QStringLiteral("package.zip"), QStringLiteral("sub/../package.zip"),
                                QStringLiteral("./package.zip")}) {
        SCOPED_TRACE(name.toStdString());
        makeZip(archive(), {{"first.txt", "1"}, {name, "not an archive"}, {"last.txt", "3"}});
        const QByteArray before = velktest::readFile(archive());
        const velk::ZipExtraction result = velk::extractZip(archive(), target());
        if (name.contains(QLatin1String(".."))) {
            EXPECT_EQ(result.reason, QStringLiteral("its path leads outside the folder"));
        } else {
            EXPECT_EQ(result.reason, QStringLiteral("it would replace the archive"));
        }
        EXPECT_EQ(result.status, velk::ZipExtraction::Status::EntryFailed);
        EXPECT_EQ(velktest::readFile(archive()), before);
        EXPECT_FALSE(QFileInfo::exists(extracted("last.txt")));
    }
    // The same file reached through a link to its folder is refused as well.
    const QString linkedFolder = outer() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(target(), linkedFolder));
    makeZip(archive(), {{"package.zip", "not an archive"}});
    const QByteArray before = velktest::readFile(archive());
    EXPECT_EQ(velk::extractZip(linkedFolder + QStringLiteral("/package.zip"), target()).reason,
              QStringLiteral("it would replace the archive"));
    EXPECT_EQ(velktest::readFile(archive()), before);
}

// Names nesting more folders than any package has are refused, without
// a folder made for them; one within the limit is extracted.
TEST_F(ZipExtract, DeepNamesAreRefused)
{
    const auto nested = [](int depth) {
        QString name;
        for (int i = 0; i < depth; ++i)
            name += QStringLiteral("d/");
        return name + QStringLiteral("f.txt");
    };
    const struct
    {
        int depth;
        bool extracted;
    } cases[] = {{velk::kZipMaxDepth, true}, {velk::kZipMaxDepth + 1, false}, {60000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depth);
        QDir(target()).removeRecursively();
        makeZip(archive(), {{nested(c.depth), "deep"}});
        const velk::ZipExtraction result = velk::extractZip(archive(), target());
        EXPECT_EQ(result.status == velk::ZipExtraction::Status::Done, c.extracted);
        EXPECT_EQ(QFileInfo::exists(extracted(nested(c.depth))), c.extracted);
        if (!c.extracted) {
            EXPECT_EQ(result.reason, QStringLiteral("its path is too deep"));
            EXPECT_FALSE(QFileInfo::exists(extracted("d")));
        }
    }
}

TEST_F(ZipExtract, TheNumberOfEntriesIsLimited)
{
    makeZip(archive(), {{"a", "1"}, {"b", "2"}, {"c", "3"}});

    const velk::ZipExtraction refused =
        velk::extractZip(archive(), target(), velk::kZipTotalLimit, 2);
    EXPECT_EQ(refused.status, velk::ZipExtraction::Status::EntryFailed);
    EXPECT_EQ(refused.entry, QStringLiteral("package.zip"));
    EXPECT_EQ(refused.reason, QStringLiteral("the archive holds more than 2 entries"));
    // Nothing is written before the refusal.
    EXPECT_FALSE(QFileInfo::exists(extracted("a")));
    EXPECT_EQ(velk::extractZip(archive(), target(), velk::kZipTotalLimit, 3).status,
              velk::ZipExtraction::Status::Done);
}

TEST_F(ZipExtract, DecompZipHandlesNamesWithBlanks)
{
    const QString spaced = archive(QStringLiteral("hotel data \"Jan\" 09.zip"));
    makeZip(spaced, {{"Hotels/ATL.txt", "Hotel line"}});

    EXPECT_TRUE(cGUIUtilities::DecompZip(spaced));

    EXPECT_EQ(velktest::readFile(extracted("Hotels/ATL.txt")), "Hotel line");
    EXPECT_TRUE(QFileInfo::exists(spaced));
}

} // namespace

namespace {

// A file as velktest::filesUnder lists it.
QString file(const char *name, const QByteArray &bytes)
{
    return QString::fromLatin1(name) + u'=' + QString::fromLatin1(bytes);
}

} // namespace

// On a disk that fills at any byte of any entry, or whose syncs fail (a full
// NFS server), the entry fails with the disk's own reason, no file bears its
// name (an older one stays whole), the entries before it are whole, and
// nothing of the entries after it is written; with room for all, all are
// written.
TEST(ZipExtractOnAFullDisk, AnEntryTheDiskCannotTakeWholeLeavesNoFileAndFailsTheExtraction)
{
    QTemporaryDir here;
    const QString archive = here.filePath(QStringLiteral("package.zip"));
    const QByteArray ps(1000, 'P');
    const QByteArray trips(3000, 'T');
    const QByteArray support("ATLCPA support file of 31 bytes");
    makeZip(archive, {{"PS", ps}, {"sub/TRIPS", trips}, {"ATLCPA.TXT", support}});
    // An older TRIPS is on the disk first: 9 bytes of its room.
    const QByteArray older("old trips");
    const qint64 before = older.size();
    const struct
    {
        const char *name;
        velktest::FuseDisk::Sync sync;
        qint64 room;        // bytes the disk takes in all
        const char *failed; // the entry that fails; empty when none does
        QStringList left;   // the files under the target afterwards
    } cases[] = {
        {"full before PS",
         velktest::FuseDisk::Sync::Writes,
         before,
         "PS",
         {file("sub/TRIPS", older)}},
        {"full in the middle of PS",
         velktest::FuseDisk::Sync::Writes,
         before + 500,
         "PS",
         {file("sub/TRIPS", older)}},
        {"full at the last byte of PS",
         velktest::FuseDisk::Sync::Writes,
         before + 999,
         "PS",
         {file("sub/TRIPS", older)}},
        {"full before TRIPS",
         velktest::FuseDisk::Sync::Writes,
         before + 1000,
         "sub/TRIPS",
         {file("PS", ps), file("sub/TRIPS", older)}},
        {"full in the middle of TRIPS",
         velktest::FuseDisk::Sync::Writes,
         before + 2500,
         "sub/TRIPS",
         {file("PS", ps), file("sub/TRIPS", older)}},
        {"full at the last byte of TRIPS",
         velktest::FuseDisk::Sync::Writes,
         before + 3999,
         "sub/TRIPS",
         {file("PS", ps), file("sub/TRIPS", older)}},
        {"full before the support file",
         velktest::FuseDisk::Sync::Writes,
         before + 4000,
         "ATLCPA.TXT",
         {file("PS", ps), file("sub/TRIPS", trips)}},
        {"full in the middle of the support file",
         velktest::FuseDisk::Sync::Writes,
         before + 4015,
         "ATLCPA.TXT",
         {file("PS", ps), file("sub/TRIPS", trips)}},
        {"full at the last byte of the support file",
         velktest::FuseDisk::Sync::Writes,
         before + 4030,
         "ATLCPA.TXT",
         {file("PS", ps), file("sub/TRIPS", trips)}},
        {"room for every entry",
         velktest::FuseDisk::Sync::Writes,
         before + 4031,
         "",
         {file("ATLCPA.TXT", support), file("PS", ps), file("sub/TRIPS", trips)}},
        {"every sync fails",
         velktest::FuseDisk::Sync::FailsAsFull,
         -1,
         "PS",
         {file("sub/TRIPS", older)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const velktest::FuseDisk disk(c.sync, c.room);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.whyNone().toStdString();
        const QString target = disk.path() + QStringLiteral("/target");
        velktest::writeFile(target + QStringLiteral("/sub/TRIPS"), older);
        const velk::ZipExtraction result = velk::extractZip(archive, target);
        if (*c.failed) {
            EXPECT_EQ(result.status, velk::ZipExtraction::Status::WriteFailed);
            EXPECT_EQ(velk::extractionFailureText(result),
                      QStringLiteral("Extraction of \"%1\" failed: No space left on device")
                          .arg(QString::fromLatin1(c.failed)));
        } else {
            EXPECT_EQ(result.status, velk::ZipExtraction::Status::Done);
        }
        // No copy is left beside the files.
        EXPECT_EQ(velktest::filesUnder(target), c.left);
    }
}
