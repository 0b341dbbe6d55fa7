/*
 * Checks how a property list document behaves between memory and disk: what loading accepts, what
 * Save writes, and what stays on disk when either fails. The usual path is to write a list to a
 * temporary folder, open it as a document, change its root node, save, and read the file back with
 * a second document or as raw bytes. Two helpers serve several tests: fillSample builds a tree
 * with many kinds of entry, and expectSameTree compares two trees node by node. Conversions
 * through libplist give a second opinion on whether the written text is a valid property list.
 */
#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "plist/plist.h"
#include "plist/plistdict.h"
#include "plisttestsupport.h"

using velk::plist;
using velk::plistDict;
using velktest::PlistFile;
using velktest::plistText;
using velktest::readFile;
using velktest::S;
using velktest::writeFile;

namespace {

// Two trees hold the same keys in the same order, with the same types, the
// same values and equal children.
void expectSameTree(const plistDict &a, const plistDict &b,
                    const QString &where = QStringLiteral("root"))
{
    // The keys are compared as lists, so their order counts too. The check is fatal because the
    // loop below walks the keys of the first tree and looks each one up in the second. A fatal
    // failure only leaves this call of the helper; the calling test goes on.
    ASSERT_EQ(a.types().keys(), b.types().keys()) << where.toStdString();
    EXPECT_EQ(a.isArray(), b.isArray()) << where.toStdString();
    for (const QString &key : a.types().keys()) {
        const QString type = a.types().value(key);
        EXPECT_EQ(type, b.types().value(key)) << (where + u':' + key).toStdString();
        // Only the two container types have a child node to descend into. Every other type is
        // compared by the value stored under its key, whatever the type is called.
        if (type == u"dict" || type == u"array") {
            const plistDict *ca = a.findChild(key);
            const plistDict *cb = b.findChild(key);
            // Both pointers are dereferenced next, so a missing child has to end the comparison of
            // this node here.
            ASSERT_TRUE(ca && cb) << (where + u':' + key).toStdString();
            // The path grows by one key for each level, so a failure deep in the sample is
            // reported as root:general:inner and not just by its last key.
            expectSameTree(*ca, *cb, where + u':' + key);
        } else {
            EXPECT_EQ(a.values().lookup(key), b.values().lookup(key))
                << (where + u':' + key).toStdString();
        }
    }
}

// Fills a node with one entry of every kind, nested containers included.
void fillSample(plistDict &root)
{
    root.SetString(QStringLiteral("lastBidFileOpened"), QStringLiteral("CDATL3.737"));
    root.SetInteger(QStringLiteral("prefsTabPanel"), 3);
    root.SetInteger(QStringLiteral("negative"), -42);
    // This number and the -0.125 below have exact binary forms, so a difference after a round trip
    // comes from the text form and not from rounding.
    root.SetReal(QStringLiteral("ratio"), 2.5);
    root.SetBoolean(QStringLiteral("disclaimer"), true);
    root.SetBoolean(QStringLiteral("Captain"), false);
    root.SetDate(QStringLiteral("firstOfMonth"), velk::Date(2008, 3, 7, 9, 5, 3));
    // The value has to be valid base64 text, because some tests pass this tree through libplist
    // and compare the text again afterwards.
    root.SetData(QStringLiteral("blob"), QStringLiteral("AAECAwQ="));
    // An entry with an empty value still has a key and a type, and both have to survive a save and
    // a load.
    root.SetString(QStringLiteral("empty"), QString());
    // The key does not exist yet: child() creates the dict and hands out a reference to the node
    // inside the tree, so what is set on it belongs to the root.
    plistDict &general = root.child(QStringLiteral("general"));
    general.SetString(QStringLiteral("FirstNameField"), QStringLiteral("Ann"));
    general.child(QStringLiteral("inner")).SetBoolean(QStringLiteral("deep"), false);
    general.AddChild(QStringLiteral("nothing"));
    // The array has to be made before child() is asked for it, since child() on a missing key
    // would create a dict and the appends below need an array.
    ASSERT_TRUE(root.AddArray(QStringLiteral("columnsDesired")));
    plistDict &columns = root.child(QStringLiteral("columnsDesired"));
    columns.AppendString(QStringLiteral("Line"));
    columns.AppendInteger(7);
    columns.AppendDict();
    // Array elements are reached by their position written as a key. The string took 0 and the
    // integer took 1, so the dict just appended is found under 2.
    columns.child(QStringLiteral("2")).SetString(QStringLiteral("k"), QStringLiteral("v"));
    columns.AppendArray();
    columns.AppendBoolean(true);
    columns.AppendDate(velk::Date(2010, 12, 31, 23, 59, 58));
    columns.AppendData(QStringLiteral("AQID"));
    // This is the eighth element and lands at position 7. The libplist comparison further down
    // removes and appends exactly that position, so new elements must not be put in front of it.
    columns.AppendDouble(-0.125);
    root.AddArray(QStringLiteral("emptyArray"));
}

} // namespace

