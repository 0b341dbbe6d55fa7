/*
 * Exercises the typed getters and setters of plistDict on an empty document that the fixture
 * writes and loads anew for each test. An entry is held as text beside a type name, so the tests
 * compare the typed answer with the raw text in values(). A refused call reports through doc.error
 * and doc.errorMessage, which have to be examined before a later successful call clears them. The
 * second half turns to arrays, whose elements are keyed by position, and to string lists stored
 * and read in one call.
 */
#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include "plist/plist.h"
#include "plist/plistdict.h"
#include "plisttestsupport.h"
#include "text/clock.h"

using velk::Date;
using velk::plist;
using velk::plistDict;
using velktest::PlistFile;
using velktest::plistText;
using velktest::S;

using PlistValues = velktest::PlistTest;

// Getters are not pure reads: an absent key is added with the default, written as text, and with a
// type that depends on the getter.
TEST_F(PlistValues, GettersCreateMissingKeysWithTheirDefaults)
{
    EXPECT_FALSE(root.GetBoolean(S("disclaimer"), false));
    EXPECT_EQ(root.GetType(S("disclaimer")), S("boolean"));
    EXPECT_EQ(root.values().value(S("disclaimer")), S("false"));
    // Without a default argument GetBoolean answers true, while GetInteger below answers 0.
    EXPECT_TRUE(root.GetBoolean(S("Captain")));
    EXPECT_EQ(root.values().value(S("Captain")), S("true"));
    EXPECT_EQ(root.GetInteger(S("five"), 5), 5);
    EXPECT_EQ(root.GetType(S("five")), S("integer"));
    EXPECT_EQ(root.values().value(S("five")), S("5"));
    EXPECT_EQ(root.GetInteger(S("zero")), 0);
    EXPECT_EQ(root.values().value(S("zero")), S("0"));
    EXPECT_DOUBLE_EQ(root.GetReal(S("r"), 1.5), 1.5);
    EXPECT_EQ(root.GetType(S("r")), S("real"));
    EXPECT_EQ(root.GetString(S("s")), QString());
    EXPECT_EQ(root.GetType(S("s")), S("string"));
    EXPECT_EQ(root.GetData(S("d")), QString());
    // GetData adds an absent key as a string, although SetData stores the type data.
    EXPECT_EQ(root.GetType(S("d")), S("string"));
    EXPECT_EQ(root.count(), 7);

    // Reading again answers the stored value, not the new default.
    EXPECT_EQ(root.GetInteger(S("five"), 9), 5);
    // The stored "false" wins over the default true given here.
    EXPECT_FALSE(root.GetBoolean(S("disclaimer"), true));
}

