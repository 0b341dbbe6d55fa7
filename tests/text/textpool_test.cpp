#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QProcess>
#include <QSet>

#include "support/craftednames.h"
#include "support/testsupport.h"
#include "text/textpool.h"

using velk::TextPool;

TEST(TextPool, RepeatedTextsShareOneCopy)
{
    TextPool pool;
    const QString record = QStringLiteral("ATLBOSATLDFWBOS");
    const QString atl = pool.text(QStringView(record).mid(0, 3));
    const QString bos = pool.text(QStringView(record).mid(3, 3));
    const QString atlAgain = pool.text(QStringView(record).mid(6, 3));
    EXPECT_EQ(atl, QStringLiteral("ATL"));
    EXPECT_EQ(bos, QStringLiteral("BOS"));
    EXPECT_EQ(atlAgain, QStringLiteral("ATL"));
    EXPECT_EQ(atl.constData(), atlAgain.constData());
    EXPECT_NE(atl.constData(), bos.constData());
    // A text is never a view into what it was read from.
    EXPECT_FALSE(atl.constData() >= record.constData() &&
                 atl.constData() < record.constData() + record.size());
}

TEST(TextPool, ManyTextsStayFindableAndOutliveThePool)
{
    // Enough distinct texts to grow the table several times; each must still
    // be found with its own value, and keep it once the pool is gone.
    auto pool = std::make_unique<TextPool>();
    QStringList first;
    for (int i = 0; i < 3000; ++i)
        first << pool->text(QString::number(i * 7919));
    for (int i = 0; i < 3000; ++i) {
        const QString again = pool->text(QString::number(i * 7919));
        ASSERT_EQ(again, QString::number(i * 7919));
        ASSERT_EQ(again.constData(), first.at(i).constData()) << i;
    }
    pool.reset();
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(first.at(i), QString::number(i * 7919));
    // Changing a handed-out text changes no other.
    first[0].append(u'x');
    EXPECT_EQ(first.at(0), QStringLiteral("0x"));
}

TEST(TextPool, EmptyAndSingleCharacterTexts)
{
    TextPool pool;
    EXPECT_TRUE(pool.text(QStringView()).isNull());
    EXPECT_TRUE(pool.text(QStringView(u"")).isNull());

    const struct
    {
        char16_t c;
    } cases[] = {{u'9'}, {u' '}, {u'\0'}, {u'\u00e9'}, {u'\u00ff'}, {u'\u2022'}, {u'\uffff'}};
    for (const auto &c : cases) {
        const QChar ch(c.c);
        const QString viaPool = pool.text(QStringView(&ch, 1));
        const QString direct = velk::charText(ch);
        EXPECT_EQ(viaPool.size(), 1) << int(c.c);
        EXPECT_EQ(viaPool.at(0), ch) << int(c.c);
        EXPECT_EQ(direct, viaPool) << int(c.c);
        // A one-character text can be changed like any other.
        QString changed = direct;
        changed += u'!';
        EXPECT_EQ(changed, QString(ch) + u'!');
        EXPECT_EQ(velk::charText(ch), QString(ch));
    }
}