TEST(PlistDocument, MissingFileGivesANewDocumentThatSavesAsSixLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Velk.plist"));
    // A missing file is reported as an error, yet the document is usable at once: it has the
    // standard headers and an empty root that can be filled and saved.
    plist doc(path);
    EXPECT_TRUE(doc.error);
    EXPECT_EQ(doc.errorMessage,
              QFileInfo(path).absoluteFilePath() + QStringLiteral(" does not exist"));
    EXPECT_EQ(doc.headers(), plist::standardHeaders());
    EXPECT_EQ(doc.root().count(), 0);
    EXPECT_EQ(doc.root().name(), QStringLiteral("root"));
    EXPECT_EQ(doc.root().document(), &doc);

    // The error left by the constructor has to be cleared by a successful save, or a caller could
    // not tell the two apart.
    doc.Save();
    EXPECT_FALSE(doc.error) << doc.errorMessage.toStdString();
    // The standard headers already end with the opening tag of the top dict, so an empty document
    // needs only the two closing lines after them.
    QStringList expected = plist::standardHeaders();
    expected << QStringLiteral("</dict>") << QStringLiteral("</plist>");
    EXPECT_EQ(QString::fromUtf8(readFile(path)), expected.join(u'\n') + u'\n');
    // What the document writes, libplist reads.
    EXPECT_TRUE(plist::xmlToBinary(readFile(path)).has_value());
}

TEST(PlistDocument, SaveThenLoadGivesBackTheSameTree)
{
    PlistFile file(plistText({}));
    fillSample(file.root());
    file.doc().Save();
    ASSERT_FALSE(file.doc().error) << file.doc().errorMessage.toStdString();

    plist again(file.path());
    EXPECT_FALSE(again.error) << again.errorMessage.toStdString();
    expectSameTree(file.root(), again.root());
    // The tree comparison only shows that both sides agree. These two checks pin down which node
    // is the array and which is the dict.
    EXPECT_TRUE(again.root().child(QStringLiteral("columnsDesired")).isArray());
    EXPECT_FALSE(again.root().child(QStringLiteral("general")).isArray());
    // A second save of the read document writes the same bytes.
    const QByteArray first = readFile(file.path());
    // Both documents write to the same path, so the bytes of the first save have to be fetched
    // before this call replaces them.
    again.Save();
    EXPECT_EQ(readFile(file.path()), first);
}

