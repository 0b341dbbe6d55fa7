/*
 * Covers single nodes in memory: how entries are created, read, walked and removed, and which
 * errors the operations leave in the document. Apart from a few checks on other nodes, each test
 * works on a root that starts empty and looks at the error and its message after a call. Several
 * behaviours build on each other: reading or asking for a missing key creates it, keys are matched
 * without regard to case, and array elements are stored under their positions as keys. That is why
 * a removal from an array has to renumber what follows.
 */
#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include "plist/plist.h"
#include "plist/plistdict.h"
#include "plisttestsupport.h"
#include "widgets/messages.h"

using velk::plist;
using velk::plistDict;
using velktest::PlistFile;
using velktest::plistText;
using velktest::S;

using PlistNodes = velktest::PlistTest;

TEST_F(PlistNodes, AddChildMakesADictOnceAndThenRefusesQuietly)
{
    root.AddChild(S("general"));
    EXPECT_FALSE(doc.error);
    plistDict &general = root.child(S("general"));
    EXPECT_EQ(general.name(), S("general"));
    EXPECT_EQ(general.parent(), &root);
    EXPECT_EQ(general.document(), &doc);
    EXPECT_FALSE(general.isArray());
    EXPECT_EQ(root.GetType(S("general")), S("dict"));
    general.SetString(S("FirstNameField"), S("Ann"));

    // The other spelling names the same entry, so nothing is added. The message quotes the key as
    // it was passed, while the node keeps its first spelling.
    root.AddChild(S("GENERAL"));
    EXPECT_TRUE(doc.error);
    EXPECT_EQ(doc.errorMessage, S("Child exists: GENERAL already exists"));
    EXPECT_EQ(&root.child(S("general")), &general);
    EXPECT_EQ(&root.child(S("General")), &general);
    EXPECT_EQ(general.GetString(S("firstnamefield")), S("Ann"));
    EXPECT_EQ(root.count(), 1);

    root.SetString(S("word"), S("kept"));
    // A plain value blocks the key just as a dict does; it is neither replaced nor converted.
    root.AddChild(S("word"));
    EXPECT_EQ(doc.errorMessage, S("Child exists: word already exists"));
    EXPECT_EQ(root.GetString(S("word")), S("kept"));
}

TEST_F(PlistNodes, ChildOnAScalarAnswersADetachedEmptyNode)
{
    root.SetString(S("word"), S("kept"));
    // child() returns a reference and so has to answer something even when the key holds a plain
    // value. It hands out an empty node without a parent, and what is written there never reaches
    // the tree.
    plistDict &detached = root.child(S("word"));
    EXPECT_TRUE(doc.error);
    EXPECT_EQ(detached.count(), 0);
    EXPECT_EQ(detached.parent(), nullptr);
    detached.SetString(S("x"), S("y"));
    EXPECT_EQ(root.count(), 1);
    EXPECT_EQ(root.GetString(S("word")), S("kept"));
    // A string list read from such a key ends and is empty.
    QStringList list{S("old")};
    root.GetList(S("word"), list, 0);
    EXPECT_TRUE(list.isEmpty());
    // Asking again hands out the one detached node, empty again.
    for (int i = 0; i < 3; ++i) {
        plistDict &again = root.child(i % 2 ? S("WORD") : S("word"));
        EXPECT_EQ(&again, &detached);
        EXPECT_EQ(again.count(), 0);
        // Filling the node again, with a nested dict this time, gives the next round something to
        // clear.
        again.child(S("nested")).SetString(S("x"), S("y"));
    }
}

