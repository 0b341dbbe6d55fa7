/*
 * Checks the text handling behind downloads from string literals, with no server involved: reading
 * directory listings, ordering versions, taking a version from a file name, writing byte counts
 * and choosing text transfer. Most checks are tables: a case struct holds input and expected
 * result, a parameterised fixture hands one row to the test body, and the instantiation lists the
 * rows, so a new case needs only a new row. The listing and the equality of versions have plain
 * tests instead, because they need several checks on one object.
 */
#include <gtest/gtest.h>

#include "net/ftplisting.h"
#include "support/testsupport.h"

using velk::FTPListing;
using velk::FTPListItem;
using velk::Version;

namespace {

struct ListLineCase
{
    const char *line;
    // When this is false, the name and kind below are never compared, so rows for refused lines
    // carry placeholders there.
    bool parsed;
    const char *name;
    bool isFile;
};

class ListLine : public testing::TestWithParam<ListLineCase>
{
};

TEST_P(ListLine, GivesNameAndKind)
{
    const ListLineCase &c = GetParam();
    FTPListItem item;
    // An assertion rather than an expectation: after a wrong answer the item's fields would only
    // add misleading failures.
    ASSERT_EQ(velk::parseListLine(QString::fromLatin1(c.line), item), c.parsed) << c.line;
    if (!c.parsed)
        return;
    EXPECT_EQ(item.Name, QString::fromLatin1(c.name));
    EXPECT_EQ(item.IsFile, c.isFile);
}

// Only name and kind are compared, so the sizes and dates in these rows matter just as columns the
// parser must get past. A link counts as a file, and the last two rows show that a summary line
// and an empty line are refused.
INSTANTIATE_TEST_SUITE_P(
    UnixAndDos, ListLine,
    testing::Values(
        ListLineCase{"-rw-r--r--   1 ftp      ftp        104857 Mar 03 14:05 Mar11DrevDatFiles.zip",
                     true, "Mar11DrevDatFiles.zip", true},
        // A year in place of the time, and a name with blanks kept whole.
        ListLineCase{"-rw-r--r--   1 owner    group          12 Jan  5  2010 release notes.txt",
                     true, "release notes.txt", true},
        ListLineCase{"drwxr-xr-x   2 ftp      ftp          4096 Dec 31 23:59 assets", true,
                     "assets", false},
        // A link is named by the part before its arrow.
        ListLineCase{"lrwxrwxrwx   1 ftp      ftp            11 Feb 10 09:00 current -> Velk.zip",
                     true, "current", true},
        // Some servers leave out the group column.
        ListLineCase{"-rw-r--r--   1 ftp           512 Feb 10 09:00 Hotlist.pdf", true,
                     "Hotlist.pdf", true},
        ListLineCase{"03-03-11  02:05PM               104857 Mar11DrevDatFiles.zip", true,
                     "Mar11DrevDatFiles.zip", true},
        ListLineCase{"12-31-2010  11:59PM       <DIR>          assets", true, "assets", false},
        ListLineCase{"total 24", false, "", false}, ListLineCase{"", false, "", false}));

TEST(FTPListingTest, KeepsServerOrderAndHidesDotNames)
{
    const FTPListing listing = FTPListing::parse(
        QStringLiteral("total 3\r\n"
                       "-rw-r--r--   1 ftp ftp 10 Mar 03 14:05 .version999.txt\r\n"
                       "-rw-r--r--   1 ftp ftp 10 Mar 03 14:05 version168.txt\r\n"
                       "-rw-r--r--   1 ftp ftp 10 Mar 03 14:05 Velk.zip\r\n"));
    // Four lines give three items: the total line is no entry, while the dot name still counts
    // here and drops out only in VisibleFiles().
    ASSERT_EQ(listing.Count(), 3);
    const FTPListing visible = listing.VisibleFiles();
    ASSERT_EQ(visible.Count(), 2);
    EXPECT_EQ(visible.Item(0).Name, QStringLiteral("version168.txt"));
    EXPECT_EQ(visible.Item(1).Name, QStringLiteral("Velk.zip"));
    // Names compare without regard to case, and the server's own case is kept.
    ASSERT_NE(visible.find(QStringLiteral("VELK.ZIP")), nullptr);
    EXPECT_EQ(visible.find(QStringLiteral("VELK.ZIP"))->Name, QStringLiteral("Velk.zip"));
    // A name that is absent gives a null pointer, which is why the lookup above is asserted before
    // it is dereferenced.
    EXPECT_EQ(visible.find(QStringLiteral(".version999.txt")), nullptr);
}

struct CompareCase
{
    // Must be strictly lower than the other field; equal versions would fail all three
    // expectations.
    const char *older;
    const char *newer;
};

class VersionOrder : public testing::TestWithParam<CompareCase>
{
};

TEST_P(VersionOrder, ComparesPartsAsNumbers)
{
    Version a;
    Version b;
    ASSERT_TRUE(Version::parse(QString::fromLatin1(GetParam().older), a));
    ASSERT_TRUE(Version::parse(QString::fromLatin1(GetParam().newer), b));
    EXPECT_LT(a, b);
    EXPECT_GT(b, a);
    EXPECT_NE(a, b);
}

// The pairs with a part of 10 tell numbers from text: in 1.9.9 against 1.10.2, 9 is below 10, but
// as text "9" sorts after "1". The 0.9 and 0.10 pair shows the same with only two parts.
INSTANTIATE_TEST_SUITE_P(Table, VersionOrder,
                         testing::Values(CompareCase{"1.9.9", "1.10.2"},
                                         CompareCase{"1.10.2", "2.0.0"},
                                         CompareCase{"1.6.7", "1.6.8"},
                                         CompareCase{"1.6.9", "1.7.0"}, CompareCase{"0.9", "0.10"},
                                         CompareCase{"1.2.3", "1.2.10"}));

TEST(VersionTest, EqualVersionsAreNotNewer)
{
    Version a;
    Version b;
    ASSERT_TRUE(Version::parse(QStringLiteral("1.10.2"), a));
    ASSERT_TRUE(Version::parse(QStringLiteral("1.10.2"), b));
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a < b);
    // Parts left out count as zero, so "2" is written back as 2.0.0.
    ASSERT_TRUE(Version::parse(QStringLiteral("2"), a));
    EXPECT_EQ(a.toString(), QStringLiteral("2.0.0"));
    EXPECT_FALSE(Version::parse(QStringLiteral("beta"), a));
}

