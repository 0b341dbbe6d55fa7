#include "webbidanswers.h"

#include <QRegularExpression>
#include <QStringList>

#include "text/records.h"
#include "webbidrules.h"

namespace WebBid {

namespace {

// Only the start of a long answer is looked at: no box shows more.
constexpr qsizetype kLookedAt = 64 * 1024;

// The words of an HTML page: its title, then the text of its body, with
// scripts, styles and tags gone and the common entities read.
QString pageText(const QString &page)
{
    using Rx = QRegularExpression;
    const auto options = Rx::CaseInsensitiveOption | Rx::DotMatchesEverythingOption;
    static const Rx titlePattern(QStringLiteral("<title[^>]*>(.*?)</title>"), options);
    static const Rx hidden(QStringLiteral("<(head|script|style)\\b[^>]*>.*?</\\1\\s*>"), options);
    static const Rx breaks(QStringLiteral("<(br|p|div|h[1-6]|li|tr|title)\\b[^>]*>"), options);
    static const Rx tags(QStringLiteral("<[^>]*>"), options);

    QString title = titlePattern.match(page).captured(1);
    QString body = page;
    body.remove(hidden);
    body.replace(breaks, QStringLiteral("\n"));
    body.remove(tags);
    const std::pair<const char *, const char *> entities[] = {
        {"&nbsp;", " "},  {"&lt;", "<"},  {"&gt;", ">"},
        {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"},
    };
    for (const auto &[entity, character] : entities) {
        body.replace(QLatin1String(entity), QLatin1String(character), Qt::CaseInsensitive);
        title.replace(QLatin1String(entity), QLatin1String(character), Qt::CaseInsensitive);
    }
    title = title.simplified();
    if (!title.isEmpty() && !body.simplified().startsWith(title))
        body = title + QLatin1Char('\n') + body;
    return body;
}

} // namespace

QString readableAnswer(const QByteArray &bytes)
{
    const QByteArray start = bytes.left(kLookedAt);
    QString text = velk::decodeMacRoman(start);
    if (isPage(start, QString()) || text.contains(QLatin1String("<html"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("<body"), Qt::CaseInsensitive))
        text = pageText(text);

    // One line per line of text, its blanks and control characters made
    // single blanks; empty lines dropped.
    QStringList lines;
    bool cut = bytes.size() > start.size();
    for (const QString &line : velk::splitRecords(text)) {
        QString shown;
        shown.reserve(line.size());
        for (const QChar c : line)
            shown += c.isPrint() ? c : QChar(u' ');
        shown = shown.simplified();
        if (shown.isEmpty())
            continue;
        if (lines.size() == kReadableLines) {
            cut = true;
            break;
        }
        lines.append(shown);
    }
    QString readable = lines.join(QLatin1Char('\n'));
    if (readable.size() > kReadableCharacters) {
        readable.truncate(kReadableCharacters);
        // Not in the middle of a word when a blank is near.
        const qsizetype blank = readable.lastIndexOf(QLatin1Char(' '));
        if (blank > kReadableCharacters - 40)
            readable.truncate(blank);
        cut = true;
    }
    if (cut)
        readable += QStringLiteral("...");
    return readable;
}

LogonAnswer judgeLogonAnswer(const QByteArray &body, const QString &contentType)
{
    if (body.isEmpty())
        return {LogonAnswer::Kind::Empty, {}};
    if (isPage(body, contentType))
        return {LogonAnswer::Kind::Page, {}};
    // A refusal begins with five ASCII letters: the start decides.
    if (isRefusal(QString::fromLatin1(body.left(5))))
        return {LogonAnswer::Kind::Refusal, readableAnswer(body)};
    return {LogonAnswer::Kind::Credential, QString::fromUtf8(body)};
}

ErrorFile judgeErrorFile(const QByteArray &bytes)
{
    using Kind = ErrorFile::Kind;
    if (bytes.trimmed().isEmpty())
        return {Kind::Empty, {}};
    // An archive (it begins "PK") that did not unpack is damaged; so is a
    // text that tells of a cut or garbled transfer.
    if (bytes.startsWith("PK") || bytes.contains("HTTP") || bytes.contains('\xF0'))
        return {Kind::Corrupt, {}};
    if (isRefusal(QString::fromLatin1(bytes.left(5))))
        return {Kind::Refusal, readableAnswer(bytes)};
    if (isPage(bytes, QString()))
        return {Kind::Page, readableAnswer(bytes)};
    return {Kind::Other, readableAnswer(bytes)};
}

ReceiptKind judgeReceipt(const QByteArray &bytes, const QString &bidder)
{
    // The bidder number is a handful of digits: the start decides.
    const QString start = velk::decodeMacRoman(bytes.left(64));
    if (receiptAccepted(start, bidder))
        return ReceiptKind::Accepted;
    if (isRefusal(start))
        return ReceiptKind::Refused;
    return ReceiptKind::Invalid;
}

} // namespace WebBid
