/*
 * Checks the conversions between text and numbers, the cutting of fields by position and the
 * comparison of texts without regard to case. Tables of inputs and expected results cover most of
 * it, with blank, malformed and oversized input among them. Where two functions must agree, such
 * as the copying and the viewing field cutters, or the whole-number reader and the general one,
 * the tests also compare them with each other.
 */
#include <gtest/gtest.h>

#include "support/testsupport.h"
#include "text/textvalue.h"

using velk::format;
using velk::mid;
using velk::val;

TEST(TextValue, NumberAtTheStartOfAText)
{
    // Leading blanks are skipped and reading stops at the first character that can't continue the
    // number, so "12 34" gives 12. An exponent mark without digits is left out: "1e" gives 1. Text
    // with no number at its start gives 0.
    const struct
    {
        const char *text;
        double value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"12abc", 12},
        {"  42", 42},
        {"0630", 630},
        {"-3.5x", -3.5},
        {"+7", 7},
        {".5", 0.5},
        {"1e3", 1000},
        {"1e", 1},
        {"12 34", 12},
        {"-", 0},
        {" 0530", 530},
        {"5.", 5},
        {"\t9", 9},
        {"007", 7},
        {"-12abc", -12},
        {"+0", 0},
        {"0123 ", 123},
        {"123456789012345", 123456789012345.0},
        {"12345678901234567890", 12345678901234567890.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(val(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(TextValue, NumberMasks)
{
    // A 0 in the mask forces a digit, while # shows one only if the number has it: 5 under "0#" is
    // "05", and 0 under "#" is empty. Whole digits beyond the mask are kept, as 1015 under "##"
    // shows. 20.25 is exact in binary, so its "20.3" shows that halves round away from zero.
    const struct
    {
        double value;
        const char *mask;
        const char *text;
    } cases[] = {
        {0, "#", ""},         {7, "#", "7"},          {123, "##", "123"},      {0, "##", ""},
        {5, "0#", "05"},      {12, "0#", "12"},       {0, "00", "00"},         {7, "00", "07"},
        {0.5, "#.00", ".50"}, {0, "#.00", ".00"},     {12.5, "#.00", "12.50"}, {5.5, "#.0", "5.5"},
        {0.04, "#.0", ".0"},  {20.25, "#.0", "20.3"}, {0.5, "0.000", "0.500"}, {-4, "-#", "-4"},
        {4, "-#", "4"},       {2.6, "#", "3"},        {-0.01, "#.0", ".0"},    {1015, "##", "1015"},
        {3, "000", "003"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(format(c.value, QString::fromLatin1(c.mask)), QString::fromLatin1(c.text))
            << c.value << " with " << c.mask;
}

TEST(TextValue, FieldsCutByPositionReadWhatExists)
{
    // Positions count from 1. A length past the end is cut short, and a start outside the text
    // gives an empty field.
    const QString record = QStringLiteral("ABCDEFG");
    EXPECT_EQ(mid(record, 1, 4), QStringLiteral("ABCD"));
    EXPECT_EQ(mid(record, 5, 10), QStringLiteral("EFG"));
    EXPECT_EQ(mid(record, 8, 3), QString());
    // QString's comparison treats null and empty as equal, so these checks don't tell the two
    // apart.
    EXPECT_EQ(mid(record, 0, 3), QString());
    EXPECT_EQ(mid(record, 3), QStringLiteral("CDEFG"));
    EXPECT_EQ(mid(QString(), 1, 4), QString());
}

TEST(TextValue, WholeNumberOfATextStaysInRange)
{
    // The fraction is cut off toward zero, so -12.9 gives -12, and values beyond 32 bits stop at
    // the nearest limit. The lowest value is written as -2147483647 - 1 because 2147483648 doesn't
    // fit an int before the minus applies.
    const struct
    {
        const char *text;
        qint32 value;
    } cases[] = {
        {"0630", 630},
        {"12.9", 12},
        {"-12.9", -12},
        {"", 0},
        {"x", 0},
        {"9e99", 2147483647},
        {"-9e99", -2147483647 - 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(velk::valInt(QString::fromLatin1(c.text)), c.value) << c.text;
    // The low 32 bits of 2^40 are all zero, so a plain narrowing cast would give 0 instead of the
    // limit.
    EXPECT_EQ(velk::toInt32(qint64{1} << 40), 2147483647);
    EXPECT_EQ(velk::toInt32(-(qint64{1} << 40)), -2147483647 - 1);
    EXPECT_EQ(velk::toInt32(-1560), -1560);
}

TEST(TextValue, FieldViewsCutLikeFields)
{
    const QString record = QStringLiteral("ABCDEFG");
    // Starts and lengths run from -1 to 9 for a text of seven characters, which takes in both
    // sides of each bound.
    for (qsizetype start = -1; start <= record.size() + 2; ++start) {
        for (qsizetype length = -1; length <= record.size() + 2; ++length) {
            const QString field = mid(record, start, length);
            const QStringView view = velk::midView(record, start, length);
            EXPECT_EQ(view.toString(), field) << start << ", " << length;
            // Checked separately because equal texts may still differ in being null or empty.
            EXPECT_EQ(view.isNull(), field.isNull()) << start << ", " << length;
            if (!view.isEmpty()) {
                // The view points into the record itself, so it's usable only while the record's
                // characters stay in place. A start of 3 lies two characters in.
                EXPECT_EQ(view.data(), record.constData() + start - 1);
            }
        }
    }
    EXPECT_TRUE(velk::midView(QStringView(), 1, 4).isNull());
}

TEST(TextValue, NumberMasksBeyondTheUsualSizes)
{
    // The sign depends on the rounded result: -0.04 under "0.0" becomes "0.0", while -2.25 under
    // "#.0" becomes "-2.3". It stands before the padding, so -7 under "0#" is "-07". An empty mask
    // still shows the number.
    const struct
    {
        double value;
        const char *mask;
        const char *text;
    } cases[] = {
        // A negative value keeps its sign whether or not the mask has one.
        {-1000, "#", "-1000"},
        {-0.4, "#", ""},
        {-0.4, "00", "00"},
        {-2.25, "#.0", "-2.3"},
        {-0.04, "0.0", "0.0"},
        {-7, "0#", "-07"},
        // Rounding carries into the whole part.
        {99.999, "#.00", "100.00"},
        {9.96, "0#.0", "10.0"},
        // Long masks and numbers.
        {7, "00000", "00007"},
        {123456789, "#.00", "123456789.00"},
        {0.123456, "#.000000", ".123456"},
        {1234567890123.0, "#", "1234567890123"},
        {0, "0.000", "0.000"},
        {0, ".0", ".0"},
        {5, "", "5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(format(c.value, QString::fromLatin1(c.mask)), QString::fromLatin1(c.text))
            << c.value << " with " << c.mask;
    // No text at all is a null text, as a blank field is.
    EXPECT_TRUE(format(0, u"#").isNull());
}

TEST(TextValue, WholeNumbersOfEveryLengthAndSign)
{
    // Nine digits always fit 32 bits, but ten may not: 2147483647 is kept, and 2147483648 stops at
    // the limit.
    const struct
    {
        const char *text;
        qint32 value;
    } cases[] = {
        {"999999999", 999999999},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"  0042", 42},
        {"42  ", 42},
        {"0042x", 42},
        {"1234567890123456", 2147483647},
        {"-0", 0},
        {"\t12", 12},
        {"   ", 0},
        {"4 2", 4},
        {"1.", 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(velk::valInt(QString::fromLatin1(c.text)), c.value) << c.text;
        // Reading a whole number directly must give the same result as reading a double and
        // truncating it.
        EXPECT_EQ(velk::valInt(QString::fromLatin1(c.text)),
                  velk::truncToInt32(val(QString::fromLatin1(c.text))))
            << c.text;
    }
}

TEST(TextValue, SameTextIgnoresCaseOnly)
{
    // U+212A, the Kelvin sign, folds to k, but sharp s doesn't match the two letters ss. The pairs
    // [ and {, and @ and `, differ only by 0x20, as the two cases of an ASCII letter do, so
    // ignoring that bit for every character would wrongly match them.
    const struct
    {
        const char16_t *a;
        const char16_t *b;
        bool same;
    } cases[] = {
        {u"DH", u"dh", true},    {u"DH", u"DHx", false},    {u"", u"", true},
        {u"a", u"b", false},     {u"C", u"c", true},        {u"\u00c4rger", u"\u00e4rger", true},
        {u"\u212a", u"k", true}, {u"\u00df", u"ss", false}, {u"A1", u"a2", false},
        {u"[", u"{", false},     {u"@", u"`", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(velk::sameText(QStringView(c.a), QStringView(c.b)), c.same)
            << QString::fromUtf16(c.a).toStdString() << " / "
            << QString::fromUtf16(c.b).toStdString();
        // The order of the arguments mustn't matter, even when just one side is outside ASCII.
        EXPECT_EQ(velk::sameText(QStringView(c.b), QStringView(c.a)), c.same);
    }
}
