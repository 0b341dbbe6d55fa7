/*
 * Checks how a line object is built from fixed-width records of 80 characters, and the texts it
 * makes from the parsed values. A record holds the number, the type, ten pairing slots of six
 * characters, then credit and block time. Longer lines are passed as several records joined
 * without separators, so each must keep its full width.
 */
#include <gtest/gtest.h>

#include "model/lines.h"
#include "packagetext.h"
#include "support/testsupport.h"

using velktest::lineRecords;
using velktest::LineSpec;

TEST(LineRecord, FieldsAndPairingEntries)
{
    // Credit 080:30, block 07:45; day " 5" reads 5, "5 " reads 50 (and so a
    // slot), "  " is an empty slot and is skipped.
    QString record = QStringLiteral("    12H   AAAA03BBBB  CCCC 5DDDD5 EEEE17") +
                     QString(30, u' ') + QStringLiteral(" 080300745");
    // Fields are found by position, so a miscounted blank would move credit and block time.
    ASSERT_EQ(record.size(), 80);
    const Lines line(record);
    EXPECT_EQ(line.lineNumber(), 12);
    EXPECT_EQ(line.lineType(), QStringLiteral("H"));
    EXPECT_DOUBLE_EQ(line.myPay, 80.5);
    EXPECT_EQ(line.timeInMinutes(), 465);
    EXPECT_EQ(line.timeInHrsAndMins(), QStringLiteral("7:45"));
    // BBBB is missing from both lists, which keeps names and days paired by index.
    EXPECT_EQ(line.myPairings, (QStringList{QStringLiteral("AAAA"), QStringLiteral("CCCC"),
                                            QStringLiteral("DDDD"), QStringLiteral("EEEE")}));
    EXPECT_EQ(line.myPairDays, (QList<qint32>{3, 5, 50, 17}));
    EXPECT_EQ(line.pairCount(), 4);
    // The accessors without an index give the first entry only.
    EXPECT_EQ(line.pairings(), QStringLiteral("AAAA"));
    EXPECT_EQ(line.pairDays(), 3);
}

// Ten of the thirteen pairings fit in the first record and three go into the second; credit and
// block time still read as on a single record.
TEST(LineRecord, ContinuationRecordsAddPairingsOnly)
{
    LineSpec spec;
    spec.number = 7;
    spec.credit = QStringLiteral("08030");
    spec.block = QStringLiteral("0745");
    for (int i = 0; i < 13; ++i)
        spec.pairings.append({QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), i + 1});
    const QStringList records = lineRecords(spec);
    ASSERT_EQ(records.size(), 2);
    const Lines line(records.join(QString()));
    ASSERT_EQ(line.pairCount(), 13);
    EXPECT_EQ(line.myPairings.last(), QStringLiteral("P012"));
    EXPECT_EQ(line.myPairDays.last(), 13);
    EXPECT_DOUBLE_EQ(line.myPay, 80.5);
    EXPECT_EQ(line.myFlightMinutes, 465);

    // An incomplete last record contributes no pairings.
    const Lines cut(records[0] + records[1].left(79));
    EXPECT_EQ(cut.pairCount(), 10);
}

// Pay is in decimal hours, so 080:30 prints as 80.50. A zero hour is left out of both forms: half
// an hour gives .50 and :30.
TEST(LineRecord, TextForms)
{
    LineSpec spec;
    spec.number = 12;
    spec.credit = QStringLiteral("08030");
    spec.block = QStringLiteral("0745");
    spec.pairings = {{QStringLiteral("A123"), 3}, {QStringLiteral("B456"), 17}};
    const Lines line(lineRecords(spec).join(QString()));
    EXPECT_EQ(line.operator_convert(), QStringLiteral("12 H A123 3 B456 17 80.50 7:45"));

    struct Case
    {
        const char *credit;
        const char *block;
        const char *text;
        const char *hours;
    };
    const Case cases[] = {
        {"00030", "0030", "12 H A123 3 B456 17 .50 :30", ":30"},
        {"00000", "1000", "12 H A123 3 B456 17 .00 10:00", "10:00"},
    };
    for (const Case &c : cases) {
        spec.credit = QString::fromLatin1(c.credit);
        spec.block = QString::fromLatin1(c.block);
        const Lines l(lineRecords(spec).join(QString()));
        EXPECT_EQ(l.operator_convert(), QString::fromLatin1(c.text));
        EXPECT_EQ(l.timeInHrsAndMins(), QString::fromLatin1(c.hours));
    }

    Lines big(lineRecords(spec).join(QString()));
    // A four-digit block field cannot hold 100 hours, so the minutes are set directly; the text
    // follows the field's current value.
    big.myFlightMinutes = 6000;
    EXPECT_EQ(big.timeInHrsAndMins(), QStringLiteral("100:00"));

    // Only the number is filled in. The blank type still takes its place in the text, hence three
    // spaces after the 3.
    const Lines blank(QStringLiteral("     3 ") + QString(73, u' '));
    EXPECT_EQ(blank.lineType(), QStringLiteral(" "));
    EXPECT_EQ(blank.pairings(), QString());
    EXPECT_EQ(blank.pairDays(), 0);
    EXPECT_EQ(blank.operator_convert(), QStringLiteral("3   .00 :00"));
}
