/*
 * Exercises changes to an existing tree, the text search over it and the dump of it as text. Copy,
 * Move and Rename act on an entry of one node by key; the tests check both ends afterwards, since
 * a refused move must leave the source where it was. Find and FindNext leave their hit in public
 * fields of the document, including a pointer to the node, so a change to the tree has to clear
 * that pointer when the node goes away. The dump tests compare the whole text, marks and line ends
 * included.
 */
#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include <functional>

#include "plist/plist.h"
#include "plist/plistdict.h"
#include "plisttestsupport.h"

using velk::plist;
using velk::plistDict;
using velktest::PlistFile;
using velktest::plistText;
using velktest::S;

using PlistEdit = velktest::PlistTest;

TEST_F(PlistEdit, CopyOfADictMakesAnEqualTreeOfItsOwn)
{
    plistDict &a = root.child(S("a"));
    a.SetString(S("s"), S("text"));
    a.SetDate(S("when"), velk::Date(2008, 3, 7, 9, 5, 3));
    a.SetData(S("blob"), S("AQID"));
    ASSERT_TRUE(a.AddArray(S("list")));
    a.child(S("list")).AppendInteger(4);
    a.child(S("list")).AppendDict();
    a.child(S("list")).index(1)->SetBoolean(S("flag"), true);
    // The node a is used again below by reference, so adding a sibling to the root must not move
    // or replace nodes that already exist.
    plistDict &dest = root.child(S("dest"));

    root.Copy(S("a"), &dest);
    EXPECT_FALSE(doc.error) << doc.errorMessage.toStdString();
    ASSERT_TRUE(root.Exists(S("a")));
    plistDict *copy = dest.findChild(S("a"));
    ASSERT_NE(copy, nullptr);
    // The copied dict has to be a node of its own under the new parent. Sharing one node between
    // two parents would let a change in one place show in the other.
    EXPECT_NE(copy, &a);
    EXPECT_EQ(copy->parent(), &dest);
    EXPECT_EQ(copy->types().keys(), a.types().keys());
    EXPECT_EQ(copy->GetString(S("s")), S("text"));
    EXPECT_EQ(copy->GetType(S("blob")), S("data"));
    EXPECT_EQ(copy->GetDate(S("when")), velk::Date(2008, 3, 7, 9, 5, 3));
    plistDict &list = copy->child(S("list"));
    EXPECT_TRUE(list.isArray());
    // The copied array keeps its positions: the integer stays at 0 and the dict at 1.
    EXPECT_EQ(list.GetInteger(S("0")), 4);
    ASSERT_NE(list.index(1), nullptr);
    EXPECT_TRUE(list.index(1)->GetBoolean(S("flag"), false));
    // The copy is independent of the source.
    copy->SetString(S("s"), S("changed"));
    EXPECT_EQ(a.GetString(S("s")), S("text"));
}

TEST_F(PlistEdit, MoveIntoAnArrayAppendsAndRemovesTheSource)
{
    root.SetString(S("s"), S("moved"));
    ASSERT_TRUE(root.AddArray(S("arr")));
    plistDict &arr = root.child(S("arr"));
    arr.AppendString(S("first"));
    // An array has no free choice of keys. The entry goes to the next position, which is 1 after
    // the first string, and the key given here plays no part.
    root.Move(S("s"), &arr, true, S("ignored"));
    EXPECT_FALSE(root.Exists(S("s")));
    EXPECT_EQ(arr.count(), 2);
    EXPECT_EQ(arr.GetString(S("1")), S("moved"));
}