struct InfoNameCase
{
    const char *name;
    bool offers;
    // Read only when a version is offered; otherwise the row leaves it empty.
    const char *version;
};

class UpdateInfoName : public testing::TestWithParam<InfoNameCase>
{
};

TEST_P(UpdateInfoName, GivesTheOfferedVersion)
{
    Version v;
    ASSERT_EQ(velk::versionFromUpdateInfoName(QString::fromLatin1(GetParam().name), v),
              GetParam().offers)
        << GetParam().name;
    if (GetParam().offers) {
        EXPECT_EQ(v.toString(), QString::fromLatin1(GetParam().version));
    }
}

// Three digits without dots are one part each, so 168 gives 1.6.8, while dotted numbers are taken
// as written. Case is ignored, and the name has to begin with "version", which rules out
// myversion168.txt.
INSTANTIATE_TEST_SUITE_P(Table, UpdateInfoName,
                         testing::Values(InfoNameCase{"version168.txt", true, "1.6.8"},
                                         InfoNameCase{"VERSION168.TXT", true, "1.6.8"},
                                         InfoNameCase{"version1.10.2.txt", true, "1.10.2"},
                                         InfoNameCase{"version2.0.0.txt", true, "2.0.0"},
                                         // One digit or four are no version: nothing is offered.
                                         InfoNameCase{"version9.txt", false, ""},
                                         InfoNameCase{"version1680.txt", false, ""},
                                         InfoNameCase{"myversion168.txt", false, ""},
                                         InfoNameCase{"Velk.zip", false, ""}));

struct BytesCase
{
    double bytes;
    const char *text;
};

class FormatBytesTable : public testing::TestWithParam<BytesCase>
{
};

TEST_P(FormatBytesTable, WritesUnitWithoutBlank)
{
    EXPECT_EQ(velk::FormatBytes(GetParam().bytes), QString::fromLatin1(GetParam().text));
}

// Kilobytes are rounded to whole numbers and larger units keep one decimal: 1800 / 1024 is about
// 1.76 and gives 2K, 1572864 / 1048576 gives 1.5MB. Each unit starts exactly at its power of 1024,
// so 1023 is still bytes, with a thousands comma.
INSTANTIATE_TEST_SUITE_P(Table, FormatBytesTable,
                         testing::Values(BytesCase{512, "512B"}, BytesCase{1023, "1,023B"},
                                         BytesCase{1024, "1K"}, BytesCase{1800, "2K"},
                                         BytesCase{15000, "15K"}, BytesCase{1048576, "1.0MB"},
                                         BytesCase{1572864, "1.5MB"},
                                         BytesCase{1073741824, "1.0GB"}));

struct TextNameCase
{
    const char *name;
    bool text;
};

class TextTransfer : public testing::TestWithParam<TextNameCase>
{
};

TEST_P(TextTransfer, ChosenByExtension)
{
    EXPECT_EQ(velk::isTextTransferName(QString::fromLatin1(GetParam().name)), GetParam().text);
}

// Only the last extension decides, whatever its case: archive.txt.zip is not text, nor is a name
// without an extension.
INSTANTIATE_TEST_SUITE_P(
    Table, TextTransfer,
    testing::Values(TextNameCase{"version168.txt", true}, TextNameCase{"notes.HTML", true},
                    TextNameCase{"Velk.zip", false}, TextNameCase{"Hotlist.pdf", false},
                    TextNameCase{"version168", false}, TextNameCase{"archive.txt.zip", false}));

} // namespace