// Reads one entry of each type through several getters, to fix which conversions are accepted
// quietly and which set an error.
TEST_F(PlistValues, GettersOnEachKindOfEntry)
{
    root.SetString(S("str"), S("12abc"));
    root.SetInteger(S("int"), 12);
    root.SetReal(S("real"), 3.5);
    root.SetData(S("data"), S("7"));
    root.SetBoolean(S("bool"), true);
    root.SetDate(S("date"), Date(2008, 3, 7, 9, 5, 3));
    root.AddChild(S("dict"));
    root.AddArray(S("array"));

    // What the getters must answer for one key. A nullptr in an error column means that the call
    // must leave doc.error false.
    struct Row
    {
        const char *key;
        QString string;
        int integer;
        const char *integerError;
        bool boolean;
        const char *booleanError;
    };
    // GetInteger takes the number at the start of the text: "12abc" gives 12, "3.5" gives 3, and
    // "true" gives 0 without an error. A date gives -1 and a dict or array 0, both with an error.
    // GetBoolean objects to everything but a boolean.
    const QList<Row> rows = {
        {"str", S("12abc"), 12, nullptr, false, "Type Mismatch: str is a string"},
        {"int", S("12"), 12, nullptr, false, "Type Mismatch: int is a integer"},
        {"real", S("3.5"), 3, nullptr, false, "Type Mismatch: real is a real"},
        {"data", S("7"), 7, nullptr, false, "Type Mismatch: data is a data"},
        {"bool", S("true"), 0, nullptr, true, nullptr},
        {"date", S("2008-03-07T09:05:03Z"), -1, "Type Mismatch: date is a date", false,
         "Type Mismatch: date is a date"},
        {"dict", QString(), 0, "Illegal Type: dict is a dict", false,
         "Type Mismatch: dict is a dict"},
        {"array", QString(), 0, "Illegal Type: array is a array", false,
         "Type Mismatch: array is a array"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        const QString key = S(row.key);
        EXPECT_EQ(root.GetString(key), row.string);
        EXPECT_EQ(root.GetInteger(key), row.integer);
        EXPECT_EQ(doc.error, row.integerError != nullptr);
        if (row.integerError) {
            EXPECT_EQ(doc.errorMessage, S(row.integerError));
        }
        // Reset by hand, so that an error left by GetInteger is not taken for one from GetBoolean.
        doc.error = false;
        EXPECT_EQ(root.GetBoolean(key, false), row.boolean);
        EXPECT_EQ(doc.error, row.booleanError != nullptr);
        if (row.booleanError) {
            EXPECT_EQ(doc.errorMessage, S(row.booleanError));
        }
    }
    EXPECT_DOUBLE_EQ(root.GetDouble(S("date")), -1);
    EXPECT_DOUBLE_EQ(root.GetReal(S("real")), 3.5);
    EXPECT_FALSE(root.GetDate(S("dict")).has_value());
    EXPECT_EQ(doc.errorMessage, S("Illegal Type: dict is a dict"));
    // Still the eight entries made above: a refused read adds nothing.
    EXPECT_EQ(root.count(), 8);
}

// A refused setter leaves both the type and the value as they were. SetData is the exception and
// turns the entry into data.
TEST_F(PlistValues, SettersRefuseAnotherTypeExceptSetData)
{
    root.SetBoolean(S("k"), true);
    root.SetString(S("k"), S("text"));
    EXPECT_TRUE(doc.error);
    EXPECT_EQ(doc.errorMessage, S("Type Mismatch: k is a boolean"));
    EXPECT_EQ(root.GetType(S("k")), S("boolean"));
    root.SetInteger(S("k"), 3);
    EXPECT_EQ(root.values().value(S("k")), S("true"));

    root.SetData(S("k"), S("QUJD"));
    EXPECT_EQ(root.GetType(S("k")), S("data"));
    EXPECT_EQ(root.GetData(S("k")), S("QUJD"));

    root.AddChild(S("c"));
    root.SetString(S("c"), S("x"));
    EXPECT_EQ(doc.errorMessage, S("Type Mismatch: c is a dict"));
    EXPECT_NE(root.findChild(S("c")), nullptr);
    // Data replaces a child node too, and the node goes.
    root.SetData(S("c"), S("x"));
    EXPECT_EQ(root.findChild(S("c")), nullptr);
    EXPECT_EQ(root.GetType(S("c")), S("data"));

    // A setter that succeeds clears the error and the message left by earlier calls.
    root.SetString(S("ok"), S("fine"));
    EXPECT_FALSE(doc.error);
    EXPECT_TRUE(doc.errorMessage.isEmpty());
}

TEST_F(PlistValues, NumbersAreWrittenAsPlainDecimalText)
{
    // Halves are rounded away from zero, so -2.5 becomes "-3". 1e300 is held at the largest signed
    // 64-bit number.
    const QList<std::pair<double, const char *>> integers = {
        {-7, "-7"}, {0, "0"},     {123456789, "123456789"},
        {2.6, "3"}, {-2.5, "-3"}, {1e300, "9223372036854775807"},
    };
    for (const auto &[value, text] : integers) {
        root.SetInteger(S("i"), value);
        EXPECT_EQ(root.values().value(S("i")), S(text)) << value;
    }
    root.SetInteger(S("i"), 1e300);
    // The stored text is beyond the range of int, and the getter answers the largest int instead
    // of a wrapped number.
    EXPECT_EQ(root.GetInteger(S("i")), std::numeric_limits<int>::max());

    root.SetReal(S("r"), 2.5);
    root.SetReal(S("r"), 3.5);
    EXPECT_EQ(root.values().value(S("r")), S("3.5"));
    EXPECT_DOUBLE_EQ(root.GetDouble(S("r")), 3.5);
    root.SetDouble(S("r"), 0.1);
    // The text is the short form "0.1", not the longer expansion of the nearest binary fraction.
    EXPECT_EQ(root.values().value(S("r")), S("0.1"));
}

// The trailing Z does not mean UTC here: 09:05:03 is written and read back as 09:05:03, with no
// shift between time zones.
TEST_F(PlistValues, DatesAreStoredAsLocalWallClockWithAZ)
{
    const Date march(2008, 3, 7, 9, 5, 3);
    root.SetDate(S("firstOfMonth"), march);
    EXPECT_EQ(root.values().value(S("firstOfMonth")), S("2008-03-07T09:05:03Z"));
    EXPECT_EQ(root.GetDate(S("firstOfMonth")), march);

    // Accepted spellings: the Z may be absent or lower case, the time may be left out, and single
    // digits will do. In "2008-3-7T9:5" the seconds count as 0.
    const QList<std::pair<const char *, Date>> texts = {
        {"2008-03-07T09:05:03", march},
        {"2008-03-07T09:05:03z", march},
        {"2008-03-07", Date(2008, 3, 7)},
        {"2008-3-7T9:5", Date(2008, 3, 7, 9, 5, 0)},
    };
    for (const auto &[text, expected] : texts) {
        root.SetString(S("s"), S(text));
        EXPECT_EQ(root.GetDate(S("s")), expected) << text;
    }

    root.SetString(S("word"), S("Boston"));
    const std::optional<Date> bad = root.GetDate(S("word"), march);
    // Text that is no date still yields a value when a default is given; the failure shows in the
    // message, which names the key and the text.
    EXPECT_TRUE(bad.has_value());
    EXPECT_EQ(doc.errorMessage, S("Could not create date object from word(Boston)"));

    // A fixed clock makes the date for an absent key predictable. The source is reset before the
    // expectations, so that later tests do not run on it.
    velk::Clock::setSource([] { return QDateTime(QDate(2011, 5, 6), QTime(7, 8, 9, 500)); });
    const std::optional<Date> now = root.GetDate(S("missing"));
    velk::Clock::setSource({});
    EXPECT_EQ(now, Date(2011, 5, 6, 7, 8, 9));
    // The half second of the clock is dropped, as the stored form ends at whole seconds.
    EXPECT_EQ(root.values().value(S("missing")), S("2011-05-06T07:08:09Z"));
}

TEST_F(PlistValues, MakeTwoPadsBelowTen)
{
    EXPECT_EQ(plistDict::MakeTwo(0), S("00"));
    EXPECT_EQ(plistDict::MakeTwo(9), S("09"));
    EXPECT_EQ(plistDict::MakeTwo(10), S("10"));
}

TEST_F(PlistValues, ArraysAndAppends)
{
    EXPECT_TRUE(root.AddArray(S("a")));
    // "A" counts as the existing "a", because keys ignore case; the message quotes the key as it
    // was asked for.
    EXPECT_FALSE(root.AddArray(S("A")));
    EXPECT_EQ(doc.errorMessage, S("Array exists: A already exists"));
    plistDict &a = root.child(S("a"));
    a.AppendString(S("s"));
    // indexOf holds the position of the element appended last: 0 after the first append, 7 after
    // the eighth.
    EXPECT_EQ(a.indexOf, 0);
    a.AppendInteger(-7);
    a.AppendBoolean(false);
    a.AppendDouble(2.5);
    a.AppendData(S("AQ=="));
    a.AppendDate(Date(2010, 1, 2, 3, 4, 5));
    a.AppendDict();
    a.AppendArray();
    EXPECT_EQ(a.indexOf, 7);
    const QStringList types = {S("string"), S("integer"), S("boolean"), S("real"),
                               S("data"),   S("date"),    S("dict"),    S("array")};
    const QStringList texts = {S("s"),   S("-7"),   S("false"),
                               S("2.5"), S("AQ=="), S("2010-01-02T03:04:05Z")};
    for (int i = 0; i < types.size(); ++i) {
        const QString key = QString::number(i);
        EXPECT_EQ(a.GetType(key), types[i]);
        // texts covers the six scalar elements; the dict and the array at 6 and 7 are checked as
        // nodes below.
        if (i < texts.size()) {
            EXPECT_EQ(a.values().value(key), texts[i]);
        }
    }
    EXPECT_EQ(a.index(6)->name(), S("6"));
    EXPECT_FALSE(a.index(6)->isArray());
    EXPECT_TRUE(a.index(7)->isArray());
    EXPECT_EQ(a.index(7)->parent(), &a);

    root.AppendString(S("no"));
    EXPECT_EQ(doc.errorMessage, S("root is not an array"));
    EXPECT_EQ(root.count(), 1);
}

TEST_F(PlistValues, StringListsStoreAndReadBack)
{
    const QStringList items = {S("Line"), S("Pay"), S("Credit")};
    // first and last are positions in items, both included.
    struct Case
    {
        int first;
        int last;
        QStringList stored;
    };
    // A first of 5 lies past the end and stores the whole list. A last of 9 stops at the final
    // item. With {2, 1} the range is empty, and so is the array.
    const QList<Case> cases = {
        {0, 2, items},
        {5, 2, items},
        {1, 9, {S("Pay"), S("Credit")}},
        {2, 1, {}},
    };
    for (const Case &c : cases) {
        // In the first round the key holds a plain string, which SetList has to replace with an
        // array.
        root.SetString(S("columnsDesired"), S("a plain value first"));
        root.SetList(S("columnsDesired"), items, c.first, c.last);
        // The stale item shows that GetList discards what the list held before.
        QStringList back{S("stale")};
        root.GetList(S("columnsDesired"), back, 0);
        EXPECT_EQ(back, c.stored) << c.first << "-" << c.last;
    }
    root.SetList(S("empty"), {}, 0, -1);
    EXPECT_TRUE(root.child(S("empty")).isArray());
    EXPECT_EQ(root.child(S("empty")).count(), 0);

    root.SetList(S("one"), items, 0, 2);
    QStringList fromOne;
    // The last argument is the position at which the first element lands. With 1, an empty text
    // fills position 0 and "Line" follows at 1.
    root.GetList(S("one"), fromOne, 1);
    EXPECT_EQ(fromOne, (QStringList{QString(), S("Line"), S("Pay"), S("Credit")}));

    QStringList missing{S("stale")};
    root.GetList(S("nothing"), missing, 0);
    EXPECT_TRUE(missing.isEmpty());
    // Reading a list under an absent key adds a dict there, not an array.
    EXPECT_EQ(root.GetType(S("nothing")), S("dict"));

    plistDict &mixed = root.child(S("mixed"));
    // child has just created a dict under this key, and AddArray refuses a key that exists, so the
    // entry is removed first.
    root.Remove(S("mixed"));
    ASSERT_TRUE(root.AddArray(S("mixed")));
    Q_UNUSED(mixed);
    // The node is fetched anew, because the earlier one went with the removed entry.
    plistDict &m = root.child(S("mixed"));
    m.AppendInteger(12);
    m.AppendBoolean(true);
    m.AppendDict();
    m.AppendDate(Date(2010, 1, 2, 3, 4, 5));
    QStringList texts;
    root.GetList(S("mixed"), texts, 0);
    // Scalars come back as their stored text. The dict leaves an empty text, so the later elements
    // keep their positions.
    EXPECT_EQ(texts, (QStringList{S("12"), S("true"), QString(), S("2010-01-02T03:04:05Z")}));
    EXPECT_EQ(m.count(), 4);
}

TEST_F(PlistValues, GetListOnADictWithGapsEndsAndAddsNothing)
{
    plistDict &gaps = root.child(S("gaps"));
    gaps.SetString(S("0"), S("a"));
    gaps.SetString(S("5"), S("b"));
    gaps.SetString(S("x"), S("c"));
    QStringList list;
    root.GetList(S("gaps"), list, 0);
    // The list gets as many items as the dict has entries, here three, for the keys "0" to "2".
    // "5" lies beyond them, "x" is no position, and the keys "1" and "2" are not created by
    // looking.
    EXPECT_EQ(list, (QStringList{S("a"), QString(), QString()}));
    EXPECT_EQ(gaps.count(), 3);
}

TEST_F(PlistValues, AppendListAddsANestedArray)
{
    ASSERT_TRUE(root.AddArray(S("a")));
    plistDict &a = root.child(S("a"));
    a.AppendString(S("x"));
    a.AppendString(S("y"));
    // The range 0 to 1 takes "p" and "q". The new array lands at position 2, after "x" and "y".
    a.AppendList({S("p"), S("q"), S("r")}, 0, 1);
    ASSERT_NE(a.index(2), nullptr);
    EXPECT_TRUE(a.index(2)->isArray());
    EXPECT_EQ(a.index(2)->GetString(S("0")), S("p"));
    EXPECT_EQ(a.index(2)->GetString(S("1")), S("q"));
    EXPECT_EQ(a.index(2)->count(), 2);
    root.AppendList({S("p")}, 0, 0);
    EXPECT_EQ(doc.errorMessage, S("root is not an array"));
}