TEST_F(PlistNodes, GetValueCreatesMissingKeysAndRefusesChildren)
{
    // Reading a missing key stores the default as a string entry, so the count goes from 0 to 1.
    EXPECT_EQ(root.GetValue(S("missing"), S("dflt")), S("dflt"));
    EXPECT_EQ(root.GetType(S("missing")), S("string"));
    EXPECT_EQ(root.count(), 1);
    root.SetString(S("lastBidFileOpened"), S("CDATL3.737"));
    EXPECT_TRUE(root.Exists(S("LASTBIDFILEOPENED")));
    EXPECT_EQ(root.GetValue(S("LASTBIDFILEOPENED")), S("CDATL3.737"));
    EXPECT_FALSE(doc.error);

    root.AddChild(S("d"));
    // The key is there, but it holds a dict. GetValue answers for plain values only and reports
    // such a key as not existing.
    EXPECT_EQ(root.GetValue(S("d")), QString());
    EXPECT_TRUE(doc.error);
    EXPECT_EQ(doc.errorMessage, S("Key d does not exist"));
}

TEST_F(PlistNodes, CheckArrayAndIndex)
{
    EXPECT_FALSE(root.CheckArray());
    EXPECT_EQ(doc.errorMessage, S("root is not an array"));
    ASSERT_TRUE(root.AddArray(S("a")));
    plistDict &a = root.child(S("a"));
    EXPECT_TRUE(a.CheckArray());
    // The successful call also clears the error left by the failed check on the root.
    EXPECT_FALSE(doc.error);
    a.AppendString(S("zero"));
    a.AppendDict();
    a.AppendString(S("two"));
    ASSERT_NE(a.index(1), nullptr);
    EXPECT_EQ(a.index(1), &a.child(S("1")));
    // Position 0 holds a string, which is no node, so the answer is null just as for a position
    // past the end.
    EXPECT_EQ(a.index(0), nullptr);
    EXPECT_EQ(a.index(5), nullptr);
}

TEST_F(PlistNodes, TheCursorWalksKeysInOrderAndRunsOnceOverAnEmptyNode)
{
    root.SetString(S("a"), S("1"));
    root.SetString(S("b"), S("2"));
    root.SetString(S("c"), S("3"));
    root.MoveFirst();
    EXPECT_EQ(root.CurrentKey(), S("a"));
    root.MoveNext();
    root.MoveNext();
    EXPECT_EQ(root.CurrentKey(), S("c"));
    EXPECT_FALSE(root.eof);
    // Stepping past the last key sets eof and puts the index back to 0, so eof and not the index
    // tells that the walk is over.
    root.MoveNext();
    EXPECT_TRUE(root.eof);
    EXPECT_EQ(root.currentIndex, 0);

    QStringList seen;
    root.MoveFirst();
    while (!root.eof) {
        const QString key = root.CurrentKey();
        seen << key;
        // The entry is added at the end while the walk is under way, and the walk still reaches it
        // before eof is set.
        if (key == u"a")
            root.SetString(S("d"), S("added in the walk"));
        root.MoveNext();
    }
    EXPECT_EQ(seen, (QStringList{S("a"), S("b"), S("c"), S("d")}));

    plistDict &empty = root.child(S("empty"));
    QStringList walked;
    empty.MoveFirst();
    // An empty node is not at its end after MoveFirst, so the usual loop runs once with an empty
    // key. Code that walks nodes has to expect this.
    EXPECT_FALSE(empty.eof);
    while (!empty.eof) {
        walked << empty.CurrentKey();
        empty.MoveNext();
    }
    EXPECT_EQ(walked, QStringList{QString()});

    empty.MoveLast();
    EXPECT_EQ(empty.CurrentKey(), QString());
}

TEST_F(PlistNodes, CountHoldsValuesAndChildren)
{
    root.SetString(S("a"), S("1"));
    root.SetBoolean(S("b"), true);
    root.AddChild(S("c"));
    EXPECT_EQ(root.count(), 3);
}