TEST(PlistDocument, MarkupCharactersInKeysAndValuesSurviveASave)
{
    // Texts with closing tags would end an element early if they were written raw. Those that
    // already look escaped must be escaped once more: the ampersand of "&lt; stays" has to be
    // written as an entity itself, or it would read back as "< stays".
    const QStringList texts = {
        QStringLiteral("a & b"),       QStringLiteral("<tag>"),
        QStringLiteral("&lt; stays"),  QStringLiteral("\"quoted\" 'single'"),
        QStringLiteral("x</string>y"), QStringLiteral("&amp;&gt;"),
        QStringLiteral("</dict>"),
    };
    PlistFile file(plistText({}));
    for (const QString &t : texts) {
        // Each text serves as key and as value, since the two are written in different places and
        // both need escaping.
        file.root().SetString(t, t);
        // The first round creates the nested dict and the later rounds get the same one back, so
        // it collects all the texts.
        file.root().child(QStringLiteral("nested")).SetString(t, t);
    }
    file.doc().Save();
    ASSERT_FALSE(file.doc().error);
    // Reading the file again makes the checks below see text that went through both the writer and
    // the reader, not the values still held in memory.
    plist &again = file.reload();
    EXPECT_FALSE(again.error) << again.errorMessage.toStdString();
    for (const QString &t : texts) {
        EXPECT_EQ(again.root().values().lookup(t), t) << t.toStdString();
        EXPECT_EQ(again.root().child(QStringLiteral("nested")).GetString(t), t) << t.toStdString();
    }
    // Seven texts and the nested dict make eight entries. A text that broke the markup could add
    // or swallow some, which the lookups alone would not show.
    EXPECT_EQ(again.root().count(), texts.size() + 1);
    EXPECT_TRUE(plist::xmlToBinary(readFile(file.path())).has_value());
}

TEST(PlistDocument, HeaderLinesOfAnotherWriterAreKept)
{
    const QByteArray text =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE plist SYSTEM \"file://localhost/System/Library/DTDs/PropertyList.dtd\">\n"
        "\n"
        "<plist version=\"0.9\">\n"
        "\t<dict>\n"
        "<dict> \n"
        "<DICT>\r\n"
        "\t<key>a</key>\r\n"
        "\t<string>b</string>\r\n"
        "</dict>\r\n"
        "</plist>\r\n";
    PlistFile file(text);
    EXPECT_FALSE(file.doc().error);
    // The header runs up to and including the first line that is the dict tag and nothing else, in
    // either case. The fifth line has a tab before the tag and the sixth a space after it, so
    // neither ends the header; the seventh does. The empty third line counts as well.
    EXPECT_EQ(file.doc().headers().size(), 7);
    // The line came with a carriage return before its newline, which is not part of the stored
    // header.
    EXPECT_EQ(file.doc().headers().last(), QStringLiteral("<DICT>"));
    EXPECT_EQ(file.root().GetString(QStringLiteral("a")), QStringLiteral("b"));
    file.doc().Save();
    const QString saved = QString::fromUtf8(readFile(file.path()));
    // Only the beginning is compared. The header lines come back as they were read, the one with
    // the carriage return now ending in a plain newline like the others.
    EXPECT_TRUE(saved.startsWith(file.doc().headers().join(u'\n') + u'\n'));
}

TEST(PlistDocument, AFileStartingWithItsDictHasOneHeaderLine)
{
    // There are no plist tags around the dict here. The first line both starts and ends the
    // header, and the entries after it are read as usual.
    PlistFile file("<dict>\n\t<key>a</key>\n\t<integer>5</integer>\n</dict>\n");
    EXPECT_EQ(file.doc().headers(), QStringList{QStringLiteral("<dict>")});
    EXPECT_EQ(file.root().GetInteger(QStringLiteral("a")), 5);
}

TEST(PlistDocument, TheAlternateFileIsReadAndTheFirstFileWritten)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("Velk.plist"));
    const QString alternate = dir.filePath(QStringLiteral("Defaults.plist"));
    const QByteArray text =
        plistText({QStringLiteral("\t<key>a</key>"), QStringLiteral("\t<string>b</string>")});
    writeFile(alternate, text);
    // Only the alternate file exists at this point. Reading it instead counts as success, so no
    // error is set.
    plist doc(first, alternate);
    EXPECT_FALSE(doc.error);
    EXPECT_EQ(doc.root().GetString(QStringLiteral("a")), QStringLiteral("b"));
    doc.root().SetString(QStringLiteral("c"), QStringLiteral("d"));
    doc.Save();
    // The alternate is only a source: its bytes are the same after the save, although the document
    // was filled from it.
    EXPECT_EQ(readFile(alternate), text);
    // A new document on the first path shows that the save created that file, with the added key
    // in it.
    EXPECT_EQ(plist(first).root().GetString(QStringLiteral("c")), QStringLiteral("d"));
}

