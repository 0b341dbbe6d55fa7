// Naming, receipts, answers and jobs of the web bid service client.
#include <gtest/gtest.h>

#include "net/httpssocket.h"
#include "settings/downloadnames.h"
#include "settings/velkglobals.h"
#include "support/testsupport.h"
#include "webbid/webbidrules.h"

using WebBid::NewBidChoice;

// A month takes a single character, so 10, 11 and 12 become A, B and C. The out-of-range months 0
// and 13 give an empty string.
TEST(PackageNaming, EveryMonthHasItsCharacter)
{
    // The index is the month number, so the table needs one entry for each value of the loop
    // below, the two empty ends included.
    const char *expected[] = {"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", ""};
    for (int month = 0; month <= 13; ++month)
        EXPECT_EQ(WebBid::monthCharacter(month), QString::fromLatin1(expected[month])) << month;
}

// Both names are built from one choice, but only the package id carries the month; the support
// archive's name is the same whatever the month.
TEST(PackageNaming, ChoicesGivePackageIdAndSupportArchive)
{
    struct Case
    {
        NewBidChoice choice;
        const char *packageId;
        const char *support;
    };
    // The first flag picks C or F in the id and CP or FO in the archive name; the second picks D
    // or B, and A or B. So {false, true, "OAK", 12} gives F, D, OAK and C for month 12, and the
    // archive OAK, FO, A.
    const Case cases[] = {
        {{true, true, "ATL", 3}, "CDATL3.737", "ATLCPA.ZIP"},
        {{false, false, "PHX", 11}, "FBPHXB.737", "PHXFOB.ZIP"},
        {{true, false, "DEN", 10}, "CBDENA.737", "DENCPB.ZIP"},
        {{false, true, "OAK", 12}, "FDOAKC.737", "OAKFOA.ZIP"},
        // No domicile row selected: seven characters, and the support archive
        // has the seat code and round letter alone.
        {{true, true, "", 1}, "CD1.737", "CPA.ZIP"},
        // No month selected: no month character.
        {{true, true, "ATL", 0}, "CDATL.737", "ATLCPA.ZIP"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WebBid::packageIdFor(c.choice), QString::fromLatin1(c.packageId));
        EXPECT_EQ(WebBid::supportArchiveFor(c.choice), QString::fromLatin1(c.support));
    }
}

// The award name is read back out of the id by position: the first letter gives CP or FO, the
// second M or W, and the next three are copied.
TEST(PackageNaming, AwardFileFollowsThePackageId)
{
    // Letters match in either case, but the copied part keeps its own: "cdxyzc" gives xyz, CP, M.
    // An unknown first letter such as X adds nothing, and a missing second letter counts as W, so
    // even an empty id yields "W.TXT".
    const std::pair<const char *, const char *> cases[] = {
        {"CDATL3.737", "ATLCPM.TXT"},
        {"FBPHXB.737", "PHXFOW.TXT"},
        {"cdxyzc.737", "xyzCPM.TXT"},
        {"XDATL3.737", "ATLM.TXT"},
        {"", "W.TXT"},
        {"C", "CPW.TXT"},
    };
    for (const auto &[id, awards] : cases)
        EXPECT_EQ(DownloadNames::bidAwards(QString::fromLatin1(id)), QString::fromLatin1(awards))
            << id;
}

// The builders above return short names for incomplete choices, such as "CPA.ZIP" or "ATLM.TXT";
// these checks keep such names, and names with path parts, from being used as files.
TEST(PackageNaming, OnlyWellFormedNamesBecomeFileNames)
{
    EXPECT_TRUE(WebBid::isSupportArchiveName(QStringLiteral("ATLCPA.ZIP")));
    EXPECT_TRUE(WebBid::isAwardsName(QStringLiteral("PHXFOW.TXT")));
    for (const char *name : {"CPA.ZIP", "../CPA.ZIP", "ATLCPA.ZIP/x", "ATLCPX.ZIP", ""})
        EXPECT_FALSE(WebBid::isSupportArchiveName(QString::fromLatin1(name))) << name;
    // The whole string must match: the last name differs from a good one by its final newline
    // alone.
    for (const char *name : {"W.TXT", "ATLM.TXT", "../ATLCPM.TXT", "ATLCPM.TXT\n"})
        EXPECT_FALSE(WebBid::isAwardsName(QString::fromLatin1(name))) << name;
}