TEST_F(PlistNodes, ErrorsAreShownOnlyInDebugMode)
{
    // Fetching the messages empties the list, so none left by an earlier test are counted here.
    velk::Messages::takeShown();
    root.CheckArray();
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
    doc.debug = true;
    root.CheckArray();
    const auto shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, S("root is not an array"));
    doc.debug = false;

    // A node of no document records nothing and still answers.
    plistDict loose;
    EXPECT_FALSE(loose.CheckArray());
    EXPECT_EQ(loose.GetValue(S("k"), S("v")), S("v"));
}

TEST_F(PlistNodes, AbsolutePathNamesEachNodeFromTheRoot)
{
    plistDict &b = root.child(S("a")).child(S("b"));
    EXPECT_EQ(b.AbsolutePath(), S(":root:a:b"));
    // A second call gives the same text, so building the path leaves nothing behind that would be
    // added again.
    EXPECT_EQ(b.AbsolutePath(), S(":root:a:b"));
    EXPECT_EQ(root.AbsolutePath(), S(":root"));
}

TEST_F(PlistNodes, RemoveByKeyAndByPosition)
{
    ASSERT_TRUE(root.AddArray(S("sortList")));
    root.child(S("sortList")).AppendString(S("x"));
    root.SetString(S("other"), S("o"));
    root.Remove(S("SORTLIST"));
    EXPECT_FALSE(root.Exists(S("sortList")));
    EXPECT_EQ(root.findChild(S("sortList")), nullptr);
    EXPECT_EQ(root.count(), 1);

    ASSERT_TRUE(root.AddArray(S("colors")));
    plistDict &colors = root.child(S("colors"));
    for (const char *c : {"red", "green", "blue", "white"})
        colors.AppendString(S(c));
    // The elements behind the gap move down by one: red stays at 0, blue goes from 2 to 1 and
    // white from 3 to 2.
    colors.Remove(1);
    EXPECT_EQ(colors.types().keys(), (QStringList{S("0"), S("1"), S("2")}));
    EXPECT_EQ(colors.GetString(S("1")), S("blue"));
    EXPECT_EQ(colors.GetString(S("2")), S("white"));
    // A key that reads as a number is taken as a position, so this removes red and leaves blue at
    // 0 and white at 1.
    colors.Remove(S("0"));
    EXPECT_EQ(colors.GetString(S("0")), S("blue"));

    // Two elements are left, so the highest position is 1 and 2 is already out of range.
    colors.Remove(2);
    EXPECT_EQ(doc.errorMessage, S("Subscript out of range"));
    EXPECT_EQ(colors.count(), 2);
    root.Remove(0);
    EXPECT_EQ(doc.errorMessage, S("root is not an array"));
    // The root is a dict, but the text still counts as a position, so the call fails with the same
    // error as the one with a number.
    root.Remove(S("12"));
    EXPECT_EQ(doc.errorMessage, S("root is not an array"));
    EXPECT_EQ(root.count(), 2);

    ASSERT_TRUE(root.AddArray(S("dicts")));
    plistDict &dicts = root.child(S("dicts"));
    for (int i = 0; i < 3; ++i) {
        dicts.AppendDict();
        dicts.child(QString::number(i)).SetInteger(S("n"), i);
    }
    // Child nodes have to move together with their keys: the dict with n = 1 goes to position 0
    // and the one with n = 2 to position 1, and each takes its new position as its name.
    dicts.Remove(0);
    ASSERT_EQ(dicts.count(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(dicts.index(i), nullptr);
        EXPECT_EQ(dicts.index(i)->name(), QString::number(i));
        EXPECT_EQ(dicts.child(QString::number(i)).GetInteger(S("n")), i + 1);
    }
    EXPECT_EQ(dicts.index(2), nullptr);
    doc.Save();
    plist &again = file.reload();
    // The new positions also have to hold in the saved file: the dict that began at 2 is read back
    // at 1, and so is white, which began at 3.
    EXPECT_EQ(again.root().child(S("dicts")).child(S("1")).GetInteger(S("n")), 2);
    EXPECT_EQ(again.root().child(S("colors")).GetString(S("1")), S("white"));
}
