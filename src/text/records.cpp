#include "records.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <optional>

#include <QSysInfo>

#include "disk/files.h"

namespace velk {

namespace {

bool isAscii(QByteArrayView bytes)
{
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The character of every Mac Roman byte, asked of iconv once, byte by byte:
// the encoding has one character per byte and no state, so a text decodes
// byte by byte as it would whole. A byte iconv refuses is skipped, and
// without iconv's table the bytes read as Latin-1, so that they stay
// readable.
class MacRomanTable
{
public:
    static constexpr char16_t kRefused = 0xFFFF; // a non-character: no table gives it

    static const MacRomanTable &instance()
    {
        static const MacRomanTable table;
        return table;
    }

    char16_t unit(char byte) const { return m_units[static_cast<unsigned char>(byte)]; }

private:
    MacRomanTable()
    {
        for (int b = 0; b < 256; ++b)
            m_units[static_cast<size_t>(b)] = static_cast<char16_t>(b);
        iconv_t cd = iconv_open(
            QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE", "MACINTOSH");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return;
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            char16_t out[2] = {};
            char *inPtr = &in;
            size_t inLeft = 1;
            char *outPtr = reinterpret_cast<char *>(out);
            size_t outLeft = sizeof(out);
            const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            const bool one =
                r != static_cast<size_t>(-1) && outLeft == sizeof(out) - sizeof(char16_t);
            m_units[static_cast<size_t>(b)] = one ? out[0] : kRefused;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        iconv_close(cd);
    }

    std::array<char16_t, 256> m_units{};
};

} // namespace

QString decodeMacRoman(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    // The lower half of Mac Roman is ASCII, and package files rarely hold
    // anything else: such a file needs no conversion table.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    text.truncate(decodeMacRomanInto(bytes, text.data()));
    return text;
}

qsizetype decodeMacRomanInto(QByteArrayView bytes, QChar *out)
{
    if (isAscii(bytes)) {
        for (qsizetype i = 0; i < bytes.size(); ++i)
            out[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i])));
        return bytes.size();
    }
    const MacRomanTable &table = MacRomanTable::instance();
    qsizetype written = 0;
    for (const char byte : bytes) {
        const char16_t unit = table.unit(byte);
        if (unit != MacRomanTable::kRefused)
            out[written++] = QChar(unit);
    }
    return written;
}

bool isBlankMacRoman(QByteArrayView bytes)
{
    const MacRomanTable &table = MacRomanTable::instance();
    for (const char byte : bytes) {
        const char16_t unit = table.unit(byte);
        if (unit != MacRomanTable::kRefused && !QChar(unit).isSpace())
            return false;
    }
    return true;
}

qsizetype nextLineEnd(QByteArrayView bytes, qsizetype from)
{
    const char *data = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = from;
    if constexpr (std::endian::native == std::endian::little) {
        // A byte of a word is zero after an exclusive or with the line end it
        // equals; the lowest byte the test below marks is the first such
        // byte (marks above a zero byte may be false, never below it).
        constexpr quint64 kOnes = 0x0101010101010101ULL;
        constexpr quint64 kHighs = 0x8080808080808080ULL;
        const auto zeroBytes = [](quint64 w) { return (w - kOnes) & ~w & kHighs; };
        for (; i + 8 <= n; i += 8) {
            quint64 word;
            std::memcpy(&word, data + i, sizeof word);
            const quint64 marks =
                zeroBytes(word ^ (kOnes * '\r')) | zeroBytes(word ^ (kOnes * '\n'));
            if (marks != 0)
                return i + std::countr_zero(marks) / 8;
        }
    }
    for (; i < n; ++i) {
        if (data[i] == '\r' || data[i] == '\n')
            return i;
    }
    return n;
}

QStringList splitRecords(const QString &text)
{
    QStringList records;
    forEachRecord(text, [&records](QStringView record) { records.append(record.toString()); });
    return records;
}

QString readMacRomanText(const QString &path)
{
    return decodeMacRoman(readFileBytes(path));
}

QByteArray readFileBytes(const QString &path)
{
    const std::optional<QByteArray> bytes = readFileWhole(path);
    if (!bytes)
        throw FileError(
            QStringLiteral("Could not read \"%1\": %2").arg(path, diskReason(errno)).toStdString());
    return *bytes;
}

QStringList readRecords(const QString &path)
{
    return splitRecords(readMacRomanText(path));
}

} // namespace velk
