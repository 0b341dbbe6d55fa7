// The web bid service's answers: the body of an answer with its content
// type, judged as a refusal or an error page, judged as a logon answer, as
// what arrived in place of an archive and as a receipt against a bidder
// number, and shown as a message box shows it; then the names and host the
// client takes from a dialog or a setting. The input is split at its first two NUL bytes into body,
// content type and bidder number.
#include "fuzzsupport.h"
#include "webbid/webbidanswers.h"
#include "webbid/webbidrules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> parts = input.split('\0');
    const QByteArray body = parts.value(0);
    const QString contentType = QString::fromLatin1(parts.value(1));
    const QString bidder = QString::fromUtf8(parts.value(2));
    const QString answer = QString::fromUtf8(body);

    WebBid::isRefusal(answer);
    WebBid::isPage(body, contentType);
    if (WebBid::receiptAccepted(answer, bidder)) {
        if (bidder.isEmpty() || !answer.startsWith(bidder))
            velkfuzz::fail("a receipt is accepted that does not begin with the bidder number");
    }
    // What a message box shows of a server's text stays short.
    const QString readable = WebBid::readableAnswer(body);
    if (readable.size() > WebBid::kReadableCharacters + 3 ||
        readable.count(u'\n') >= WebBid::kReadableLines)
        velkfuzz::fail("a server's text is shown longer than a message box holds");
    const WebBid::LogonAnswer logon = WebBid::judgeLogonAnswer(body, contentType);
    if (logon.kind == WebBid::LogonAnswer::Kind::Credential && body.isEmpty())
        velkfuzz::fail("an empty answer is taken as the credential");
    if (WebBid::judgeErrorFile(body).text.size() > WebBid::kReadableCharacters + 3)
        velkfuzz::fail("an error file is shown longer than a message box holds");
    if (WebBid::judgeReceipt(body, bidder) == WebBid::ReceiptKind::Accepted && bidder.isEmpty())
        velkfuzz::fail("a receipt is accepted without a bidder number");

    // A name or host from the service or a setting.
    WebBid::isSupportArchiveName(bidder);
    WebBid::isAwardsName(bidder);
    const QString url = WebBid::serviceUrl(bidder);
    if (!url.isEmpty() && !url.startsWith(QStringLiteral("https://")))
        velkfuzz::fail("the service is reached other than over HTTPS");
    WebBid::formatBytes(double(size) * 1e6);
    return 0;
}
