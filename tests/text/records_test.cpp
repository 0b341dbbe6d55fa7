#include <gtest/gtest.h>

#include <algorithm>
#include <iconv.h>
#include <vector>

#include <QDir>
#include <QSysInfo>
#include <QTemporaryDir>

#include "support/testsupport.h"
#include "text/records.h"

using velk::splitRecords;

TEST(Records, SplitAtCrLfOrBoth)
{
    const struct
    {
        const char *text;
        QStringList records;
    } cases[] = {
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"", {}},
        {"\n", {""}},
        {"single", {"single"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(splitRecords(QString::fromLatin1(c.text)), c.records) << c.text;
        // The bytes of a file split alike before they are decoded.
        QStringList fromBytes;
        velk::forEachRecord(QByteArrayView(c.text), [&fromBytes](QByteArrayView record) {
            fromBytes.append(QString::fromLatin1(record));
        });
        EXPECT_EQ(fromBytes, c.records) << c.text;
    }
}

TEST(Records, BytesSplitAlikeWhereverTheLineEndsFall)
{
    // Records of every length up to 20 (a line end at each place within
    // eight bytes), joined by each kind of line end, with bytes around them
    // that lie one off a line end.
    const char *ends[] = {"\r", "\n", "\r\n", "\n\r", "\r\r"};
    for (const char *end : ends) {
        QByteArray text;
        for (int length = 0; length <= 20; ++length) {
            QByteArray record(length, 'x');
            for (int i = 0; i < length; ++i)
                record[i] = "\x0b\x0c\x09\x0e\x8d\x8a"
                            "AZ"[i % 8];
            text += record + end;
        }
        text += "last\x0c";
        QStringList fromBytes;
        velk::forEachRecord(QByteArrayView(text), [&fromBytes](QByteArrayView record) {
            fromBytes.append(QString::fromLatin1(record));
        });
        EXPECT_EQ(fromBytes, splitRecords(QString::fromLatin1(text))) << end;
        EXPECT_EQ(fromBytes.last(), QStringLiteral("last\x0c")) << end;
    }
}

TEST(Records, PackageFilesAreDecodedFromMacRoman)
{
    // 0x8E is e-acute, 0xA5 a bullet, 0xD5 a right single quote in Mac Roman.
    const QByteArray bytes("Caf\x8E\r\xA5 O\xD5Hare\r", 14);
    EXPECT_EQ(velk::decodeMacRoman(bytes), QString::fromUtf8("Caf\u00e9\r\u2022 O\u2019Hare\r"));

    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid()) << folder.errorString().toStdString();
    const QString path = folder.filePath(QStringLiteral("TRIPS"));
    velktest::writeFile(path, bytes);
    EXPECT_EQ(velk::readRecords(path), (QStringList{QString::fromUtf8("Caf\u00e9"),
                                                    QString::fromUtf8("\u2022 O\u2019Hare")}));
}

TEST(Records, AMissingFileRaisesAFileErrorNamingIt)
{
    try {
        velk::readRecords(QStringLiteral("/nonexistent/velk/TRIPS"));
        FAIL() << "no error raised";
    } catch (const velk::FileError &e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/velk/TRIPS"), std::string::npos);
    }
}

TEST(Records, PlainAndMacRomanBytesDecodeAlike)
{
    // Every byte is one character, and the ASCII half reads the same whether
    // or not the file holds anything beyond it.
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    const QString decoded = velk::decodeMacRoman(all);
    ASSERT_EQ(decoded.size(), 256);
    const QString ascii = velk::decodeMacRoman(all.left(128));
    EXPECT_EQ(decoded.left(128), ascii);
    EXPECT_EQ(decoded.at(0x8E), QChar(u'\u00e9'));
    for (int i = 128; i < 256; ++i)
        EXPECT_GE(decoded.at(i).unicode(), 0x80) << i;

    // A long file with one accented character.
    QByteArray text = QByteArray("C303 ATL0530\r").repeated(5000);
    const QString plain = velk::decodeMacRoman(text);
    text.append('\x8E');
    EXPECT_EQ(velk::decodeMacRoman(text), plain + QChar(u'\u00e9'));
}

// A file decoded a piece at a time reads as iconv reads it whole.
TEST(Records, PiecesDecodeAsIconvDecodesTheWhole)
{
    QByteArray bytes;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 256; ++i)
            bytes.append(static_cast<char>((i * 37 + round * 11) % 256));
    }
    // iconv over the whole buffer, as an independent decoding; without its
    // table the bytes read as Latin-1.
    QString whole = QString::fromLatin1(bytes);
    iconv_t cd = iconv_open(QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE",
                            "MACINTOSH");
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        std::vector<char16_t> out(static_cast<size_t>(bytes.size()) * 2);
        QByteArray in = bytes;
        char *inPtr = in.data();
        size_t inLeft = static_cast<size_t>(in.size());
        char *outPtr = reinterpret_cast<char *>(out.data());
        size_t outLeft = out.size() * sizeof(char16_t);
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1));
        iconv_close(cd);
        const auto units = static_cast<qsizetype>((out.size() * sizeof(char16_t) - outLeft) / 2);
        whole = QString(reinterpret_cast<const QChar *>(out.data()), units);
    }
    ASSERT_EQ(whole.size(), bytes.size());
    EXPECT_EQ(velk::decodeMacRoman(bytes), whole);

    for (const qsizetype piece : {1, 7, 80, 256}) {
        QString joined;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            const QByteArrayView part =
                QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at));
            std::vector<QChar> out(static_cast<size_t>(part.size()));
            const qsizetype written = velk::decodeMacRomanInto(part, out.data());
            joined += QStringView(out.data(), written);
        }
        EXPECT_EQ(joined, whole) << piece;
    }
}

TEST(Records, BlankRecordsAreThoseOfBlanksAlone)
{
    const struct
    {
        QByteArray bytes;
        bool blank;
    } cases[] = {
        {"", true},
        {"   ", true},
        {"\t \x0b\x0c", true},
        // 0xCA is the no-break space in Mac Roman.
        {"  \xca ", true},
        {" a ", false},
        {"        0", false},
        // 0xA5 is a bullet.
        {"\xa5", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(velk::isBlankMacRoman(c.bytes), c.blank) << c.bytes.toHex().toStdString();
}
