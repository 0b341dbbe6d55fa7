/*
 * Checks a dictionary that finds keys without regard to case yet keeps their order and first
 * spelling, and a list access that raises an error for a bad index. The tests look at each
 * dictionary both by key and by position, because a replacement or removal has to leave the two in
 * agreement. Sizes run from empty to 5000 keys, so that both ways of searching, one by one and
 * hashed, are covered.
 */
#include <gtest/gtest.h>

#include "support/testsupport.h"
#include "text/checked.h"
#include "text/cidict.h"

using velk::CaseInsensitiveDict;

TEST(CaseInsensitiveDict, KeysMatchWithoutCaseAndKeepInsertionOrder)
{
    CaseInsensitiveDict<int> d;
    d.setValue(QStringLiteral("W123"), 1);
    d.setValue(QStringLiteral("a001"), 2);
    d.setValue(QStringLiteral("b002"), 3);
    d.setValue(QStringLiteral("A001"), 20); // replaces in place

    ASSERT_EQ(d.count(), 3);
    EXPECT_TRUE(d.hasKey(QStringLiteral("w123")));
    EXPECT_EQ(d.value(QStringLiteral("a001")), 20);
    EXPECT_EQ(d.keyAt(0), QStringLiteral("W123"));
    EXPECT_EQ(d.keyAt(1), QStringLiteral("a001")); // first spelling kept
    EXPECT_EQ(d.valueAt(2), 3);
    // lookup answers the given default for a missing key, where value would raise KeyNotFound.
    EXPECT_EQ(d.lookup(QStringLiteral("none"), -1), -1);
}

TEST(CaseInsensitiveDict, RemovalKeepsOrderAndMissingKeysRaise)
{
    CaseInsensitiveDict<QString> d;
    d.setValue(QStringLiteral("one"), QStringLiteral("1"));
    d.setValue(QStringLiteral("two"), QStringLiteral("2"));
    d.setValue(QStringLiteral("three"), QStringLiteral("3"));
    EXPECT_TRUE(d.remove(QStringLiteral("TWO")));
    EXPECT_FALSE(d.remove(QStringLiteral("two")));
    ASSERT_EQ(d.count(), 2);
    // Removing the middle entry moves "three" from place 2 to 1, and the lookup by key below must
    // follow it there.
    EXPECT_EQ(d.keyAt(1), QStringLiteral("three"));
    EXPECT_EQ(d.value(QStringLiteral("Three")), QStringLiteral("3"));
    EXPECT_THROW(d.value(QStringLiteral("two")), velk::KeyNotFound);
    EXPECT_THROW(d.keyAt(2), velk::OutOfBounds);
    EXPECT_THROW(d.keyAt(-1), velk::OutOfBounds);
}

TEST(CheckedAccess, IndexOutsideAListRaisesATypedError)
{
    QList<int> list{1, 2, 3};
    EXPECT_EQ(velk::checkedAt(list, 2), 3);
    // checkedAt answers a reference, so the assignment changes the list itself.
    velk::checkedAt(list, 0) = 9;
    EXPECT_EQ(list[0], 9);
    try {
        velk::checkedAt(list, 3);
        // Without this the test would pass when nothing is thrown.
        FAIL() << "no error raised";
    } catch (const velk::OutOfBounds &e) {
        EXPECT_EQ(e.index(), 3);
        EXPECT_EQ(e.size(), 3);
    }
}

TEST(CaseInsensitiveDict, FoldingBeyondAscii)
{
    CaseInsensitiveDict<int> d;
    d.setValue(QString::fromUtf8("\u00c9cole"), 1);
    d.setValue(QString::fromUtf8("\u212a9"), 2); // Kelvin sign, which folds to "k"
    d.setValue(QStringLiteral("ATL"), 3);
    EXPECT_EQ(d.value(QString::fromUtf8("\u00e9COLE")), 1);
    EXPECT_EQ(d.value(QStringLiteral("k9")), 2);
    EXPECT_EQ(d.value(QStringLiteral("K9")), 2);
    // Folding evens out case only; the accent still tells the keys apart.
    EXPECT_FALSE(d.hasKey(QStringLiteral("ecole")));
    d.setValue(QStringLiteral("k9"), 20); // replaces the Kelvin key in place
    ASSERT_EQ(d.count(), 3);
    EXPECT_EQ(d.keyAt(1), QString::fromUtf8("\u212a9"));
    EXPECT_EQ(d.valueAt(1), 20);
}