// A matching prefix is not enough, since 123456 also begins 1234567: the number in the receipt
// must end where the bidder's does. An empty bidder number would begin any text, so it is refused
// even for an empty receipt.
TEST(Receipt, IsAcceptedOnlyWhenItBeginsWithTheWholeBidderNumber)
{
    struct Case
    {
        const char *receipt;
        const char *bidder;
        bool accepted;
    };
    const Case cases[] = {
        {"123456 BID RECEIPT", "123456", true},
        {"123456", "123456", true},
        {"123456\rLines 1,2", "123456", true},
        {"1234567 BID RECEIPT", "1234567", true}, // longer than six characters
        {"123456 BID RECEIPT", "12", false},      // "12" is not bidder 123456
        {"1234567 BID RECEIPT", "123456", false}, // another bidder's
        {"BID RECEIPT 123456", "123456", false},  // the number not at the start
        {"123456 BID RECEIPT", "", false},        // no bidder number
        {"", "", false},
        {"ERROR 123456", "123456", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            WebBid::receiptAccepted(QString::fromLatin1(c.receipt), QString::fromLatin1(c.bidder)),
            c.accepted)
            << c.receipt << " / " << c.bidder;
}

TEST(Answers, RefusalsAndPagesAreRecognised)
{
    for (const char *text : {"ERROR x", "error", "Error: closed"})
        EXPECT_TRUE(WebBid::isRefusal(QString::fromLatin1(text))) << text;
    // The word must be complete and stand at the very start; a leading blank is not skipped.
    for (const char *text : {"", "ERRO", " ERROR", "123456 ERROR"})
        EXPECT_FALSE(WebBid::isRefusal(QString::fromLatin1(text))) << text;

    // Either sign is enough: an HTML content type whatever the body, or a body that starts like a
    // page, after blanks, whatever the type.
    EXPECT_TRUE(WebBid::isPage("token", QStringLiteral("text/html; charset=utf-8")));
    EXPECT_TRUE(WebBid::isPage("  <HTML><body>", QString()));
    EXPECT_TRUE(WebBid::isPage("<!DOCTYPE html>", QStringLiteral("text/plain")));
    EXPECT_FALSE(WebBid::isPage("S9f3a2", QStringLiteral("text/plain")));
}

// The host is set between a fixed scheme and path, so a character that could shift the parts of
// the URL gives an empty string instead of an address.
TEST(ServiceAddress, OnlyAPlainHostOrHostAndPortMakesTheUrl)
{
    EXPECT_EQ(WebBid::serviceUrl(QStringLiteral("webbid.airline.example")),
              QStringLiteral("https://webbid.airline.example/webbid3pty/ThirdParty"));
    EXPECT_EQ(WebBid::serviceUrl(QStringLiteral("127.0.0.1:8443")),
              QStringLiteral("https://127.0.0.1:8443/webbid3pty/ThirdParty"));
    // A colon must be followed by a numeric port, and blanks or newlines around the host are
    // refused, not trimmed.
    for (const char *host :
         {"", "a/b", "user@host", "host:", "http://host", "host?x", " host", "host:port", "host\n"})
        EXPECT_EQ(WebBid::serviceUrl(QString::fromLatin1(host)), QString()) << host;
}

TEST(ByteCounts, AreShownInTheTransferWindowsUnits)
{
    // Units step by 1024. Kilobytes round to the nearest whole: 1535 / 1024 is just under 1.5 and
    // shows 1K, 1537 just over and shows 2K. Megabytes and gigabytes keep one decimal.
    const std::pair<double, const char *> cases[] = {
        {0, "0B"},          {512, "512B"},         {1000, "1,000B"}, {1023, "1,023B"},
        {1024, "1K"},       {40 * 1024, "40K"},    {1535, "1K"},     {1537, "2K"},
        {1572864, "1.5MB"}, {1073741824, "1.0GB"},
    };
    // The comma in "1,000B" comes from the default locale, which is shared by the whole process;
    // it is fixed here and put back at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(WebBid::formatBytes(bytes), QString::fromLatin1(text)) << bytes;
    QLocale::setDefault(QLocale::system());
}

// Jobs wait as global flags, and takeJob both reads and clears them: awards come before submission
// when both are set.
TEST(Jobs, TheFirstSetJobRunsAndAChosenJobIsTheOnlyOne)
{
    VelkGlobals::connectNewBid = false;
    VelkGlobals::connectRetrieveBidAwards = true;
    VelkGlobals::connectSubmitBids = true;
    EXPECT_EQ(WebBid::takeJob(), WebBid::Job::RetrieveBidAwards);
    // Taking a job clears its own flag alone, so the next call finds the submission still waiting.
    EXPECT_TRUE(VelkGlobals::connectSubmitBids);
    EXPECT_EQ(WebBid::takeJob(), WebBid::Job::SubmitBids);
    EXPECT_EQ(WebBid::takeJob(), WebBid::Job::None);

    // setJob must clear this flag too, or the second takeJob below would return a job instead of
    // None.
    VelkGlobals::connectNewBid = true;
    WebBid::setJob(WebBid::Job::SubmitBids);
    EXPECT_EQ(WebBid::takeJob(), WebBid::Job::SubmitBids);
    EXPECT_EQ(WebBid::takeJob(), WebBid::Job::None);
}

TEST(FormEncoding, KeepsTheOrderAndEscapesEveryReservedCharacter)
{
    // A blank becomes %20, not a plus sign, the accented letter is escaped as its two UTF-8 bytes,
    // and an empty value keeps its name and equals sign.
    EXPECT_EQ(
        velk::encodeForm({{"REQUEST", "LOGON"}, {"PWD", "a b&c=d+e%f/\u00e9"}, {"EMPTY", ""}}),
        QByteArray("REQUEST=LOGON&PWD=a%20b%26c%3Dd%2Be%25f%2F%C3%A9&EMPTY="));
}
