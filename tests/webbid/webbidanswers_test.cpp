// How the service's answers are judged and shown, without a window.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "packagegen.h"
#include "support/testsupport.h"
#include "webbid/packagecheck.h"
#include "webbid/webbidanswers.h"
#include "webbid/webbidrules.h"

using WebBid::ErrorFile;
using WebBid::LogonAnswer;
using WebBid::ReceiptKind;

TEST(ReadableAnswer, APageShowsItsTitleAndWordsNotItsMarkup)
{
    // The style rule and the script must vanish with their contents, not just their tags; the
    // script even holds a tag inside a string. The title, heading and paragraph each get a line,
    // and the entity becomes a plain ampersand.
    const QByteArray page =
        "<!DOCTYPE html><html><head><title>Web Bid</title><style>p { color: red; }</style>"
        "<script>var x = '<b>';</script></head><body><h1>Down for maintenance</h1>"
        "<p>Back at 0600Z &amp; later.</p></body></html>";
    EXPECT_EQ(WebBid::readableAnswer(page),
              QStringLiteral("Web Bid\nDown for maintenance\nBack at 0600Z & later."));
}

TEST(ReadableAnswer, ALongTextIsCutToAReadablePart)
{
    // 200 lines of 100 characters: only the first twelve lines show.
    QByteArray text = "ERROR The service refused the request.\r\n";
    for (int i = 0; i < 200; ++i)
        text += QByteArray(100, 'a' + char(i % 26)) + "\r\n";
    const QString shown = WebBid::readableAnswer(text);
    EXPECT_TRUE(shown.startsWith(u"ERROR The service refused the request.\n"));
    EXPECT_TRUE(shown.endsWith(u"..."));
    // 603 is 600 characters and the three dots. The first line has 38 characters and each later
    // one adds 101 with its line break, so this limit is reached within the sixth line of letters,
    // before the limit of 11 line breaks.
    EXPECT_LE(shown.size(), 603);
    EXPECT_LE(shown.count(u'\n'), 11);

    // One line of a megabyte, without a blank.
    const QString one = WebBid::readableAnswer("ERROR " + QByteArray(1 << 20, 'x'));
    // The only blank follows ERROR. Cutting back to it would leave a single word, so the exact
    // size demands a cut inside the run of letters.
    EXPECT_EQ(one.size(), 603);
    EXPECT_TRUE(one.endsWith(u"..."));
}

TEST(ReadableAnswer, BlanksAndControlCharactersCollapseAndAShortTextStaysWhole)
{
    // Covers several rules at once: runs of blanks and the tab become one blank, the control
    // character disappears, the mixed line ends become one line break, and blanks at the edges of
    // a line go.
    EXPECT_EQ(WebBid::readableAnswer("ERROR   Bidding\tclosed.\x01\r\r\n\n  Try later. "),
              QStringLiteral("ERROR Bidding closed.\nTry later."));
    EXPECT_EQ(WebBid::readableAnswer(""), QString());
}

TEST(LogonAnswers, CredentialRefusalPageOrNothing)
{
    struct Case
    {
        QByteArray body;
        const char *type;
        LogonAnswer::Kind kind;
        const char *text;
    };
    // Either sign is enough for a page: HTML in the body with no content type, or the type
    // text/html with a body that would otherwise pass as a credential. A page gives no text, while
    // a refusal keeps its own words and is known even in lower case.
    const Case cases[] = {
        {"S9f3a2", "text/plain", LogonAnswer::Kind::Credential, "S9f3a2"},
        {"", "text/plain", LogonAnswer::Kind::Empty, ""},
        {"error: closed", "text/plain", LogonAnswer::Kind::Refusal, "error: closed"},
        {"<html><body>Proxy</body></html>", "", LogonAnswer::Kind::Page, ""},
        {"token", "text/html", LogonAnswer::Kind::Page, ""},
    };
    for (const Case &c : cases) {
        const LogonAnswer answer = WebBid::judgeLogonAnswer(c.body, QString::fromLatin1(c.type));
        EXPECT_EQ(answer.kind, c.kind) << c.body.constData();
        EXPECT_EQ(answer.text, QString::fromLatin1(c.text)) << c.body.constData();
    }
}

TEST(ErrorFiles, TheRawBytesDecide)
{
    struct Case
    {
        QByteArray bytes;
        ErrorFile::Kind kind;
    };
    // Signs of corruption outrank the leading ERROR: the second and third texts that begin with a
    // word show it, since both start like a refusal and differ only in what follows. Blanks and
    // line ends alone count as empty.
    const Case cases[] = {
        {"", ErrorFile::Kind::Empty},
        {" \r\n", ErrorFile::Kind::Empty},
        // The byte 0xF0 (the Apple logo in Mac Roman) marks a garbled transfer.
        {"ERROR \xF0 garbled", ErrorFile::Kind::Corrupt},
        {"ERROR see HTTP 404", ErrorFile::Kind::Corrupt},
        {"PK\x03\x04 broken archive", ErrorFile::Kind::Corrupt},
        {"ERROR No such packet", ErrorFile::Kind::Refusal},
        {"<html><head><title>Gone</title></head></html>", ErrorFile::Kind::Page},
        {"Something else", ErrorFile::Kind::Other},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WebBid::judgeErrorFile(c.bytes).kind, c.kind) << c.bytes.constData();
    EXPECT_EQ(WebBid::judgeErrorFile("ERROR No such packet").text,
              QStringLiteral("ERROR No such packet"));
    // A page is reduced to its readable words, here the title, whereas the refusal above keeps its
    // whole line.
    EXPECT_EQ(WebBid::judgeErrorFile("<html><head><title>Gone</title></head></html>").text,
              QStringLiteral("Gone"));
}

