/*
 * Feeds broken, hostile and randomly damaged property lists to the reader and checks that it
 * reports an error or keeps something it can save and read back. The helpers build binary lists
 * object by object, so they can have shapes no ordinary writer makes: deep nesting, heavy sharing
 * and a cycle. The tests go from fixed bad inputs through refused and accepted shapes to every
 * truncation of a sample and seeded random damage. Most rounds wrap the bytes in a PlistFile,
 * read, save and reload.
 */
#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include <random>

#include "binarylistbuilder.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "plisttestsupport.h"

using velk::plist;
using velk::plistDict;
using velktest::BinaryBuilder;
using velktest::PlistFile;
using velktest::plistText;
using velktest::readFile;
using velktest::S;

namespace {

// Dicts nested levels deep, each holding the next under the key "k".
QByteArray nestedDicts(int levels)
{
    BinaryBuilder b;
    const quint32 key = b.add(QByteArray("\x51k", 2));
    // The innermost dict is empty and counts as the first level, so the loop adds levels minus one
    // around it. Ten levels therefore give nine steps along "k".
    quint32 inner = b.add(QByteArray("\xD0", 1));
    for (int i = 1; i < levels; ++i)
        inner = b.add(QByteArray("\xD1", 1) + BinaryBuilder::ref(key) + BinaryBuilder::ref(inner));
    return b.build(inner);
}

// Sixty levels of arrays, each holding the next level twice: a small file
// whose tree has 2^60 nodes.
QByteArray sharedLevels()
{
    BinaryBuilder b;
    // Each array refers only to the one added before it, so there is no cycle to detect; only
    // counting the expanded nodes shows the size.
    quint32 inner = b.add(QByteArray("\xA0", 1));
    for (int i = 0; i < 60; ++i)
        inner =
            b.add(QByteArray("\xA2", 1) + BinaryBuilder::ref(inner) + BinaryBuilder::ref(inner));
    const quint32 key = b.add(QByteArray("\x51k", 2));
    return b.build(
        b.add(QByteArray("\xD1", 1) + BinaryBuilder::ref(key) + BinaryBuilder::ref(inner)));
}

// An array of 1,000 references to an array of 1,000 references to one
// string: 8 KB that expand to a million nodes.
QByteArray wideSharing()
{
    BinaryBuilder b;
    const quint32 text = b.add(QByteArray("\x51x", 2));
    // Each array takes a 6-byte marker and 1,000 references of 4 bytes, 4,006 bytes in all.
    const quint32 inner = b.repeated(text, 1000);
    const quint32 outer = b.repeated(inner, 1000);
    const quint32 key = b.add(QByteArray("\x51k", 2));
    return b.build(
        b.add(QByteArray("\xD1", 1) + BinaryBuilder::ref(key) + BinaryBuilder::ref(outer)));
}

// A dict that holds itself.
QByteArray cycle()
{
    BinaryBuilder b;
    const quint32 key = b.add(QByteArray("\x51k", 2));
    // Objects are numbered in the order added: the key is 0 and this dict is 1, so the reference
    // to 1 is to itself. Adding anything before it would break the cycle.
    b.add(QByteArray("\xD1", 1) + BinaryBuilder::ref(key) + BinaryBuilder::ref(1));
    return b.build(1);
}

QByteArray sampleBinary()
{
    // The sample mixes value types so that damage can hit each kind of marker, and it holds the
    // keys that expectSurvives asks for.
    return *plist::xmlToBinary(plistText({
        S("\t<key>lastBidFileOpened</key>"),
        S("\t<string>CDATL3.737</string>"),
        S("\t<key>general</key>"),
        S("\t<dict>"),
        S("\t\t<key>n</key>"),
        S("\t\t<integer>7</integer>"),
        S("\t\t<key>list</key>"),
        S("\t\t<array>"),
        S("\t\t\t<real>1.5</real>"),
        S("\t\t\t<true/>"),
        S("\t\t\t<date>2008-03-07T09:05:03Z</date>"),
        S("\t\t</array>"),
        S("\t</dict>"),
        S("\t<key>blob</key>"),
        S("\t<data>"),
        S("\tAAECAw=="),
        S("\t</data>"),
    }));
}

// Reading must never crash; whatever is kept saves as a document that
// reads back without an error.
void expectSurvives(const QByteArray &bytes)
{
    PlistFile file(bytes);
    // The values are not checked, since damage may have changed or removed them; the calls only
    // walk the tree.
    file.root().GetString(S("lastBidFileOpened"));
    file.root().child(S("general")).GetInteger(S("n"));
    file.doc().Save();
    // Checked after the save, because a file that failed to load has its error set until then.
    ASSERT_FALSE(file.doc().error) << file.doc().errorMessage.toStdString();
    plist &again = file.reload();
    EXPECT_FALSE(again.error) << again.errorMessage.toStdString();
}

} // namespace

TEST(PlistBadInput, GarbageAndTruncatedTextFilesGiveAnErrorAndAValidSave)
{
    // The zero bytes need their length given, or the text would end at the first one. The
    // well-formed XML is refused because its top element is an array, not a dict.
    const QList<QByteArray> inputs = {
        QByteArray(),
        QByteArray("\0\0\0\0", 4),
        QByteArray("garbage"),
        QByteArray("bplist"),
        QByteArray("bplist00 and then nonsense that is long enough for a trailer........"),
        QByteArray(
            "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<array>\n</array>\n</plist>\n"),
        QByteArray(1 << 16, '<'),
    };
    for (const QByteArray &input : inputs) {
        SCOPED_TRACE(input.left(40).toStdString());
        PlistFile file(input);
        EXPECT_TRUE(file.doc().error);
        EXPECT_EQ(file.root().count(), 0);
        expectSurvives(input);
        // The saved document is one libplist accepts.
        PlistFile saved(input);
        saved.doc().Save();
        EXPECT_TRUE(plist::xmlToBinary(readFile(saved.path())).has_value());
    }
}

