// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QDir>

#include "disk/files.h"
#include "model/hotelfile.h"
#include "settings/velkglobals.h"

namespace {

// A hotel file with "num" = 3: lines 8 to 12 are the hotel list, line 13 is
// not read, lines 14 onward are the hotel data.
const QStringList kNumThree = {
    QStringLiteral("Hotels for ATL March"),                                      // 1: not read
    QStringLiteral("num=3"),                                                     // 2
    QStringLiteral("base=ATL"),                                                  // 3
    QStringLiteral("month=03"),                                                  // 4
    QStringLiteral("Year=2011"),                                                 // 5
    QStringLiteral("version=2=extra"),                                           // 6
    QStringLiteral("[hotels]"),                                                  // 7: not read
    QStringLiteral("1=Airport Inn (404-555-0101)"),                              // 8
    QStringLiteral("2=Downtown Suites (212-555-0102)"),                          // 9
    QStringLiteral("5=Harbor Hotel (617-555-0105) trans Cab Co (617-555-0199)"), // 10
    QStringLiteral("7=Lakeside Lodge (312-555-0107)"),                           // 11
    QStringLiteral("9=Plaza (305-555-0109)"),                                    // 12
    QStringLiteral("[data]"),                                                    // 13: not read
    QStringLiteral("12340305=2,2,5"),                                            // 14
    QStringLiteral("A1010312=7"),                                                // 15
};

// The line end also follows the last line, so every line is terminated; the reader must not turn
// the empty remainder after it into an entry.
QString joined(const QStringList &lines, QStringView lineEnd)
{
    return lines.join(lineEnd) + lineEnd.toString();
}

} // namespace

TEST(HotelFileRead, SplitsTheSectionsByTheHeadersCountAtEveryLineEnd)
{
    for (const QStringView lineEnd : {u"\r", u"\n", u"\r\n"}) {
        SCOPED_TRACE(lineEnd == u"\r" ? "CR" : lineEnd == u"\n" ? "LF" : "CRLF");
        const HotelFile::Dictionaries d = HotelFile::read(joined(kNumThree, lineEnd));
        EXPECT_EQ(d.hotelHeader.count(), 5);
        EXPECT_EQ(d.hotelHeader.lookup(QStringLiteral("NUM")), QStringLiteral("3"));
        // The value of "version=2=extra" ends at the second equals sign, so "extra" is dropped.
        EXPECT_EQ(d.hotelHeader.lookup(QStringLiteral("version")), QStringLiteral("2"));
        EXPECT_EQ(d.hotelList.count(), 5);
        // "5" is the key written in the file, not a position: it finds the third entry. Spaces,
        // brackets and the second phone number stay in the value.
        EXPECT_EQ(d.hotelList.lookup(QStringLiteral("5")),
                  QStringLiteral("Harbor Hotel (617-555-0105) trans Cab Co (617-555-0199)"));
        EXPECT_FALSE(d.hotelList.hasKey(QStringLiteral("[data]")));
        EXPECT_EQ(d.hotelData.count(), 2);
        EXPECT_EQ(d.hotelData.lookup(QStringLiteral("12340305")), QStringLiteral("2,2,5"));
        // Pairing names are matched without regard to case.
        EXPECT_EQ(d.hotelData.lookup(QStringLiteral("a1010312")), QStringLiteral("7"));
    }
}

TEST(HotelFileRead, EntriesAndSectionsAtTheirEdges)
{
    // The repeated num case shows both halves of the replacement rule: "Num=1" then "num=0" leaves
    // "Num=0", the first spelling with the last value. The sections follow that last value, so 0 +
    // 2 lines form the list and "skip" is not in it.
    const struct
    {
        const char *name;
        QStringList lines;
        QStringList header; // key=value, in order
        QStringList list;
        QStringList data;
    } cases[] = {
        {"without num, lines 8 and 9 are the list and 10 is skipped",
         {"t", "a=1", "b=2", "c=3", "d=4", "e=5", "x", "h1=One", "h2=Two", "skip=me", "p=1,2"},
         {"a=1", "b=2", "c=3", "d=4", "e=5"},
         {"h1=One", "h2=Two"},
         {"p=1,2"}},
        {"num in a later header line places the sections that follow",
         {"t", "a=1", "b=2", "c=3", "d=4", "num=1", "x", "h1=One", "h2=Two", "h3=Three", "skip",
          "p=4"},
         {"a=1", "b=2", "c=3", "d=4", "num=1"},
         {"h1=One", "h2=Two", "h3=Three"},
         {"p=4"}},
        {"a line without = is a key with an empty value; nothing is trimmed",
         {"t", " padded = x ", "bare", "", "", "", "x", "h1", "h2=", "skip", "p= 1,2 "},
         {" padded = x ", "bare=", "="},
         {"h1=", "h2="},
         {"p= 1,2 "}},
        {"a later entry with the same key in other letters replaces the earlier",
         {"t", "Num=1", "num=0", "", "", "", "x", "H=first", "h=second", "skip", "P=a", "p=b"},
         {"Num=0", "="},
         {"H=second"},
         {"P=b"}},
        {"a header that is not a number counts as 0",
         {"t", "num=lots", "", "", "", "", "x", "h1=a", "h2=b", "skip", "p=1"},
         {"num=lots", "="},
         {"h1=a", "h2=b"},
         {"p=1"}},
        {"a file shorter than its sections gives what is there",
         {"t", "num=9", "x"},
         {"num=9", "x="},
         {},
         {}},
    };
    // Writes a dictionary as key=value in index order, so that comparing lists also checks the
    // order and the stored spelling of keys, which a lookup without regard to case would hide.
    const auto entries = [](const velk::CaseInsensitiveDict<QString> &d) {
        QStringList out;
        for (qsizetype i = 0; i < d.count(); ++i)
            out.append(d.keyAt(i) + u'=' + d.valueAt(i));
        return out;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HotelFile::Dictionaries d = HotelFile::read(joined(c.lines, u"\n"));
        EXPECT_EQ(entries(d.hotelHeader), c.header);
        EXPECT_EQ(entries(d.hotelList), c.list);
        EXPECT_EQ(entries(d.hotelData), c.data);
    }
}