TEST(Receipts, AcceptedRefusedOrInvalid)
{
    EXPECT_EQ(WebBid::judgeReceipt("123456 BID RECEIPT", "123456"), ReceiptKind::Accepted);
    // The number must match as a whole: 1234567 begins with 123456 but belongs to another receipt.
    EXPECT_EQ(WebBid::judgeReceipt("1234567 BID RECEIPT", "123456"), ReceiptKind::Invalid);
    EXPECT_EQ(WebBid::judgeReceipt("Error: bidding closed", "123456"), ReceiptKind::Refused);
    EXPECT_EQ(WebBid::judgeReceipt("", "123456"), ReceiptKind::Invalid);
    // Finding the number somewhere in the answer is not enough; inside a page it does not make a
    // receipt.
    EXPECT_EQ(WebBid::judgeReceipt("<html>123456</html>", "123456"), ReceiptKind::Invalid);
}

TEST(PackageCheck, OnlyAFolderWhosePairingsAndLinesReadMayReplaceAPackage)
{
    QTemporaryDir folder;
    const QString path = folder.path();
    // Looks only at whether the folder is complete; the empty package name and the year 0 name no
    // month to compare with. Each step below cures the problem just reported, and the check then
    // names the next one.
    const auto packageProblem = [](const QString &path) {
        return WebBid::checkPackage(path, QString(), 0).incomplete;
    };
    EXPECT_EQ(packageProblem(path),
              QStringLiteral("It holds neither a pairings file (TRIPS) nor a lines file (PS)."));
    // The lower-case name counts as the pairings file, since only the lines file is reported as
    // lacking.
    velktest::writeFile(QDir(path).filePath("trips"), "");
    EXPECT_EQ(packageProblem(path), QStringLiteral("It holds no lines file (PS)."));
    velktest::writeFile(QDir(path).filePath("PS"), "");
    // Both files are now present but empty, and the pairings are reported before the lines.
    EXPECT_EQ(packageProblem(path), QStringLiteral("Its pairings file (TRIPS) holds no pairings."));

    PackageGen::Options options;
    options.pairings = 6;
    options.lines = 4;
    const PackageGen::Package package = PackageGen::generate(options);
    velktest::writeFile(QDir(path).filePath("trips"), package.trips);
    EXPECT_EQ(packageProblem(path), QStringLiteral("Its lines file (PS) holds no lines."));
    velktest::writeFile(QDir(path).filePath("PS"), package.ps);
    EXPECT_EQ(packageProblem(path), QString());
}

// The package files carry no month of their own, only the days its pairings
// start on: every month's own package passes, and a package of the month
// after is known when that month has more days.
TEST(PackageCheck, EveryMonthsOwnPackagePassesAndALongerMonthsIsKnownByItsDays)
{
    // Collects the months whose successor's package was recognised as foreign, so that the whole
    // pattern is compared once at the end.
    QList<int> refused;
    for (int month = 1; month <= 12; ++month) {
        // Each month is served its own package, then that of the month after; 12 % 12 + 1 wraps
        // December to January, still in 2027.
        for (const int served : {month, month % 12 + 1}) {
            QTemporaryDir folder;
            PackageGen::Options options;
            // The package of a longer month is recognised only if a pairing starts on a day the
            // asked month lacks, so there must be enough pairings to reach its last days.
            options.pairings = 60;
            options.lines = 40;
            options.month = served;
            options.year = 2027;
            const PackageGen::Package package = PackageGen::generate(options);
            velktest::writeFile(QDir(folder.path()).filePath("TRIPS"), package.trips);
            velktest::writeFile(QDir(folder.path()).filePath("PS"), package.ps);
            // The month is one character of the package name, with letters from October on: month
            // 2 gives CDATL2.737 and month 10 gives CDATLA.737.
            const QString asked =
                QStringLiteral("CDATL") + QLatin1Char("123456789ABC"[month - 1]) + ".737";
            const WebBid::PackageCheck check = WebBid::checkPackage(folder.path(), asked, 2027);
            // Holds for the following month's package too: it is whole and undamaged, and only
            // otherMonth may tell it apart.
            EXPECT_EQ(check.incomplete, QString()) << month;
            EXPECT_EQ(check.damage, QStringList()) << month;
            // The month's own package must pass. A following month that is no longer may pass
            // unnoticed, as February's does when January is asked for, so that case is recorded
            // rather than asserted.
            if (served == month)
                EXPECT_EQ(check.otherMonth, QString()) << month;
            else if (!check.otherMonth.isEmpty())
                refused.append(month);
        }
    }
    // February, April, June, September and November come before longer months.
    EXPECT_EQ(refused, (QList<int>{2, 4, 6, 9, 11}));
}
