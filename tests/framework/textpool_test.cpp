#include <gtest/gtest.h>

#include <memory>

#include <QSet>

#include "framework/textpool.h"
#include "support/testsupport.h"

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

TEST(TextPool, AFloodOfDistinctShortTextsReadsRight)
{
    // More distinct texts than the program keeps: the rest are copied, once
    // for the pool, and every text reads as itself, the first time, again,
    // and once the pool is gone.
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
        ASSERT_EQ(first.last(), text);
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString again = pool->text(texts.at(i));
        ASSERT_EQ(again, texts.at(i));
        ASSERT_EQ(again.constData(), first.at(i).constData()) << i;
    }
    // Characters outside Latin-1 are copied as they are.
    EXPECT_EQ(pool->text(u"\u2022AB"), QString::fromUtf16(u"\u2022AB"));
    pool.reset();
    for (qsizetype i = 0; i < texts.size(); ++i)
        ASSERT_EQ(first.at(i), texts.at(i)) << i;
}