TEST(PlistDocument, AFileThatIsNoPropertyListIsReplacedByAValidOneThatDoesNotGrow)
{
    PlistFile file("just some text\nthat is not\na property list\n");
    EXPECT_TRUE(file.doc().error);
    EXPECT_EQ(file.doc().errorMessage, QStringLiteral("Not a plist file"));
    EXPECT_EQ(file.root().count(), 0);
    file.root().SetBoolean(QStringLiteral("disclaimer"), true);
    // This failing call replaces the message of the load, so by the time of the save the message
    // no longer tells that the file was no property list. The save still has to write a valid one.
    EXPECT_EQ(file.root().CheckArray(), false);
    EXPECT_EQ(file.doc().errorMessage, QStringLiteral("root is not an array"));
    file.doc().Save();
    const QByteArray once = readFile(file.path());
    EXPECT_TRUE(plist::xmlToBinary(once).has_value());

    plist &again = file.reload();
    EXPECT_FALSE(again.error);
    EXPECT_TRUE(again.root().GetBoolean(QStringLiteral("disclaimer"), false));
    again.Save();
    // If lines of the old text or extra headers were carried along, each load and save would add
    // to the file. Equal bytes after a second round show that nothing piles up.
    EXPECT_EQ(readFile(file.path()), once);
}

TEST(PlistDocument, AnEmptyTopDictAsLibplistWritesItReadsAsAnEmptyRoot)
{
    // The trip through the binary form makes libplist lay out the XML itself. It writes the empty
    // top dict as one self-closing tag, so there is no separate opening line for the header to end
    // at.
    const std::optional<QByteArray> xml = plist::binaryToXml(*plist::xmlToBinary(plistText({})));
    ASSERT_TRUE(xml.has_value());
    ASSERT_TRUE(xml->contains("<dict/>"));
    PlistFile file(*xml);
    EXPECT_FALSE(file.doc().error) << file.doc().errorMessage.toStdString();
    EXPECT_EQ(file.root().count(), 0);
    // Adding an entry is the harder half: the saved file now needs an opening and a closing tag
    // around it in place of the self-closing one.
    file.root().SetString(QStringLiteral("k"), QStringLiteral("v"));
    file.doc().Save();
    EXPECT_TRUE(plist::xmlToBinary(readFile(file.path())).has_value());
    EXPECT_EQ(file.reload().root().GetString(QStringLiteral("k")), QStringLiteral("v"));
}

TEST(PlistDocument, ALibplistXmlFileReadsBackWithTheSameEntries)
{
    PlistFile ours(plistText({}));
    fillSample(ours.root());
    ours.doc().Save();
    const std::optional<QByteArray> xml =
        plist::binaryToXml(*plist::xmlToBinary(readFile(ours.path())));
    ASSERT_TRUE(xml.has_value());
    PlistFile theirs(*xml);
    EXPECT_FALSE(theirs.doc().error) << theirs.doc().errorMessage.toStdString();
    // libplist writes reals in its own digits; the numbers are the same.
    EXPECT_DOUBLE_EQ(theirs.root().GetReal(QStringLiteral("ratio")), 2.5);
    // Values are compared as stored text, so the number is set again to get the digits of our own
    // writer. Setting an existing key keeps its place, which the comparison of key order relies
    // on.
    theirs.root().SetReal(QStringLiteral("ratio"), 2.5);
    // Position 7 is the last element. Removing it moves no other one, and the append on the next
    // line puts the number back at the same place.
    theirs.root().child(QStringLiteral("columnsDesired")).Remove(7);
    theirs.root().child(QStringLiteral("columnsDesired")).AppendDouble(-0.125);
    expectSameTree(ours.root(), theirs.root());
}

