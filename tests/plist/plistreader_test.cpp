/*
 * Checks how property list text becomes a tree of plistDict nodes. The tests build a text with
 * plistText, in places cut short, and PlistFile writes it to a temporary folder and loads it. The
 * root node is then examined together with the document's error and errorMessage, since damage is
 * reported there while the entries read so far stay usable. One test leaves the file out and calls
 * Load on a node with a LineSource.
 */
#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include <functional>

#include "plist/linesource.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "plisttestsupport.h"

using velk::plist;
using velk::plistDict;
using velktest::PlistFile;
using velktest::plistText;
using velktest::S;

namespace {

// One row of the table below. The root goes to check by non-const reference because the typed
// getters can add a key that is absent.
struct ReadCase
{
    const char *name;
    QStringList body;
    std::function<void(plistDict &)> check;
};

} // namespace

// Rows that must load without an error, each in a document of its own, so no entry of one row can
// show up in another.
TEST(PlistReader, LinesOfTheAcceptedLayout)
{
    const QList<ReadCase> cases = {
        {"key and string on one line",
         {S("\t<key>a</key><string>text</string>")},
         [](plistDict &r) {
             EXPECT_EQ(r.GetType(S("a")), S("string"));
             EXPECT_EQ(r.GetString(S("a")), S("text"));
         }},
        {"empty string element",
         {S("\t<key>a</key>"), S("\t<string></string>"), S("\t<key>b</key>"),
          S("\t<integer>4</integer>")},
         [](plistDict &r) {
             EXPECT_EQ(r.GetType(S("a")), S("string"));
             // values() gives the stored text without a getter, which could add the key itself.
             // QString() equals an empty text as well as a null one.
             EXPECT_EQ(r.values().value(S("a")), QString());
             EXPECT_EQ(r.GetInteger(S("b")), 4);
         }},
        {"entities are decoded in values and keys",
         {S("\t<key>x&lt;y&amp;z</key>"),
          S("\t<string>&lt;b&gt; &amp; &quot;q&quot; &apos;s&apos; &amp;lt; &copy;</string>")},
         [](plistDict &r) {
             EXPECT_EQ(r.types().keys(), QStringList{S("x<y&z")});
             // Decoding is done once: "&amp;lt;" becomes "&lt;" and is not decoded again. "&copy;"
             // is not among the entities XML predefines and stays as written.
             EXPECT_EQ(r.GetString(S("x<y&z")), S("<b> & \"q\" 's' &lt; &copy;"));
         }},
        {"booleans in any letter case",
         {S("\t<key>t</key>"), S("\t<TRUE/>"), S("\t<key>f</key>"), S("\t<false/>")},
         [](plistDict &r) {
             EXPECT_EQ(r.GetType(S("t")), S("boolean"));
             // The stored text is lower case whatever the element looked like, so <TRUE/> gives
             // "true".
             EXPECT_EQ(r.values().value(S("t")), S("true"));
             EXPECT_EQ(r.values().value(S("f")), S("false"));
         }},
        {"data over several lines is joined",
         {S("\t<key>d</key>"), S("\t<data>"), S("\tAAEC"), S("\tAwQF"), S("\t</data>"),
          S("\t<key>n</key>"), S("\t<string>x</string>")},
         [](plistDict &r) {
             EXPECT_EQ(r.GetType(S("d")), S("data"));
             // The tabs and line breaks around "AAEC" and "AwQF" are dropped in joining.
             EXPECT_EQ(r.GetData(S("d")), S("AAECAwQF"));
             EXPECT_EQ(r.GetString(S("n")), S("x"));
         }},
        {"a string over two lines ends with a carriage return",
         {S("\t<key>a</key>"), S("\t<string>first"), S("second</string>"), S("\t<key>b</key>"),
          S("\t<string>first"), S("\t\tsecond"), S("</string>")},
         [](plistDict &r) {
             // Both lines of the value get a carriage return, the last one included. In b the tabs
             // before "second" are dropped, and the closing tag on a line of its own adds no
             // further line.
             EXPECT_EQ(r.GetString(S("a")), S("first\rsecond\r"));
             EXPECT_EQ(r.GetString(S("b")), S("first\rsecond\r"));
         }},
        {"an empty dict inside a dict, then more entries",
         {S("\t<key>e</key>"), S("\t<dict/>"), S("\t<key>after</key>"),
          S("\t<string>yes</string>")},
         [](plistDict &r) {
             EXPECT_EQ(r.GetType(S("e")), S("dict"));
             // findChild answers nullptr for an absent key, where child would create a dict. The
             // assertion ends the check before the pointer is used.
             ASSERT_NE(r.findChild(S("e")), nullptr);
             EXPECT_EQ(r.findChild(S("e"))->count(), 0);
             EXPECT_EQ(r.findChild(S("e"))->parent(), &r);
             EXPECT_EQ(r.GetString(S("after")), S("yes"));
         }},
        {"an empty array",
         {S("\t<key>e</key>"), S("\t<array/>"), S("\t<key>after</key>"), S("\t<true/>")},
         [](plistDict &r) {
             ASSERT_NE(r.findChild(S("e")), nullptr);
             EXPECT_TRUE(r.findChild(S("e"))->isArray());
             // The default is false, so true can come only from the element after the array.
             EXPECT_TRUE(r.GetBoolean(S("after"), false));
         }},
        {"array elements are keyed by position, a dict among them",
         {S("\t<key>list</key>"), S("\t<array>"), S("\t\t<string>a</string>"), S("\t\t<dict>"),
          S("\t\t\t<key>k</key>"), S("\t\t\t<string>v</string>"), S("\t\t</dict>"),
          S("\t\t<string>c</string>"), S("\t</array>"), S("\t<key>after</key>"),
          S("\t<string>z</string>")},
         [](plistDict &r) {
             plistDict &list = r.child(S("list"));
             EXPECT_TRUE(list.isArray());
             EXPECT_EQ(list.types().keys(), (QStringList{S("0"), S("1"), S("2")}));
             EXPECT_EQ(list.GetString(S("0")), S("a"));
             ASSERT_NE(list.index(1), nullptr);
             EXPECT_EQ(list.index(1)->GetString(S("k")), S("v"));
             // A dict in an array takes its position as its name.
             EXPECT_EQ(list.index(1)->name(), S("1"));
             EXPECT_EQ(list.GetString(S("2")), S("c"));
             EXPECT_EQ(r.GetString(S("after")), S("z"));
         }},
        {"a blank line in an array uses up a position",
         {S("\t<key>list</key>"), S("\t<array>"), S("\t\t<string>a</string>"), S(""),
          S("\t\t<string>c</string>"), S("\t</array>")},
         [](plistDict &r) {
             // Positions follow the lines read: "a" is 0, the blank line takes 1, and "c" becomes
             // 2.
             EXPECT_EQ(r.child(S("list")).types().keys(), (QStringList{S("0"), S("2")}));
         }},
        {"comments and self-closing scalars do not swallow the next entries",
         {S("\t<!-- a comment -->"), S("\t<key>s</key>"), S("\t<string/>"), S("\t<key>n</key>"),
          S("\t<integer>3</integer>")},
         [](plistDict &r) {
             // The keys come back in file order, "s" before "n", so this checks the order and that
             // the comment added no entry.
             EXPECT_EQ(r.types().keys(), (QStringList{S("s"), S("n")}));
             EXPECT_EQ(r.GetString(S("s")), QString());
             EXPECT_EQ(r.GetInteger(S("n")), 3);
         }},
        {"a key read twice keeps one entry",
         {S("\t<key>k</key>"), S("\t<dict>"), S("\t\t<key>x</key><string>1</string>"),
          S("\t</dict>"), S("\t<key>K</key>"), S("\t<string>plain</string>")},
         [](plistDict &r) {
             // Keys match without regard to case: "K" finds the entry "k", and its string replaces
             // the dict together with the child node.
             EXPECT_EQ(r.count(), 1);
             EXPECT_EQ(r.findChild(S("k")), nullptr);
             EXPECT_EQ(r.GetString(S("k")), S("plain"));
         }},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        PlistFile file(plistText(c.body));
        EXPECT_FALSE(file.doc().error) << file.doc().errorMessage.toStdString();
        // An assertion that fails inside check returns from that lambda alone, so the rows after
        // it still run.
        c.check(file.root());
    }
}