TEST(CaseInsensitiveDict, ManyKeysInAnyCase)
{
    CaseInsensitiveDict<int> d;
    // Padding to four digits makes key and place agree: 7 gives "C0007" at place 7.
    for (int i = 0; i < 5000; ++i)
        d.setValue(QStringLiteral("C%1").arg(i, 4, 10, QChar(u'0')), i);
    ASSERT_EQ(d.count(), 5000);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(d.value(QStringLiteral("c%1").arg(i, 4, 10, QChar(u'0'))), i);
    EXPECT_TRUE(d.remove(QStringLiteral("c0100")));
    // All later entries have moved down by one: "C0101" now stands at 100, and "C4999" at 4998
    // must still be found by its key.
    EXPECT_EQ(d.keyAt(100), QStringLiteral("C0101"));
    EXPECT_EQ(d.value(QStringLiteral("C4999")), 4999);
    EXPECT_FALSE(d.hasKey(QStringLiteral("C0100")));
}

// Small dictionaries compare keys one by one and larger ones hash them:
// lookups, replacements and removals agree at every size on the way up and
// on the way down.
TEST(CaseInsensitiveDict, EverySizeUpAndDown)
{
    CaseInsensitiveDict<int> d;
    const auto key = [](int i) { return QStringLiteral("Key%1").arg(i); };
    for (int n = 1; n <= 20; ++n) {
        // setValue answers whether the key was already there: false for a new one, true for a
        // replacement.
        ASSERT_FALSE(d.setValue(key(n), n)) << n;
        ASSERT_TRUE(d.setValue(key(n).toUpper(), 100 + n)) << n; // replaces, keeps the place
        ASSERT_EQ(d.count(), n);
        // Every earlier key is checked again after each insertion, so entries lost when the way of
        // searching changes would show at that very size. With n at 3, "key1" to "key3" must give
        // 101 to 103, the values set by the upper-case replacements, under their first spelling.
        for (int i = 1; i <= n; ++i) {
            ASSERT_EQ(d.value(key(i).toLower()), 100 + i) << n;
            ASSERT_EQ(d.keyAt(i - 1), key(i));
        }
        ASSERT_FALSE(d.hasKey(key(n + 1)));
    }
    // Removal takes the newest key first, so the remaining ones keep their places while the size
    // passes back through each step to empty.
    for (int n = 20; n >= 1; --n) {
        ASSERT_TRUE(d.remove(key(n).toLower()));
        ASSERT_EQ(d.count(), n - 1);
        ASSERT_FALSE(d.hasKey(key(n)));
        for (int i = 1; i < n; ++i)
            ASSERT_EQ(d.lookup(key(i), -1), 100 + i) << n;
    }
    EXPECT_TRUE(d.isEmpty());
}

// Room given before filling changes nothing a dictionary answers.
TEST(CaseInsensitiveDict, ReservedRoomAnswersAlike)
{
    // The 40 keys outgrow the rooms of 0, 5 and 9, while 300 is never filled, so both growing past
    // the reserve and staying within it are tried.
    for (const qsizetype room : {qsizetype{0}, qsizetype{5}, qsizetype{9}, qsizetype{300}}) {
        SCOPED_TRACE(room);
        CaseInsensitiveDict<int> d;
        d.reserve(room);
        for (int i = 0; i < 40; ++i)
            ASSERT_FALSE(d.setValue(QStringLiteral("k%1").arg(i), i));
        ASSERT_TRUE(d.setValue(QStringLiteral("K7"), 70));
        ASSERT_EQ(d.count(), 40);
        EXPECT_EQ(d.keyAt(7), QStringLiteral("k7"));
        EXPECT_EQ(d.value(QStringLiteral("k7")), 70);
        EXPECT_EQ(d.value(QStringLiteral("K39")), 39);
        EXPECT_FALSE(d.hasKey(QStringLiteral("k40")));
    }
}