TEST_F(PlistEdit, MovingADictOntoADictOfTheSameKeyMerges)
{
    plistDict &src = root.child(S("src"));
    src.child(S("cfg")).SetString(S("a"), S("new"));
    src.child(S("cfg")).SetString(S("b"), S("only in source"));
    plistDict &dest = root.child(S("dest"));
    dest.child(S("cfg")).SetString(S("a"), S("old"));
    dest.child(S("cfg")).SetString(S("c"), S("only in destination"));

    // On a merge the source wins: a changes from old to new, b is added, and c, which only the
    // destination has, stays.
    src.Move(S("cfg"), &dest);
    EXPECT_FALSE(src.Exists(S("cfg")));
    plistDict &merged = dest.child(S("cfg"));
    EXPECT_EQ(merged.GetString(S("a")), S("new"));
    EXPECT_EQ(merged.GetString(S("b")), S("only in source"));
    EXPECT_EQ(merged.GetString(S("c")), S("only in destination"));

    // An empty dict has no entries to carry over, so the move has to create the node at the
    // destination by itself or the key would be lost.
    src.AddChild(S("empty"));
    src.Move(S("empty"), &dest);
    EXPECT_FALSE(doc.error) << doc.errorMessage.toStdString();
    ASSERT_NE(dest.findChild(S("empty")), nullptr);
    EXPECT_EQ(dest.findChild(S("empty"))->count(), 0);
}

TEST_F(PlistEdit, RefusedMovesKeepTheSource)
{
    root.SetString(S("s"), S("v"));
    root.Move(S("s"), nullptr);
    EXPECT_EQ(doc.errorMessage, S("Destination is nil"));
    // The argument creates the dict d as a side effect, so the destination is valid and only the
    // source is missing.
    root.Move(S("missing"), &root.child(S("d")));
    EXPECT_EQ(doc.errorMessage, S("Source does not exist."));

    // A value of another type in the way: nothing is stored and the source stays.
    plistDict &dest = root.child(S("dest"));
    dest.SetBoolean(S("s"), true);
    root.Move(S("s"), &dest);
    EXPECT_TRUE(doc.error);
    EXPECT_EQ(root.GetString(S("s")), S("v"));
    EXPECT_TRUE(dest.GetBoolean(S("s"), false));

    plistDict &box = root.child(S("box"));
    box.SetString(S("inner"), S("x"));
    // Here the two sides differ in kind: a dict is moved to where a plain string is stored. The
    // source with its inner entry has to survive the refusal.
    dest.SetString(S("box"), S("plain"));
    root.Move(S("box"), &dest);
    EXPECT_TRUE(doc.error);
    ASSERT_NE(root.findChild(S("box")), nullptr);
    EXPECT_EQ(root.findChild(S("box"))->GetString(S("inner")), S("x"));

    // Into itself: refused, nothing lost.
    box.AddChild(S("deeper"));
    // The destination lies inside the node being moved. Carrying this out would cut box off from
    // the root together with its own new parent.
    root.Move(S("box"), &box.child(S("deeper")));
    EXPECT_TRUE(doc.error);
    EXPECT_EQ(box.child(S("deeper")).count(), 0);
    ASSERT_NE(root.findChild(S("box")), nullptr);

    // Onto itself under the same key: kept.
    root.Move(S("s"), &root);
    EXPECT_EQ(root.GetString(S("s")), S("v"));

    // A key that reads as a number is removed as a position: the dict keeps it.
    root.SetString(S("2010"), S("year"));
    // A move stores at the destination first and removes the source afterwards. Only the second
    // step fails here, so the value ends up in both places and the error is the one from the
    // removal.
    root.Move(S("2010"), &dest);
    EXPECT_EQ(doc.errorMessage, S("root is not an array"));
    EXPECT_EQ(root.GetString(S("2010")), S("year"));
    EXPECT_EQ(dest.GetString(S("2010")), S("year"));
}