// The text stops inside a string, in a dict that is itself still open.
TEST(PlistReader, AFileEndingEarlyKeepsWhatWasReadAndCountsAsDamaged)
{
    QByteArray text =
        plistText({S("\t<key>a</key>"), S("\t<string>kept</string>"), S("\t<key>nest</key>"),
                   S("\t<dict>"), S("\t\t<key>in</key>"), S("\t\t<integer>9</integer>"),
                   S("\t\t<key>open</key>"), S("\t\t<string>never closed")});
    // "never closed" has 12 characters, so the text ends right after it, without the line end and
    // the closing tags that plistText added.
    text.truncate(text.indexOf("never closed") + 12);
    PlistFile file(text);
    EXPECT_TRUE(file.doc().error);
    EXPECT_EQ(file.doc().errorMessage, S("the file ends before its settings are closed"));
    EXPECT_EQ(file.root().GetString(S("a")), S("kept"));
    EXPECT_EQ(file.root().child(S("nest")).GetInteger(S("in")), 9);
    // The unfinished value keeps its type and has no text.
    EXPECT_EQ(file.root().child(S("nest")).GetType(S("open")), S("string"));
    // Types and values are looked up separately, so a key can have a type and no value. GetString
    // is avoided here, as getters may add what they do not find.
    EXPECT_FALSE(file.root().child(S("nest")).values().hasKey(S("open")));
    // Saving comes first, so that the conversion is tried on what was written from the tree and
    // not on the truncated input.
    file.doc().Save();
    EXPECT_TRUE(plist::xmlToBinary(velktest::readFile(file.path())).has_value());
}