TEST(PlistDocument, ABinaryFileIsReadAndWrittenBackBinaryInProcess)
{
    PlistFile xml(plistText({}));
    fillSample(xml.root());
    xml.doc().Save();
    const std::optional<QByteArray> binary = plist::xmlToBinary(readFile(xml.path()));
    ASSERT_TRUE(binary.has_value());
    // Binary property lists begin with these characters; the check makes sure that the document
    // below is really given the binary form.
    ASSERT_TRUE(binary->startsWith("bplist"));

    PlistFile file(*binary);
    EXPECT_FALSE(file.doc().error) << file.doc().errorMessage.toStdString();
    EXPECT_TRUE(file.doc().isBinary());
    // The document goes on saving to the binary file itself and not to some converted copy of it.
    EXPECT_EQ(file.doc().savePath(), file.path());
    EXPECT_EQ(file.root().GetString(QStringLiteral("lastBidFileOpened")),
              QStringLiteral("CDATL3.737"));
    EXPECT_EQ(file.root().GetInteger(QStringLiteral("negative")), -42);
    EXPECT_TRUE(file.root().GetBoolean(QStringLiteral("disclaimer"), false));
    EXPECT_EQ(file.root().GetDate(QStringLiteral("firstOfMonth")), velk::Date(2008, 3, 7, 9, 5, 3));
    // Asking for a missing child would silently create an empty one, so it is the count of 1 that
    // shows the nested dicts were read from the file.
    EXPECT_EQ(file.root().child(QStringLiteral("general")).child(QStringLiteral("inner")).count(),
              1);

    file.root().SetString(QStringLiteral("added"), QStringLiteral("after"));
    file.doc().Save(true);
    EXPECT_FALSE(file.doc().error) << file.doc().errorMessage.toStdString();
    // A document read from a binary list is written back as one, also after a change.
    EXPECT_TRUE(readFile(file.path()).startsWith("bplist"));
    // No copy is left beside the settings.
    EXPECT_EQ(QDir(file.folder()).entryList(QDir::Files),
              QStringList{QStringLiteral("Velk.plist")});

    plist &again = file.reload();
    EXPECT_TRUE(again.isBinary());
    EXPECT_EQ(again.root().GetString(QStringLiteral("added")), QStringLiteral("after"));
    EXPECT_EQ(again.root().child(QStringLiteral("columnsDesired")).count(), 8);
}

TEST(PlistDocument, AFailedConversionKeepsTheBinaryFile)
{
    // An entry of a type libplist does not know cannot be converted.
    PlistFile odd(
        plistText({QStringLiteral("\t<key>odd</key>"), QStringLiteral("\t<foo>x</foo>")}));
    // The reader takes the tag name as the type without knowing it. If it dropped the entry
    // instead, the copy below would have nothing to carry.
    ASSERT_EQ(odd.root().GetType(QStringLiteral("odd")), QStringLiteral("foo"));

    const QByteArray binary = *plist::xmlToBinary(
        plistText({QStringLiteral("\t<key>a</key>"), QStringLiteral("\t<string>b</string>")}));
    PlistFile file(binary);
    ASSERT_TRUE(file.doc().isBinary());
    // Copying carries the unknown type over unchanged. That gives the binary document an entry
    // that its own file could not have contained.
    odd.root().Copy(QStringLiteral("odd"), &file.root());
    ASSERT_TRUE(file.root().Exists(QStringLiteral("odd")));
    file.doc().Save();
    EXPECT_TRUE(file.doc().error);
    EXPECT_TRUE(
        file.doc().errorMessage.startsWith(QStringLiteral("Could not save the settings: ")));
    // The same bytes are still there, so the conversion has to succeed before the file on disk is
    // touched.
    EXPECT_EQ(readFile(file.path()), binary);
}

