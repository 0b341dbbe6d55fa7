/*
 * Covers turning package files into text records: bytes are decoded from Mac Roman, one character
 * each, the text is cut at line ends, and a missing file raises an error.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "framework/records.h"
#include "support/testsupport.h"

using velk::splitRecords;

TEST(Records, SplitAtCrLfOrBoth)
{
    // CR LF counts as one line end, but LF CR as two, leaving an empty record between. A line end
    // closes a record rather than opening another, so "\n" gives one empty record and "" gives
    // none.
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
    for (const auto &c : cases)
        EXPECT_EQ(splitRecords(QString::fromLatin1(c.text)), c.records) << c.text;
}

TEST(Records, PackageFilesAreDecodedFromMacRoman)
{
    // 0x8E is e-acute, 0xA5 a bullet, 0xD5 a right single quote in Mac Roman.
    const QByteArray bytes("Caf\x8E\r\xA5 O\xD5Hare\r", 14);
    EXPECT_EQ(velk::decodeMacRoman(bytes), QString::fromUtf8("Caf\u00e9\r\u2022 O\u2019Hare\r"));

    const QString path = QDir::tempPath() + QStringLiteral("/velk-records-test/TRIPS");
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
    // The upper half must stay out of the ASCII range, or a decoded byte could pass for a line end
    // or a digit.
    for (int i = 128; i < 256; ++i)
        EXPECT_GE(decoded.at(i).unicode(), 0x80) << i;

    // A long file with one accented character.
    QByteArray text = QByteArray("C303 ATL0530\r").repeated(5000);
    // This is 65,000 bytes of pure ASCII, 13 in each of 5,000 records; one accented byte at the
    // very end must change nothing before it.
    const QString plain = velk::decodeMacRoman(text);
    text.append('\x8E');
    EXPECT_EQ(velk::decodeMacRoman(text), plain + QChar(u'\u00e9'));
}