// A settings file cut off part-way loses what followed the cut: wherever
// the cut falls, the document does not pass for whole.
TEST(PlistReader, AFileCutOffAnywhereCountsAsDamaged)
{
    const QByteArray whole = plistText({
        S("\t<key>a</key>"),
        S("\t<string>kept</string>"),
        S("\t<key>list</key>"),
        S("\t<array>"),
        S("\t\t<dict>"),
        S("\t\t\t<key>in</key>"),
        S("\t\t\t<integer>9</integer>"),
        S("\t\t</dict>"),
        S("\t\t<string>two"),
        S("lines</string>"),
        S("\t</array>"),
        S("\t<key>z</key>"),
        S("\t<true/>"),
    });
    // The uncut text has to load cleanly, or the errors expected below would prove nothing about
    // the cuts.
    PlistFile intact(whole);
    EXPECT_FALSE(intact.doc().error) << intact.doc().errorMessage.toStdString();
    EXPECT_TRUE(intact.root().GetBoolean(S("z"), false));

    // Each cut ends the file just before the text named.
    const char *const cuts[] = {
        "\t\t\t<key>in",     // inside a dictionary in a list
        "\t\t</dict>",       // before that dictionary closes
        "lines</string>",    // inside a value over two lines
        "\t</array>",        // before the list closes
        "\t<key>z",          // between two entries of the top dictionary
        "</dict>\n</plist>", // before the top dictionary closes
        "</plist>",          // before the property list itself closes
    };
    for (const char *cut : cuts) {
        // lastIndexOf gives -1 for a text that is not found. The assertion then ends the test
        // instead of cutting at a meaningless place.
        const qsizetype at = whole.lastIndexOf(cut);
        ASSERT_GT(at, 0) << cut;
        PlistFile file(whole.left(at));
        EXPECT_TRUE(file.doc().error) << cut;
        EXPECT_EQ(file.doc().errorMessage, S("the file ends before its settings are closed"))
            << cut;
        // The entry "a" is closed ahead of all the cuts, so it must survive every one of them.
        EXPECT_EQ(file.root().GetString(S("a")), S("kept")) << cut;
    }
}

// With false as its last argument, Load sets the name, the array flag and the parent, and takes no
// line from the source although a complete entry is waiting there.
TEST(PlistReader, ANodePlacedWithoutReadingStaysEmpty)
{
    velk::LineSource lines({S("<key>a</key>"), S("<string>b</string>")});
    plistDict parent;
    plistDict node;
    node.Load(&lines, S("name"), true, &parent, nullptr, false);
    EXPECT_EQ(node.count(), 0);
    EXPECT_EQ(node.name(), S("name"));
    EXPECT_TRUE(node.isArray());
    EXPECT_EQ(node.parent(), &parent);
    // -1 stands for an array with no element appended yet; the first append makes it 0.
    EXPECT_EQ(node.indexOf, -1);
    EXPECT_EQ(lines.position(), 0);
}

TEST(PlistReader, NestingDeeperThanTheLimitIsRefused)
{
    // The limit itself must pass and one level more must fail. 100000 levels show that very deep
    // input is refused in the same orderly way.
    for (const int levels : {plistDict::maxDepth, plistDict::maxDepth + 1, 100000}) {
        SCOPED_TRACE(levels);
        QStringList body;
        for (int i = 0; i < levels; ++i)
            body << S("<key>k</key>") << S("<dict>");
        body << S("<key>leaf</key>") << S("<string>x</string>");
        for (int i = 0; i < levels; ++i)
            body << S("</dict>");
        PlistFile file(plistText(body));
        int depth = 0;
        const plistDict *node = &file.root();
        // The walk relies on findChild giving nullptr at the innermost dict. The root is not
        // counted, so 64 nested dicts give a depth of 64.
        while (const plistDict *next = node->findChild(S("k"))) {
            node = next;
            ++depth;
        }
        if (levels <= plistDict::maxDepth) {
            EXPECT_FALSE(file.doc().error);
            EXPECT_EQ(depth, levels);
            EXPECT_EQ(node->values().lookup(S("leaf")), S("x"));
        } else {
            EXPECT_TRUE(file.doc().error);
            EXPECT_TRUE(file.doc().errorMessage.contains(S("deeper than 64")));
            // With 65 levels as with 100000, the outermost 64 are kept and the rest is dropped.
            EXPECT_EQ(depth, plistDict::maxDepth);
            // What was kept is written as a valid document.
            file.doc().Save();
            EXPECT_TRUE(plist::xmlToBinary(velktest::readFile(file.path())).has_value());
        }
    }
}
