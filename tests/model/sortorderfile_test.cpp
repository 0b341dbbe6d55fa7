/*
 * Pins the byte layout of a saved sort order by encoding contents, comparing the bytes and
 * decoding them back. Data runs from SortOrderContents through encodeSortOrder to a byte array,
 * and through decodeSortOrder to contents again. The layout is big-endian: the order list, the
 * line records, the bid year and the receipt, with a 16-bit bound, the size less one, ahead of
 * either list. Both directions answer with an optional that is empty on failure, so a caller never
 * gets partial results.
 */
#include <gtest/gtest.h>

#include "model/sortorderfile.h"
#include "support/testsupport.h"

using velk::decodeSortOrder;
using velk::encodeSortOrder;
using velk::SortOrderContents;
using velk::SortOrderRecord;

namespace {

// Bars and blanks only group the bytes for the reader; both are taken out before the digits are
// decoded.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace('|', ' ').replace(' ', ""));
}

// Three lines shown in the order 3, 1, 2; line 3 top-locked, line 2
// constraint-marked; year 2010, receipt 0.
SortOrderContents threeLines()
{
    SortOrderContents c;
    // Positions are zero-based, so the display order 3, 1, 2 is stored as 2, 0, 1, while the
    // records below stay in tag order.
    c.order = {2, 0, 1};
    c.records = {{0, QString(), QString()},
                 {1, QString(), QStringLiteral("C")},
                 {2, QStringLiteral("L"), QString()}};
    c.bidYear = 2010;
    c.receiptNumber = 0;
    return c;
}

} // namespace

TEST(SortOrderBytes, WorkedExamplesMatchByteForByte)
{
    // Three entries give the bound 00 02. The second record is the tag 00 00 00 01, then 00 for an
    // empty lock, then 01 43 for a mark of one character, C.
    const QByteArray threeLineBytes = hex("00 02 | 00 02 00 00 00 01 | 00 02 | 00 00 00 00 00 00 |"
                                          "00 00 00 01 00 01 43 | 00 00 00 02 01 4C 00 |"
                                          "00 00 07 DA | 00 00");
    ASSERT_EQ(threeLineBytes.size(), 36);
    EXPECT_EQ(encodeSortOrder(threeLines()), threeLineBytes);
    EXPECT_EQ(decodeSortOrder(threeLineBytes), threeLines());

    // No lines and an empty order: both bounds FF FF, ten bytes in all.
    SortOrderContents empty;
    empty.bidYear = 2010;
    const QByteArray emptyBytes = hex("FF FF | FF FF | 00 00 07 DA | 00 00");
    EXPECT_EQ(encodeSortOrder(empty), emptyBytes);
    const auto read = decodeSortOrder(emptyBytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->order.isEmpty());
    EXPECT_TRUE(read->records.isEmpty());
    EXPECT_EQ(read->bidYear, 2010);
}

TEST(SortOrderBytes, ReceiptKeepsItsLowSixteenBitsWithTheirSign)
{
    // 65536 + 5 is 00 01 00 05 in four bytes, and only 00 05 is kept. 40000 is 9C 40 with the top
    // bit set, so it reads back as -25536.
    struct Case
    {
        qint32 inMemory;
        const char *onDisk;
        qint32 readBack;
    };
    const Case cases[] = {
        {0, "00 00", 0},         {1234, "04 D2", 1234},   {-1, "FF FF", -1},
        {32767, "7F FF", 32767}, {65536 + 5, "00 05", 5}, {40000, "9C 40", 40000 - 65536},
    };
    for (const Case &c : cases) {
        SortOrderContents contents;
        contents.bidYear = 2011;
        contents.receiptNumber = c.inMemory;
        const auto bytes = encodeSortOrder(contents);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->right(2), hex(c.onDisk)) << c.inMemory;
        const auto back = decodeSortOrder(*bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->receiptNumber, c.readBack) << c.inMemory;
        EXPECT_EQ(back->bidYear, 2011);
    }
}