TEST(PlistDocument, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("Velk.plist"));
    const QString alternate = dir.filePath(QStringLiteral("Old.plist"));
    const QByteArray text =
        plistText({QStringLiteral("\t<key>a</key>"), QStringLiteral("\t<string>b</string>")});
    writeFile(alternate, text);
    // The document has to be opened before the folder is made. With the folder already in place,
    // the file would count as unreadable and the save would be refused for that reason instead of
    // failing at the write.
    plist doc(first, alternate);
    // The target is now a folder with content: nothing can replace it.
    ASSERT_TRUE(QDir().mkpath(first + QStringLiteral("/inside")));
    doc.Save();
    EXPECT_TRUE(doc.error);
    EXPECT_TRUE(doc.errorMessage.startsWith(QStringLiteral("Could not save the settings: ")));
    // The message has to be longer than its fixed beginning, so that a reason follows it. The
    // wording of the reason is left open.
    EXPECT_GT(doc.errorMessage.size(), QStringLiteral("Could not save the settings: ").size());
    EXPECT_TRUE(QFileInfo(first).isDir());
    EXPECT_EQ(readFile(alternate), text);

    // Opening a path in folders that do not exist gives a new document as for any missing file.
    // The save does not create the folders, so it fails.
    plist lost(dir.filePath(QStringLiteral("no/such/folder/Velk.plist")));
    lost.Save();
    EXPECT_TRUE(lost.error);
    EXPECT_TRUE(lost.errorMessage.startsWith(QStringLiteral("Could not save the settings: ")));
}

TEST(PlistDocument, TheWriterLayoutMatchesTheGoldenFile)
{
    QTemporaryDir dir;
    plist doc(dir.filePath(QStringLiteral("Velk.plist")));
    plistDict &root = doc.root();
    // Entries are written in the order in which they were added, so the calls below cannot be
    // reordered without changing the golden file.
    root.SetString(QStringLiteral("name"), QStringLiteral("A<b>&c"));
    // Reading a missing key creates it, so this getter adds an empty string entry, and the next
    // one adds a boolean with the getter's default.
    root.GetString(QStringLiteral("a&b"));
    root.GetBoolean(QStringLiteral("flag"));
    root.SetBoolean(QStringLiteral("off"), false);
    root.SetInteger(QStringLiteral("n"), -7);
    root.SetReal(QStringLiteral("r"), 2.5);
    root.SetDate(QStringLiteral("when"), velk::Date(2008, 3, 7, 9, 5, 3));
    root.SetData(QStringLiteral("blob"), QStringLiteral("AQID"));
    root.AddChild(QStringLiteral("empty"));
    root.AddArray(QStringLiteral("emptyArr"));
    plistDict &general = root.child(QStringLiteral("general"));
    general.SetString(QStringLiteral("FirstNameField"), QStringLiteral("Ann"));
    general.child(QStringLiteral("inner")).GetBoolean(QStringLiteral("deep"), false);
    root.AddArray(QStringLiteral("list"));
    plistDict &list = root.child(QStringLiteral("list"));
    list.AppendString(QStringLiteral("one"));
    list.AppendDict();
    // The string before it is at position 0, so the dict just appended is at 1 and the array after
    // it at 2. index() answers null for anything but a child node.
    list.index(1)->SetString(QStringLiteral("k"), QStringLiteral("v"));
    list.AppendArray();
    list.index(2)->AppendInteger(1);
    list.AppendData(QStringLiteral("AA=="));
    doc.Save();
    ASSERT_FALSE(doc.error) << doc.errorMessage.toStdString();

    const QString golden = velktest::fixturePath(QStringLiteral("plist-writer/Velk.plist"));
    // The file is compared as text and not as a tree, so indentation, escaping and line ends count
    // as well.
    EXPECT_EQ(QString::fromUtf8(readFile(doc.savePath())), QString::fromUtf8(readFile(golden)));
    // The golden file reads back into the same tree.
    plist back(golden);
    EXPECT_FALSE(back.error);
    expectSameTree(doc.root(), back.root());
}

