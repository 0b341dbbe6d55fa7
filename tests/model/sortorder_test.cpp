/*
 * Checks how a bid month saves, loads and deletes its sort order file, which holds the order of
 * the lines, a record of marks per line, the bid year and the receipt number. The fixture gives
 * each test a fresh package of three lines in a temporary folder. Files are either written by
 * saveSortOrder or made with encodeSortOrder and then read by getSortOrder or a reload. The
 * receipt number and the shown messages are global, so the fixture resets them around the tests.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "disk/files.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "model/sortorderfile.h"
#include "packagefixture.h"
#include "settings/velkglobals.h"
#include "support/testsupport.h"
#include "widgets/messages.h"

using namespace velktest;

namespace {

const QString kFileName = QStringLiteral("Sort Order");

// The lines have no pairings and differ only in their numbers, which may repeat.
QList<LineSpec> numberedLines(const QList<int> &numbers)
{
    QList<LineSpec> lines;
    for (const int n : numbers) {
        LineSpec line;
        line.number = n;
        lines.append(line);
    }
    return lines;
}

QByteArray fileBytes(const velk::SortOrderContents &contents)
{
    // The result is dereferenced at once, so callers must pass contents that encodeSortOrder can
    // hold.
    return *velk::encodeSortOrder(contents);
}

class SortOrder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        velk::Messages::takeShown();
        // The receipt number goes into the file, so one left by another test would change the
        // saved bytes.
        VelkGlobals::receiptNumber = 0;
        // Each line tagged with its index, as the line list tags its rows.
        const auto &lines = package.month.AllLines;
        for (qsizetype i = 0; i < lines.size(); ++i)
            lines[i]->myCellTag = static_cast<qint32>(i);
    }
    void TearDown() override { VelkGlobals::receiptNumber = 0; }

    QString sortOrderPath() const { return QDir(package.folder()).filePath(kFileName); }

    PackageFixture package{{}, numberedLines({1, 2, 3}), 2010, 3};
};

} // namespace

TEST_F(SortOrder, SavedFileMatchesTheFormatByteForByte)
{
    auto &lines = package.month.AllLines;
    lines[2]->myLock = QStringLiteral("L");
    lines[1]->myConstraintString = QStringLiteral("C");
    package.month.storeSortOrder({2, 0, 1});
    EXPECT_TRUE(package.month.saveSortOrder());

    EXPECT_EQ(readFile(sortOrderPath()), QByteArray::fromHex("0002"
                                                             "000200000001"
                                                             "0002"
                                                             "000000000000"
                                                             "00000001000143"
                                                             "00000002014C00"
                                                             "000007DA"
                                                             "0000"));
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
}

TEST_F(SortOrder, SaveThenLoadGivesBackOrderMarksYearAndReceipt)
{
    auto &lines = package.month.AllLines;
    lines[0]->myLock = QStringLiteral("B");
    lines[1]->myLock = QStringLiteral("L");
    lines[1]->myConstraintString = QStringLiteral("C");
    lines[1]->myConstraint = true;
    package.month.storeSortOrder({1, 2, 0});
    package.month.bidYear = 2009; // a December package opened again in January
    VelkGlobals::receiptNumber = 4321;
    ASSERT_TRUE(package.month.saveSortOrder());

    // Clearing the number and reloading the month leave the file as the only source of the values
    // below. The reload itself brings the order back; getSortOrder() is not called here.
    VelkGlobals::receiptNumber = 0;
    package.reload(); // the year the opening guessed (2010) gives way to the stored one
    const auto &read = package.month.AllLines;
    EXPECT_EQ(package.month.sortOrder, (QList<qint32>{1, 2, 0}));
    EXPECT_EQ(package.month.bidYear, 2009);
    EXPECT_EQ(VelkGlobals::receiptNumber, 4321);
    EXPECT_EQ(read[0]->myLock, QStringLiteral("B"));
    EXPECT_EQ(read[1]->myLock, QStringLiteral("L"));
    EXPECT_EQ(read[1]->myConstraintString, QStringLiteral("C"));
    EXPECT_FALSE(read[1]->myConstraint); // only the mark is kept
    EXPECT_EQ(read[2]->myLock, QString());
    // The lines are new objects after the reload, and SetUp did not tag these.
    EXPECT_EQ(read[2]->myCellTag, 2);
}

TEST_F(SortOrder, RecordsFindTheirLinesByLineNumber)
{
    PackageFixture shuffled({}, numberedLines({5, 1, 5, 2}), 2010, 3);
    velk::SortOrderContents stored;
    // A valid order for four lines, so it is kept as stored even though one record finds no line.
    stored.order = {3, 2, 1, 0};
    stored.records = {{4, QStringLiteral("B"), QString()},            // line 5: a later record wins
                      {4, QStringLiteral("L"), QStringLiteral("C")},  // line number 5, twice
                      {0, QStringLiteral("B"), QString()},            // line number 1
                      {8, QStringLiteral("L"), QStringLiteral("C")}}; // no line 9: dropped
    stored.bidYear = 2011;
    // The name differs from the usual one in letter case, and the file is still found.
    writeFile(QDir(shuffled.folder()).filePath(QStringLiteral("sort order")), fileBytes(stored));
    shuffled.month.AllLines[3]->myLock = QStringLiteral("B"); // line 2: not in the file

    ASSERT_TRUE(shuffled.month.getSortOrder());
    const auto &lines = shuffled.month.AllLines;
    for (const qsizetype i : {0, 2}) {
        EXPECT_EQ(lines[i]->myCellTag, 4);
        EXPECT_EQ(lines[i]->myLock, QStringLiteral("L"));
        EXPECT_EQ(lines[i]->myConstraintString, QStringLiteral("C"));
    }
    EXPECT_EQ(lines[1]->myLock, QStringLiteral("B"));
    EXPECT_EQ(lines[1]->myCellTag, 0);
    // A line without a record keeps the mark it had before.
    EXPECT_EQ(lines[3]->myLock, QStringLiteral("B"));
    EXPECT_EQ(shuffled.month.sortOrder, stored.order);
    EXPECT_EQ(shuffled.month.bidYear, 2011);
}

TEST_F(SortOrder, OrdersThatDoNotNameEveryLineOnceGiveWayToANewOrder)
{
    // Too short, one index twice, an index past the end, a negative index, too long, and empty.
    // Such an order is dropped, but the marks and the year of the same file are still taken over.
    const QList<QList<qint32>> orders = {{0, 1},     {0, 1, 1},    {0, 1, 3},
                                         {0, -1, 2}, {2, 1, 0, 0}, {}};
    for (const auto &order : orders) {
        velk::SortOrderContents stored;
        stored.order = order;
        stored.records = {{0, QStringLiteral("L"), QString()}};
        stored.bidYear = 2012;
        // Each round starts from a stale order and a cleared lock, set below, so a result of the
        // round before cannot pass for a new one.
        writeFile(sortOrderPath(), fileBytes(stored));
        package.month.sortOrder = {7};
        package.month.AllLines[0]->myLock.clear();
        ASSERT_TRUE(package.month.getSortOrder());
        EXPECT_TRUE(package.month.sortOrder.isEmpty()) << order.size();
        EXPECT_EQ(package.month.AllLines[0]->myLock, QStringLiteral("L"));
        EXPECT_EQ(package.month.bidYear, 2012);
    }
}

TEST_F(SortOrder, DamagedOrMissingFilesChangeNothing)
{
    // Each stored value differs from what the month holds, so anything taken over from a damaged
    // file would show.
    velk::SortOrderContents stored;
    stored.order = {0, 1, 2};
    stored.records = {{0, QStringLiteral("L"), QStringLiteral("C")}};
    stored.bidYear = 1999;
    stored.receiptNumber = 9;
    const QByteArray good = fileBytes(stored);
    QByteArray binary;
    // 131 is odd, so the bytes run through all 256 values before they repeat, and they are the
    // same on every run.
    for (int i = 0; i < 600; ++i)
        binary.append(static_cast<char>((i * 131 + 7) % 256));
    // With one byte missing at the end, nearly everything can still be read. The month must stay
    // as it is all the same, so values may be applied only once the whole file has proved good.
    // Two extra bytes make a file bad as well.
    const QByteArray inputs[] = {QByteArray(), good.left(1), good.left(good.size() - 1),
                                 good + "xx",  binary,       QByteArray(64, '\xFF')};
    package.month.sortOrder = {2, 1, 0};
    for (const QByteArray &bytes : inputs) {
        writeFile(sortOrderPath(), bytes);
        EXPECT_FALSE(package.month.getSortOrder()) << bytes.size();
        EXPECT_EQ(package.month.sortOrder, (QList<qint32>{2, 1, 0}));
        EXPECT_EQ(package.month.bidYear, 2010);
        EXPECT_EQ(VelkGlobals::receiptNumber, 0);
        EXPECT_EQ(package.month.AllLines[0]->myLock, QString());
    }

    // A missing file and an empty folder name are plain failures too, and leave the year alone.
    QFile::remove(sortOrderPath());
    EXPECT_FALSE(package.month.getSortOrder());
    package.month.sortOrderFolder.clear();
    EXPECT_FALSE(package.month.getSortOrder());
    EXPECT_EQ(package.month.bidYear, 2010);
}

TEST_F(SortOrder, FailedSavesAreReportedAndKeepTheOldFile)
{
    // Nothing is open: nothing is written and nothing is said.
    BidMonth closed;
    EXPECT_FALSE(closed.saveSortOrder());
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());

    // A file name taken by a folder cannot be written.
    QDir(package.folder()).mkdir(kFileName);
    package.month.storeSortOrder({0, 1, 2});
    EXPECT_FALSE(package.month.saveSortOrder());
    auto shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Could not save the bid order: ")));
    // Some text has to follow the fixed words, so the user is given a reason.
    EXPECT_GT(shown[0].text.size(), QStringLiteral("Could not save the bid order: ").size());
    // Frees the name again so that the next save can succeed.
    QDir(package.folder()).rmdir(kFileName);

    // An order that 16-bit entries cannot hold is refused and the old file stays.
    ASSERT_TRUE(package.month.saveSortOrder());
    const QByteArray before = readFile(sortOrderPath());
    package.month.storeSortOrder({0, 1, 70000});
    // 70000 is above 65535, the most that 16 bits hold. The refusal has to come before the old
    // file is touched.
    EXPECT_FALSE(package.month.saveSortOrder());
    shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Could not save the bid order: ")));
    EXPECT_EQ(readFile(sortOrderPath()), before);
}

TEST_F(SortOrder, AFileInAnotherLetterCaseIsReplacedInPlace)
{
    const QString lower = QDir(package.folder()).filePath(QStringLiteral("sort order"));
    writeFile(lower, "old");
    package.month.storeSortOrder({0, 1, 2});
    ASSERT_TRUE(package.month.saveSortOrder());
    // No second file may appear beside the old one. This check needs a file system that tells
    // letter case apart.
    EXPECT_FALSE(QFile::exists(sortOrderPath()));
    EXPECT_EQ(velk::decodeSortOrder(readFile(lower))->order, (QList<qint32>{0, 1, 2}));
}

// deleteSortOrder goes by selectedBidDataFolder, the only field set here. A folder outside the
// data root keeps its file; inside the root the file goes whatever its letter case, and its
// neighbour PS stays.
TEST(SortOrderDelete, OnlyAPackageFolderOfTheDataRootLosesItsFile)
{
    const QString inRoot = QDir(velk::dataRoot()).filePath(QStringLiteral("CDATL3.737"));
    writeFile(QDir(inRoot).filePath(QStringLiteral("SORT ORDER")), "x");
    writeFile(QDir(inRoot).filePath(QStringLiteral("PS")), "keep");
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("Other"));
    writeFile(QDir(outside).filePath(kFileName), "x");

    BidMonth month;
    month.selectedBidDataFolder = outside;
    month.deleteSortOrder();
    EXPECT_TRUE(QFile::exists(QDir(outside).filePath(kFileName)));

    month.selectedBidDataFolder = inRoot;
    month.deleteSortOrder();
    EXPECT_FALSE(QFile::exists(QDir(inRoot).filePath(QStringLiteral("SORT ORDER"))));
    EXPECT_TRUE(QFile::exists(QDir(inRoot).filePath(QStringLiteral("PS"))));
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
    // This folder lies in the data root and not in the temporary one, so nothing else here removes
    // it.
    QDir(inRoot).removeRecursively();
}