// The sixth character of the id is the month as one hexadecimal digit in either case: 3 gives 03,
// "a" gives 10 and C gives 12. The three characters before it become the base in the file name, so
// CDATL3.737 leads to PATL03.dat.
TEST(HotelFileNames, FolderAndFileFollowThePackageId)
{
    // An empty string is the expected answer for an id that cannot be used. The month and the file
    // name fail separately: "CD../3.737" still yields Mar and 03, while Z is no month and leaves
    // all three empty.
    const struct
    {
        QString packageId;
        QString abbr;
        QString monthDigits;
        QString file;
    } cases[] = {
        {QStringLiteral("CDATL3.737"), QStringLiteral("Mar"), QStringLiteral("03"),
         QStringLiteral("PATL03.dat")},
        {QStringLiteral("FDDFWa.737"), QStringLiteral("Oct"), QStringLiteral("10"),
         QStringLiteral("PDFW10.dat")},
        {QStringLiteral("CDLAXC.737"), QStringLiteral("Dec"), QStringLiteral("12"),
         QStringLiteral("PLAX12.dat")},
        // Not a package id: no file name, so nothing of it reaches a path.
        {QStringLiteral("CD../3.737"), QStringLiteral("Mar"), QStringLiteral("03"), QString()},
        {QStringLiteral("CDATLZ.737"), QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.packageId.toStdString());
        EXPECT_EQ(HotelFile::monthNameAbbr(c.packageId), c.abbr);
        EXPECT_EQ(HotelFile::monthFromFolderStr(c.packageId), c.monthDigits);
        EXPECT_EQ(HotelFile::fileName(c.packageId), c.file);
    }
}

// Gives each test an empty data root and initial global settings. Everything below
// velk::dataRoot() is deleted before and after a test, so that path must be a folder that only
// tests use.
class HotelFileOnDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Removal takes the root folder itself away too, so it has to be created again before a
        // test writes into it.
        QDir(velk::dataRoot()).removeRecursively();
        QDir().mkpath(velk::dataRoot());
        VelkGlobals::resetToInitialValues();
    }
    void TearDown() override
    {
        // Clearing up here as well keeps the files and the changed datFolderName from reaching
        // tests that run later in the same process.
        QDir(velk::dataRoot()).removeRecursively();
        VelkGlobals::resetToInitialValues();
    }
};

// The order of steps matters: the lookup is tried without a folder, then with an empty folder,
// then with the file in place. The package itself is never created, so its id comes from the path
// text alone.
TEST_F(HotelFileOnDisk, TheFileLiesInTheMonthsHotelFolderFoundWithoutRegardToCase)
{
    const QString package = velk::dataRoot() + QStringLiteral("/CDATL3.737");
    VelkGlobals::datFolderName = QStringLiteral("Mar11DrevDatFiles");
    // No hotel folder: no file.
    EXPECT_TRUE(HotelFile::getHotelFile(package).isEmpty());

    // Differs from datFolderName only in case; the returned path must carry the spelling found on
    // disk.
    const QString folder = velk::dataRoot() + QStringLiteral("/MAR11DREVDATFILES");
    QDir().mkpath(folder);
    // The folder without the file still names the file.
    EXPECT_EQ(HotelFile::getHotelFile(package), folder + QStringLiteral("/PATL03.dat"));
    // Once a file matches, its own spelling replaces the built name PATL03.dat.
    velktest::writeFile(folder + QStringLiteral("/patl03.DAT"), "x\n");
    EXPECT_EQ(HotelFile::getHotelFile(package), folder + QStringLiteral("/patl03.DAT"));
    // The hotel folder exists by now, so the empty result comes from "Notes" not being a package
    // id.
    EXPECT_TRUE(HotelFile::getHotelFile(velk::dataRoot() + QStringLiteral("/Notes")).isEmpty());
}

// Takes the same content through a real file, so that reading the bytes is covered as well as
// splitting the text.
TEST_F(HotelFileOnDisk, CrOnlyAndCrlfFilesReadAlike)
{
    const QString cr = velk::dataRoot() + QStringLiteral("/cr.dat");
    const QString crlf = velk::dataRoot() + QStringLiteral("/crlf.dat");
    velktest::writeFile(cr, joined(kNumThree, u"\r").toLatin1());
    velktest::writeFile(crlf, joined(kNumThree, u"\r\n").toLatin1());
    const auto a = HotelFile::readHotelDrev(cr);
    const auto b = HotelFile::readHotelDrev(crlf);
    // Both results must hold a value before the loop dereferences them, hence an assertion that
    // ends the test.
    ASSERT_TRUE(a && b);
    for (const auto *d : {&*a, &*b}) {
        EXPECT_EQ(d->hotelList.count(), 5);
        EXPECT_EQ(d->hotelData.lookup(QStringLiteral("12340305")), QStringLiteral("2,2,5"));
    }
    // An empty path, a missing file and a folder in place of a file each give no result rather
    // than empty dictionaries.
    EXPECT_FALSE(HotelFile::readHotelDrev(QString()));
    EXPECT_FALSE(HotelFile::readHotelDrev(velk::dataRoot() + QStringLiteral("/missing.dat")));
    EXPECT_FALSE(HotelFile::readHotelDrev(velk::dataRoot()));
}