TEST(PlistDocument, AFileThatCannotBeReadIsNotOverwritten)
{
    QTemporaryDir dir;
    // A folder in the settings file's place stands for a file that exists
    // but cannot be read.
    const QString path = dir.filePath(QStringLiteral("Velk.plist"));
    ASSERT_TRUE(QDir().mkpath(path));
    plist doc(path);
    EXPECT_TRUE(doc.error);
    EXPECT_TRUE(doc.errorMessage.startsWith(QStringLiteral("Could not read ")));
    // The document still starts with the standard headers and can be edited, so a caller that
    // ignores the error does not run into a half-built one.
    EXPECT_EQ(doc.headers(), plist::standardHeaders());
    doc.root().SetString(QStringLiteral("k"), QStringLiteral("v"));
    // A missing file and one that is no property list may be written over. Here the content is
    // unknown, so the save refuses before trying to write and says why in a fixed message.
    doc.Save();
    EXPECT_TRUE(doc.error);
    EXPECT_EQ(doc.errorMessage,
              QStringLiteral("Could not save the settings: the settings file could not be read"));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// A save would write nothing new only while the document is the one last
// read whole from its own file or written there, and a file still bears
// its name: a change, even one a start keeps as saved, a file gone, one
// read in part or never read all leave something to write.
TEST(PlistDocument, IsAsOnDiskOnlyAsLastReadWholeOrWrittenWhileTheFileIsThere)
{
    const QByteArray xml =
        plistText({S("\t<key>lastBidFileOpened</key>"), S("\t<string>CDATL3.737</string>")});
    const std::optional<QByteArray> binary = plist::xmlToBinary(xml);
    ASSERT_TRUE(binary.has_value());
    // The new value differs from the one in the file in a single character, which is enough to
    // leave something to write.
    const auto change = [](plist &doc) {
        doc.root().SetString(S("lastBidFileOpened"), S("CDATL4.737"));
    };
    const struct
    {
        const char *name;
        QByteArray bytes; // the file as read
        // Runs after the file was read and before the document is asked, and stands for what the
        // program did in between.
        std::function<void(plist &)> then;
        bool asOnDisk;
    } cases[] = {
        {"read whole", xml, [](plist &) {}, true},
        {"read whole from a binary list", *binary, [](plist &) {}, true},
        {"read whole, laid out by another program",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "  <key>lastBidFileOpened</key>\n  <string>CDATL3.737</string>\n</dict>\n</plist>\n",
         [](plist &) {}, true},
        {"a value changed", xml, change, false},
        {"a value changed in a binary list", *binary, change, false},
        {"a value changed and kept as saved", xml,
         [&](plist &doc) {
             // Keeping a change as saved alters what the document takes for its saved state, but
             // the file still holds the old value, so the answer stays false.
             change(doc);
             doc.keepAsSaved();
         },
         false},
        {"a value changed and back", xml,
         [&](plist &doc) {
             change(doc);
             // The answer depends on the content and not on whether a setter ran: with the first
             // value back in place there is again nothing to write.
             doc.root().SetString(S("lastBidFileOpened"), S("CDATL3.737"));
         },
         true},
        {"a value changed and written", xml,
         [&](plist &doc) {
             change(doc);
             doc.Save();
         },
         true},
        {"a value changed and written in a binary list", *binary,
         [&](plist &doc) {
             change(doc);
             doc.Save();
         },
         true},
        {"the file removed", xml, [](plist &doc) { QFile::remove(doc.savePath()); }, false},
        {"the file removed and written", xml,
         [](plist &doc) {
             QFile::remove(doc.savePath());
             doc.Save();
         },
         true},
        {"cut off inside its dictionary", xml.left(xml.indexOf("\t<string>")), [](plist &) {},
         false},
        {"no property list", "this is no property list\n", [](plist &) {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file and a document of its own, since several of them rewrite or delete
        // the file.
        PlistFile file(c.bytes);
        c.then(file.doc());
        // An error is ruled out only where the document should match the disk. The other cases may
        // carry one, such as the text that is no property list.
        EXPECT_FALSE(file.doc().error && c.asOnDisk) << file.doc().errorMessage.toStdString();
        EXPECT_EQ(file.doc().asOnDisk(), c.asOnDisk);
    }

    // A document with no file, and one read from the alternate file while
    // its own is not there, has never been on disk under its name.
    QTemporaryDir dir;
    const QString alternate = dir.filePath(S("alternate.plist"));
    writeFile(alternate, xml);
    plist fromAlternate(dir.filePath(S("Velk.plist")), alternate);
    EXPECT_FALSE(fromAlternate.asOnDisk());
    // The save goes to the document's own path, and from then on the file under that name holds
    // what the document holds.
    fromAlternate.Save();
    EXPECT_TRUE(fromAlternate.asOnDisk());
}