TEST_F(PlistEdit, RenameGivesTheEntryANewKey)
{
    root.SetInteger(S("a"), 5);
    root.Rename(S("a"), S("b"));
    EXPECT_FALSE(root.Exists(S("a")));
    EXPECT_EQ(root.GetInteger(S("b")), 5);
    EXPECT_EQ(root.GetType(S("b")), S("integer"));

    root.AddChild(S("general"));
    root.child(S("general")).SetString(S("x"), S("y"));
    // Keys are looked up without regard to case, so General already finds the entry itself. A
    // rename that changes nothing but case is therefore refused.
    root.Rename(S("general"), S("General"));
    EXPECT_EQ(doc.errorMessage, S("Key General already exists."));
    EXPECT_EQ(root.child(S("general")).GetString(S("x")), S("y"));

    root.Rename(S("general"), S("settings"));
    EXPECT_FALSE(root.Exists(S("general")));
    EXPECT_EQ(root.child(S("settings")).GetString(S("x")), S("y"));
    // The node carries its own name besides the key in its parent, and the rename has to change
    // both.
    EXPECT_EQ(root.child(S("settings")).name(), S("settings"));

    // A type of no known kind is carried as it is.
    PlistFile odd(plistText({S("\t<key>odd</key>"), S("\t<double>1.25</double>")}));
    odd.root().Rename(S("odd"), S("even"));
    EXPECT_EQ(odd.root().GetType(S("even")), S("double"));
    EXPECT_EQ(odd.root().GetString(S("even")), S("1.25"));
}

TEST(PlistSearch, ReportsEachMatchOnceInWalkOrder)
{
    PlistFile file(plistText({}));
    plist &doc = file.doc();
    plistDict &root = file.root();
    plistDict &a = root.child(S("a"));
    a.SetString(S("x"), S("Boston"));
    // The search text stands in the key here but not in the value. Only values are searched, so
    // this entry is never reported.
    a.SetString(S("Bos key"), S("no match here"));
    // The empty containers lie on the path of the search. Walking over them must not create
    // entries in them, which the counts at the end check.
    root.child(S("empty"));
    ASSERT_TRUE(root.AddArray(S("emptyArray")));
    plistDict &b = root.child(S("b"));
    b.SetString(S("y"), S("Bost"));
    b.SetInteger(S("n"), 1234);

    EXPECT_TRUE(doc.Find(S("BOS")));
    EXPECT_EQ(doc.foundDict, &a);
    EXPECT_EQ(doc.foundKey, S("x"));
    EXPECT_EQ(doc.foundValue, S("Boston"));
    EXPECT_EQ(doc.foundType, S("string"));
    EXPECT_TRUE(doc.FindNext(S("bos")));
    EXPECT_EQ(doc.foundKey, S("y"));
    EXPECT_EQ(doc.foundDict, &b);
    // A FindNext that finds nothing more leaves the last hit in place, while a failing Find,
    // further down, clears it.
    EXPECT_FALSE(doc.FindNext(S("bos")));
    EXPECT_EQ(doc.foundKey, S("y"));

    // The last hit was y, which comes after x in the walk. Finding x now shows that the search has
    // begun again from the front.
    EXPECT_TRUE(doc.FindNext(S("ton")));
    EXPECT_EQ(doc.foundKey, S("x"));
    EXPECT_FALSE(doc.FindNext(S("ton")));

    // Numbers are searched by their text, so 23 is found within 1234.
    EXPECT_TRUE(doc.Find(S("23")));
    EXPECT_EQ(doc.foundType, S("integer"));

    EXPECT_FALSE(doc.Find(S("nowhere")));
    EXPECT_EQ(doc.foundDict, nullptr);
    EXPECT_TRUE(doc.foundKey.isEmpty());
    EXPECT_TRUE(doc.foundValue.isEmpty());
    EXPECT_TRUE(doc.foundType.isEmpty());
    EXPECT_EQ(root.child(S("empty")).count(), 0);
    EXPECT_EQ(root.child(S("emptyArray")).count(), 0);
}