TEST(TextHash, EqualTextsHashAlikeAndTheSeedCounts)
{
    const QString a = QStringLiteral("C303");
    const QString b = QStringLiteral("xC303").mid(1);
    EXPECT_EQ(velk::textHash(a, 7), velk::textHash(b, 7));
    EXPECT_NE(velk::textHash(a, 7), velk::textHash(a, 8));
    // The low bits, which pick a table's bucket, differ between near texts.
    QSet<size_t> buckets;
    for (int i = 0; i < 64; ++i)
        buckets.insert(velk::textHash(QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')), 1) & 63);
    EXPECT_GT(buckets.size(), 24);
}

TEST(TextPool, ShortTextsAreOneCopyForTheWholeProgram)
{
    // Two reads of a package share their short texts, which outlive both.
    QString kept;
    {
        TextPool first;
        kept = first.text(u"MSP");
    }
    TextPool second;
    const QString again = second.text(u"MSP");
    EXPECT_EQ(kept, QStringLiteral("MSP"));
    EXPECT_EQ(again.constData(), kept.constData());
    // Changing a handed-out text changes no other.
    kept.append(u'!');
    EXPECT_EQ(second.text(u"MSP"), QStringLiteral("MSP"));
    EXPECT_EQ(kept, QStringLiteral("MSP!"));
}

TEST(TextPool, NamesCrowdedOnOneSlotSpreadOverTheTable)
{
    // Names that the former slot function put within a few slots of one
    // another: a package of them made every name added or looked up compare
    // nearly all the others. The pool's table spreads them out.
    const QStringList names = velktest::namesCrowdedOnOneSlot(400);
    ASSERT_EQ(names.size(), 400);
    TextPool pool;
    for (const QString &name : names)
        ASSERT_EQ(pool.text(name), name);
    EXPECT_LE(pool.longestProbe(), 64);
    for (const QString &name : names)
        ASSERT_EQ(pool.text(name), name);
}

namespace {

// The slots names get in a table of 65,536 slots under this run's key.
QList<size_t> slotsHere(const QStringList &names)
{
    QList<size_t> placed;
    for (const QString &name : names)
        placed.append(
            velk::shortTextSlot(*velk::shortTextKey(name), 0xffff, velk::programSlotKey()));
    return placed;
}

// The slots another run of the program gives the names of the test below,
// as its helper prints them.
QList<size_t> slotsOfAnotherRun()
{
    QProcess helper;
    helper.start(QStringLiteral(VELK_SHORTTEXTSLOTS), QStringList());
    EXPECT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitCode(), 0);
    QList<size_t> placed;
    for (const QByteArray &line : helper.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            placed.append(line.toULongLong());
    }
    return placed;
}

} // namespace

TEST(ShortTextSlot, EachRunOfTheProgramPlacesNamesItsOwnWay)
{
    const QStringList names{QStringLiteral("C303"), QStringLiteral("ATL"),  QStringLiteral("A001"),
                            QStringLiteral("BW12"), QStringLiteral("Z999"), QStringLiteral("MSP")};
    const QList<size_t> first = slotsOfAnotherRun();
    const QList<size_t> second = slotsOfAnotherRun();
    const QList<size_t> here = slotsHere(names);
    ASSERT_EQ(first.size(), names.size());
    ASSERT_EQ(second.size(), names.size());
    EXPECT_NE(first, second);
    EXPECT_NE(first, here);
    EXPECT_NE(second, here);
}

TEST(ShortTextSlot, AnotherKeyPlacesTheSameNamesElsewhere)
{
    // Names the former slot function crowded on a few slots: under either key
    // they lie apart, and each key has its own places for them.
    const QStringList names = velktest::namesCrowdedOnOneSlot(400);
    const velk::SlotKey one{0x0123456789abcdefULL, 0xfedcba9876543211ULL};
    const velk::SlotKey two{0x0123456789abcdeeULL, 0xfedcba9876543211ULL};
    QSet<size_t> underOne;
    QSet<size_t> underTwo;
    qsizetype same = 0;
    for (const QString &name : names) {
        const quint64 key = *velk::shortTextKey(name);
        const size_t first = velk::shortTextSlot(key, 0xffff, one);
        const size_t second = velk::shortTextSlot(key, 0xffff, two);
        underOne.insert(first);
        underTwo.insert(second);
        same += first == second ? 1 : 0;
    }
    EXPECT_GT(underOne.size(), 390);
    EXPECT_GT(underTwo.size(), 390);
    EXPECT_LT(same, 8);
}

namespace {

// Reads more distinct texts than the program keeps through one pool: the
// rest are copied, once for the pool, and every text must read as itself,
// the first time, again, and once the pool is gone. Answers the first text
// that did not; empty when all did.
QString floodMisread()
{
    auto pool = std::make_unique<TextPool>();
    QStringList texts;
    for (int i = 0; i < 100000; ++i) {
        const QChar chars[4] = {QChar(char16_t(u'!' + i % 90)), QChar(char16_t(u'!' + i / 90 % 90)),
                                QChar(char16_t(u'\u00a1' + i / 8100 % 90)), QChar(u'z')};
        texts << QString(chars, 4);
    }
    QStringList first;
    for (const QString &text : std::as_const(texts)) {
        first << pool->text(text);
        if (first.last() != text)
            return QStringLiteral("first read of %1").arg(text);
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString again = pool->text(texts.at(i));
        if (again != texts.at(i) || again.constData() != first.at(i).constData())
            return QStringLiteral("second read of %1").arg(texts.at(i));
    }
    // Characters outside Latin-1 are copied as they are.
    if (pool->text(u"\u2022AB") != QString::fromUtf16(u"\u2022AB"))
        return QStringLiteral("a text outside Latin-1");
    pool.reset();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (first.at(i) != texts.at(i))
            return QStringLiteral("%1 once the pool was gone").arg(texts.at(i));
    }
    return {};
}

} // namespace

TEST(TextPool, AFloodOfDistinctShortTextsReadsRight)
{
    // The flood fills the program's store of short texts for the rest of
    // the process: it runs in a process of its own, forked from this one,
    // so that the other tests find the store as a program starts with it, in
    // any order.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            const QString misread = floodMisread();
            std::fputs(qPrintable(misread.isEmpty() ? QStringLiteral("all read right\n")
                                                    : QStringLiteral("misread: ") + misread),
                       stderr);
            std::_Exit(misread.isEmpty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "all read right");
}