TEST(SortOrderBytes, RoundTripKeepsLongMarksNegativeTagsAndLargeOrders)
{
    SortOrderContents c;
    // Tags start at -5 and grow by 70000, more than 16 bits can hold, so a tag cut to two bytes
    // would not survive. The cycles of 3 and 7 mix records with both marks, one or none.
    for (qint32 i = 0; i < 1500; ++i) {
        c.order.append(1499 - i);
        c.records.append({i * 70000 - 5, i % 3 ? QStringLiteral("B") : QString(),
                          i % 7 ? QString() : QStringLiteral("C")});
    }
    // 255 is the largest value of one unsigned byte, the width a mark's length has in the worked
    // example.
    c.records[4].lock = QString(255, u'x');
    c.records[5].cellTag = -2;
    c.bidYear = -1;
    c.receiptNumber = 77;
    const auto bytes = encodeSortOrder(c);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(decodeSortOrder(*bytes), c);
}

TEST(SortOrderBytes, WhatSixteenBitsCannotHoldIsNotWritten)
{
    SortOrderContents tooManyEntries;
    // The bound is signed: 32769 entries would need the bound 32768, one more than the 32767 that
    // fits.
    tooManyEntries.order.fill(0, 32769);
    EXPECT_FALSE(encodeSortOrder(tooManyEntries).has_value());

    SortOrderContents entryTooLarge;
    entryTooLarge.order = {0, 40000};
    EXPECT_FALSE(encodeSortOrder(entryTooLarge).has_value());

    SortOrderContents tooManyRecords;
    tooManyRecords.records.resize(32769);
    EXPECT_FALSE(encodeSortOrder(tooManyRecords).has_value());

    SortOrderContents largest;
    // The upper edge that still fits: 32768 items give the bound 7F FF, and an entry may itself be
    // 32767. Entries need not be distinct.
    largest.order.fill(32767, 32768);
    largest.records.resize(32768);
    const auto bytes = encodeSortOrder(largest);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(decodeSortOrder(*bytes), largest);
}

TEST(SortOrderBytes, DamagedFilesAreRejectedWhole)
{
    const QByteArray good = *encodeSortOrder(threeLines());
    // Every cut of a good file ends early somewhere.
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_FALSE(decodeSortOrder(good.left(n)).has_value()) << "cut at " << n;
    // Bytes beyond the receipt mean the counts do not describe the file.
    EXPECT_FALSE(decodeSortOrder(good + '\0').has_value());

    // In the fourth row the lock takes the five bytes 4C 00 00 07 DA and the next 00 is an empty
    // mark, which leaves one byte for a four-byte year. In the last row the year and receipt are
    // consumed as the second record, so nothing remains for the year.
    const char *damaged[] = {
        "FF FE | FF FF | 00 00 07 DA | 00 00",                   // order bound below -1
        "FF FF | 80 00 | 00 00 07 DA | 00 00",                   // line bound below -1
        "7F FF | FF FF | 00 00 07 DA | 00 00",                   // order bound larger than the file
        "FF FF | 00 00 | 00 00 00 00 05 4C | 00 00 07 DA 00 00", // mark longer than the rest
        "FF FF | 00 01 | 00 00 00 00 00 00 | 00 00 07 DA | 00 00", // one record short
    };
    for (const char *bytes : damaged)
        EXPECT_FALSE(decodeSortOrder(hex(bytes)).has_value()) << bytes;

    // Arbitrary binary never crashes and never reads past the bytes.
    QByteArray noise;
    // The fixed seed and wrapping unsigned arithmetic give the same noise on every run, so a
    // failure can be repeated. The input grows by one byte a round, from 1 to 200 bytes.
    quint32 seed = 12345;
    for (int round = 0; round < 200; ++round) {
        seed = seed * 1103515245u + 12345u;
        noise.append(static_cast<char>(seed >> 16));
        (void)decodeSortOrder(noise);
    }
}
