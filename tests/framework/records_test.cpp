#include <gtest/gtest.h>

#include <QDir>

#include "framework/records.h"
#include "support/testsupport.h"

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
    for (const auto &c : cases)
        EXPECT_EQ(splitRecords(QString::fromLatin1(c.text)), c.records) << c.text;
}

TEST(Records, PackageFilesAreDecodedFromMacRoman)
{
    // 0x8E is e-acute, 0xA5 a bullet, 0xD5 a right single quote in Mac Roman.
    const QByteArray bytes("Caf\x8E\r\xA5 O\xD5Hare\r", 14);
    EXPECT_EQ(velk::decodeMacRoman(bytes),
              QString::fromUtf8("Caf\u00e9\r\u2022 O\u2019Hare\r"));

    const QString path = QDir::tempPath() + QStringLiteral("/velk-records-test/TRIPS");
    velktest::writeFile(path, bytes);
    EXPECT_EQ(velk::readRecords(path),
              (QStringList{QString::fromUtf8("Caf\u00e9"), QString::fromUtf8("\u2022 O\u2019Hare")}));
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
