/*
 * Exercises a dictionary that finds keys in any letter case yet lists them by position in the
 * order they first came in, and a list access that checks its index. Failed lookups raise typed
 * errors, except the one given a fallback.
 */
#include <gtest/gtest.h>

#include "support/testsupport.h"
#include "framework/checked.h"
#include "framework/cidict.h"

using velk::CaseInsensitiveDict;

TEST(CaseInsensitiveDict, KeysMatchWithoutCaseAndKeepInsertionOrder)
{
    CaseInsensitiveDict<int> d;
    d.setValue(QStringLiteral("W123"), 1);
    d.setValue(QStringLiteral("a001"), 2);
    d.setValue(QStringLiteral("b002"), 3);
    d.setValue(QStringLiteral("A001"), 20); // replaces in place

    // Four writes leave three entries, because A001 and a001 are one key: its value becomes 20
    // while its place and spelling stay.
    ASSERT_EQ(d.count(), 3);
    EXPECT_TRUE(d.hasKey(QStringLiteral("w123")));
    EXPECT_EQ(d.value(QStringLiteral("a001")), 20);
    EXPECT_EQ(d.keyAt(0), QStringLiteral("W123"));
    EXPECT_EQ(d.keyAt(1), QStringLiteral("a001")); // first spelling kept
    EXPECT_EQ(d.valueAt(2), 3);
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
    // With "two" gone, "three" moves up from index 2 to 1, so index 2 is now out of range.
    ASSERT_EQ(d.count(), 2);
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
    // The access yields a reference, so writing through it changes the list itself.
    velk::checkedAt(list, 0) = 9;
    EXPECT_EQ(list[0], 9);
    try {
        velk::checkedAt(list, 3);
        FAIL() << "no error raised";
    } catch (const velk::OutOfBounds &e) {
        EXPECT_EQ(e.index(), 3);
        EXPECT_EQ(e.size(), 3);
    }
}