TEST(PlistBadInput, HostileBinaryShapesAreRefusedBeforeConversion)
{
    // The last tests mark both sides of the limits: 70 levels are refused and 10 read, and 200,000
    // shared dicts, about 600,000 nodes, are refused while 20,000, about 60,000 nodes, are read.
    const QList<std::pair<const char *, QByteArray>> inputs = {
        {"nested 100000 deep", nestedDicts(100000)},
        {"nested 70 deep", nestedDicts(70)},
        {"shared levels", sharedLevels()},
        {"wide sharing", wideSharing()},
        {"one dict shared 200,000 times", velktest::repeatedDict(200000)},
        {"cycle", cycle()},
    };
    for (const auto &[name, bytes] : inputs) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(plist::binaryToXml(bytes).has_value());
        PlistFile file(bytes);
        EXPECT_TRUE(file.doc().error);
        EXPECT_FALSE(file.doc().isBinary());
        EXPECT_EQ(file.root().count(), 0);
    }
    // A modest nesting converts and reads.
    PlistFile ok(nestedDicts(10));
    EXPECT_FALSE(ok.doc().error) << ok.doc().errorMessage.toStdString();
    EXPECT_TRUE(ok.doc().isBinary());
    int depth = 0;
    for (const plistDict *n = ok.root().findChild(S("k")); n; n = n->findChild(S("k")))
        ++depth;
    EXPECT_EQ(depth, 9);
}

// Sharing within what a real settings file could hold is read, each
// reference as a copy of its own.
TEST(PlistBadInput, ModestSharingInABinaryFileIsRead)
{
    PlistFile file(velktest::repeatedDict(20000));
    EXPECT_FALSE(file.doc().error) << file.doc().errorMessage.toStdString();
    plistDict &list = file.root().child(S("list"));
    ASSERT_EQ(list.count(), 20000);
    EXPECT_EQ(list.index(19999)->GetString(S("k")), S("value"));
    // Changing one element must leave its neighbour alone, although both came from the same object
    // in the file.
    list.index(0)->SetString(S("k"), S("changed"));
    EXPECT_EQ(list.index(1)->GetString(S("k")), S("value"));
}

TEST(PlistBadInput, TruncatedBinaryFilesNeverCrash)
{
    const QByteArray binary = sampleBinary();
    // The whole sample must read first; otherwise the loop would pass even if no binary file could
    // be read.
    ASSERT_TRUE(PlistFile(binary).root().Exists(S("general")));
    // Stops one byte short of the full size, so each input lacks at least one byte of the trailer
    // that closes a binary list.
    for (qsizetype n = 0; n < binary.size(); ++n) {
        SCOPED_TRACE(n);
        const QByteArray cut = binary.left(n);
        PlistFile file(cut);
        EXPECT_TRUE(file.doc().error);
        EXPECT_EQ(file.root().count(), 0);
    }
}

TEST(PlistBadInput, DamagedBinaryFilesNeverCrash)
{
    const QByteArray binary = sampleBinary();
    std::mt19937 random(20260);
    // Positions start at 6 to leave "bplist" intact, so the damage reaches the binary reader
    // instead of being taken for text.
    std::uniform_int_distribution<qsizetype> position(6, binary.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 400; ++round) {
        QByteArray damaged = binary;
        for (int flips = 1 + round % 4; flips > 0; --flips)
            damaged[position(random)] = static_cast<char>(byte(random));
        SCOPED_TRACE(damaged.toHex().toStdString());
        expectSurvives(damaged);
    }
}

TEST(PlistBadInput, DamagedTextFilesNeverCrash)
{
    const QByteArray text = *plist::binaryToXml(sampleBinary());
    std::mt19937 random(4711);
    std::uniform_int_distribution<qsizetype> position(0, text.size() - 1);
    const QByteArray alphabet("<>/&;\n\r\t dictarykeystrg!-");
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = text;
        for (int edits = 1 + round % 6; edits > 0; --edits) {
            // Removals shorten the text while positions are drawn for its first length, so the
            // remainder brings them back into range. Round 9, for example, makes four removals of
            // three bytes each.
            const qsizetype at = position(random) % damaged.size();
            if (round % 3 == 0)
                damaged.remove(at, 1 + round % 7);
            else
                damaged[at] = alphabet[pick(random)];
            // An empty text would make the next remainder a division by zero.
            if (damaged.isEmpty())
                damaged = "x";
        }
        SCOPED_TRACE(damaged.toStdString());
        PlistFile file(damaged);
        file.root().GetString(S("lastBidFileOpened"));
        QStringList list;
        file.root().child(S("general")).GetList(S("list"), list, 0);
        file.doc().Save();
        // A save of what was read, read again, saves the same bytes.
        const QByteArray once = readFile(file.path());
        // The first save may differ from the damaged input, but from then on reading and saving
        // must change nothing.
        file.reload().Save();
        EXPECT_EQ(QString::fromUtf8(readFile(file.path())), QString::fromUtf8(once));
    }
}
