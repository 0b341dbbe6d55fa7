#pragma once

#include <QByteArray>
#include <QString>

// How the web bid service's answers are judged and shown: plain functions
// over the bytes that arrived, with no window and no file.
namespace WebBid {

// At most this much of a server's text goes into a message box.
inline constexpr qsizetype kReadableCharacters = 600;
inline constexpr qsizetype kReadableLines = 12;

// A server's text as a message box may show it: an HTML page is reduced to
// its title and the words of its body, runs of blanks become one, and text
// past kReadableLines lines or kReadableCharacters characters is cut off
// and marked with "...". The bytes are read as Mac Roman.
QString readableAnswer(const QByteArray &bytes);

// The answer to one of the two logon requests.
struct LogonAnswer
{
    enum class Kind {
        Credential, // the text to send on: `text`
        Empty,      // nothing arrived
        Page,       // an HTML page (a proxy's or a server's error page)
        Refusal,    // the service's "ERROR ..." text, readable, in `text`
    };
    Kind kind = Kind::Empty;
    QString text;
};
LogonAnswer judgeLogonAnswer(const QByteArray &body, const QString &contentType);

// What arrived in place of an archive that did not unpack, or of the awards.
struct ErrorFile
{
    enum class Kind {
        Empty,   // nothing arrived
        Corrupt, // a damaged archive, or text holding "HTTP" or the byte 0xF0
        Refusal, // the service's "ERROR ..." text
        Page,    // an HTML page
        Other,   // any other text
    };
    Kind kind = Kind::Empty;
    QString text; // readable, for Refusal, Page and Other
};
ErrorFile judgeErrorFile(const QByteArray &bytes);

// An answer to the bid upload.
enum class ReceiptKind {
    Accepted, // begins with the bidder number
    Refused,  // the service's "ERROR ..." text
    Invalid,  // anything else: empty, a page, another bidder's receipt
};
ReceiptKind judgeReceipt(const QByteArray &bytes, const QString &bidder);

} // namespace WebBid