// A hit whose node goes away leaves no pointer to it; the sanitizers would
// report a read of the freed node.
TEST(PlistSearch, AHitLeavesNoPointerToARemovedNode)
{
    const struct
    {
        std::function<void(plist &, plistDict &)> change;
        bool stillThere; // a copy of the hit lives on elsewhere
    } cases[] = {
        {[](plist &, plistDict &root) { root.Remove(S("outer")); }, false},
        {[](plist &, plistDict &root) { root.child(S("outer")).Remove(S("inner")); }, false},
        {[](plist &, plistDict &root) { root.Move(S("outer"), &root.child(S("elsewhere"))); },
         true},
        {[](plist &, plistDict &root) { root.Rename(S("outer"), S("renamed")); }, true},
        {[](plist &doc, plistDict &) { doc.Load(doc.savePath(), doc.savePath()); }, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        PlistFile file(plistText({}));
        plist &doc = file.doc();
        plistDict &root = file.root();
        // The entry is set in memory only and never saved. The case that loads the document again
        // from its file therefore ends with an empty tree and nothing to find.
        root.child(S("outer")).child(S("inner")).SetString(S("city"), S("Boston"));
        ASSERT_TRUE(doc.Find(S("bos")));
        ASSERT_NE(doc.foundDict, nullptr);
        cases[i].change(doc, doc.root());
        // The pointer is cleared by the change itself. Moving and renaming clear it as well,
        // although the content lives on, since it may do so in another node.
        EXPECT_EQ(doc.foundDict, nullptr);
        EXPECT_EQ(doc.Find(S("bos")), cases[i].stillThere);
        if (doc.foundDict) {
            // Reading through the new pointer makes the sanitizers check that the node found is a
            // live one.
            EXPECT_EQ(doc.foundDict->GetString(S("city")), S("Boston"));
        }
    }
}

TEST(PlistDump, TheSavedLayoutWithSearchMarksAndCarriageReturns)
{
    QTemporaryDir dir;
    plist fresh(dir.filePath(S("missing.plist")));
    QStringList lines = plist::standardHeaders();
    lines << S("</dict>") << S("</plist>");
    // The dump ends its lines with carriage returns where the saved file has newlines.
    EXPECT_EQ(fresh.DumpText(), lines.join(u'\r') + u'\r');

    // Entries that come from the file are marked nosearch in the dump and those added by code are
    // marked search, so both kinds are needed.
    PlistFile file(plistText({S("\t<key>read</key>"), S("\t<string>from file</string>"),
                              S("\t<key>readDict</key>"), S("\t<dict/>")}));
    plistDict &root = file.root();
    root.SetString(S("a<b"), S("x<y>&z"));
    root.SetBoolean(S("t"), true);
    root.child(S("e"));
    root.child(S("n")).SetInteger(S("i"), 3);
    ASSERT_TRUE(root.AddArray(S("arr")));
    root.child(S("arr")).AppendString(S("el"));
    // The argument is the depth to start at: with 1, the entries of this node are indented by one
    // tab and those of a nested dict by two.
    const QString dump = root.DumpText(1);
    // The key a<b appears raw while the value beside it is escaped. The array element has no mark,
    // because a mark follows a key and elements have none.
    EXPECT_EQ(dump,
              S("\t<key>read</key>\r\t<nosearch/>\r\t<string>from file</string>\r"
                "\t<key>readDict</key>\r\t<nosearch/>\r\t<dict/>\r"
                "\t<key>a<b</key>\r\t<search/>\r\t<string>x&lt;y&gt;&amp;z</string>\r"
                "\t<key>t</key>\r\t<search/>\r\t<true/>\r"
                "\t<key>e</key>\r\t<search/>\r\t<dict/>\r"
                "\t<key>n</key>\r\t<search/>\r\t<dict>\r"
                "\t\t<key>i</key>\r\t\t<search/>\r\t\t<integer>3</integer>\r\t</dict>\r"
                "\t<key>arr</key>\r\t<search/>\r\t<array>\r\t\t<string>el</string>\r\t</array>\r"));
    EXPECT_TRUE(root.child(S("arr")).DumpText(0).startsWith(S("<string>el</string>\r")));
    // The whole document dump is the saved file with the marks added.
    const QString whole = file.doc().DumpText();
    EXPECT_TRUE(whole.startsWith(file.doc().headers().join(u'\r') + u'\r' + dump));
    EXPECT_TRUE(whole.endsWith(S("</dict>\r</plist>\r")));
}
