// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "pairingfixtures.h"
#include "pairingview/pairingprintout.h"

using pairingprintout::Align;
using pairingprintout::DrawText;
using pairingprintout::Printout;
using namespace pairingfixtures;

namespace {

// Made when asked: the date type needs the time zone, which static
// initialisation may not have set up yet.
velk::Date march31()
{
    return velk::Date(2010, 3, 31);
}
// The last value is the page height. At 720 even the longest pairing here, 46 lines, fits on one
// page: its last line stands at 34 + 11 x 45 + 9 = 538.
const pairingprintout::PageMetrics kLetter{10, 2, 720};
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

// The texts of one printed line, left to right.
struct Line
{
    int page;
    qreal y;
    QStringList texts;
};

// Rebuilds the printed lines from the loose texts by grouping them on page and height. The map
// sorts its keys, so lines come out page by page and from top to bottom. Heights are compared
// exactly: texts of one line must share the very same y, or they count as two lines.
QList<Line> linesBelowHeading(const Printout &p)
{
    std::map<std::pair<int, qreal>, QList<DrawText>> byLine;
    for (const DrawText &t : p.texts) {
        // The title stands at 15 and the column headings at 25; what lies below is the body.
        if (t.y > 25)
            byLine[{t.page, t.y}].append(t);
    }
    QList<Line> out;
    for (auto &[key, texts] : byLine) {
        // The order in which texts were laid out need not be their order on paper, so each line is
        // sorted by x.
        std::sort(texts.begin(), texts.end(),
                  [](const DrawText &a, const DrawText &b) { return a.x < b.x; });
        QStringList words;
        for (const DrawText &t : texts)
            words.append(t.text);
        out.append({key.first, key.second, words});
    }
    return out;
}

// Returns the first match on whichever page it stands, or null when no text has exactly this
// height. The pointer leads into the printout's own list, so the printout must outlive it.
const DrawText *find(const Printout &p, const QString &text, qreal y)
{
    for (const DrawText &t : p.texts) {
        if (t.text == text && t.y == y)
            return &t;
    }
    return nullptr;
}

} // namespace

// Checks the plain layout, without hotels: heading first, then the heights of the lines, their
// texts, and last the colours.
TEST(PairingPrintout, MonthEndPairingLineByLine)
{
    const auto trip = read(monthEndPairing());
    const Printout p = pairingprintout::layout(*trip, str("A123"), march31(), kLetter);
    EXPECT_EQ(p.pageCount, 1);

    const DrawText *title = find(p, str("A123"), 15);
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->colour, QColor(0, 0, 255));
    EXPECT_EQ(title->x, 39);
    ASSERT_TRUE(find(p, str("Trip"), 15));
    const DrawText *depart = find(p, str("Depart"), 25);
    ASSERT_TRUE(depart);
    EXPECT_EQ(depart->align, Align::Left);
    EXPECT_TRUE(depart->bold);
    EXPECT_EQ(find(p, str("Cred"), 25)->align, Align::Right);

    // Line i stands at 34 + 11 i, and 3 points lower for each of the first
    // three duty days closed above it.
    const QList<Line> lines = linesBelowHeading(p);
    const QList<qreal> ys = {34, 45, 56, 70, 81, 92, 106, 117, 128};
    ASSERT_EQ(lines.size(), ys.size());
    for (qsizetype i = 0; i < ys.size(); ++i)
        EXPECT_EQ(lines[i].y, ys[i]) << "line " << i;

    // Empty cells are not printed, so a line holds fewer texts than the grid has columns, and an
    // index into it is not a column number. The deadhead mark of two blanks is not empty and does
    // count.
    EXPECT_EQ(lines[0].texts,
              (QStringList{str("31Mar"), str("  "), str("0101"), str("ATL"), str("0700"),
                           str("BOS"), str("0850"), str("7"), str("150"), str("110")}));
    EXPECT_EQ(lines[1].texts.mid(0, 2), (QStringList{str("31Mar"), str("DH")}));
    EXPECT_EQ(lines[3].texts.first(), str("1Apr"));
    EXPECT_EQ(lines[3].texts.last(), str("C"));
    EXPECT_EQ(lines[6].texts.first(), str("2Apr"));
    // A closing line shows the day just ended; the last day has no layover.
    EXPECT_EQ(lines[2].texts,
              (QStringList{str("Rpt"), trip->reportTimeForDay(1), str("Rls"),
                           trip->releaseTimeForDay(1), str("L/O"), str("BOS"), trip->crewRest(1),
                           trip->flightTimeForDay(1), trip->dutyTimeForDay(1), str("5.5")}));
    // Index 5 is the layover city, after Rpt, its time, Rls, its time and L/O.
    EXPECT_EQ(lines[5].texts.at(5), str("DEN"));
    EXPECT_EQ(lines[7].texts, (QStringList{str("Rpt"), trip->reportTimeForDay(3), str("Rls"),
                                           trip->releaseTimeForDay(3), trip->flightTimeForDay(3),
                                           trip->dutyTimeForDay(3), str("4.0")}));
    EXPECT_EQ(lines[8].texts, (QStringList{str("TAFB"), trip->timeAwayFromBase(), str("Totals"),
                                           trip->tripFlightTime(), str("16.0")}));

    const DrawText *deadhead = find(p, str("DH"), 45);
    ASSERT_TRUE(deadhead);
    EXPECT_EQ(deadhead->colour, kRed);
    EXPECT_EQ(deadhead->align, Align::Left);
    EXPECT_EQ(find(p, str("C"), 70)->colour, kRed);
    EXPECT_EQ(find(p, str("Rpt"), 56)->colour, QColor(0, 0, 255));
    EXPECT_EQ(find(p, str("TAFB"), 128)->colour, kBlack);
}

TEST(PairingPrintout, WithoutStartDateTheDateColumnIsBlank)
{
    const auto trip = read(monthEndPairing());
    const Printout p = pairingprintout::layout(*trip, str("A123"), std::nullopt, kLetter);
    // The date column starts at x 35. The test on y leaves out the heading, which may have a text
    // there.
    for (const DrawText &t : p.texts)
        EXPECT_FALSE(t.x == 35 && t.y > 25) << t.text.toStdString();
}

TEST(PairingPrintout, GapGrowsForThreeDaysOnly)
{
    // Five days of one leg: lines are leg, closing, leg, closing, ...
    const auto trip = read(longPairing(5, 1));
    const QList<Line> lines =
        linesBelowHeading(pairingprintout::layout(*trip, str("L900"), march31(), kLetter));
    ASSERT_EQ(lines.size(), 11);
    const qreal gaps[] = {0, 0, 3, 3, 6, 6, 9, 9, 9, 9, 9};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(lines[i].y, 34 + 11 * i + gaps[i]) << "line " << i;
}

TEST(PairingPrintout, WithHotelsTheLayoversHotelFollowsItsDay)
{
    const auto trip = read(monthEndPairing());
    const HotelFixture hotels;
    const Printout p = pairingprintout::layoutWithHotels(
        *trip, str("A123"), march31(), kLetter, {&hotels.hotelData, &hotels.hotelList}, QString());
    EXPECT_EQ(p.hotelKey, str("A1230331"));
    // Index and hotel are those of the last layover looked up: the entry "12,15" is worked through
    // in order, and 15 remains.
    EXPECT_EQ(p.hotelIndex, str("15"));
    EXPECT_EQ(p.hotel, str("Marriott Downtown (312-555-0100)"));
    // This layout uses a darker blue, 160, than the plain one with 255.
    EXPECT_EQ(find(p, str("A123"), 15)->colour, QColor(0, 0, 160));

    const QList<Line> lines = linesBelowHeading(p);
    // The nine lines of the plain layout and one hotel line for each of the two layovers.
    ASSERT_EQ(lines.size(), 11);
    // Short hotel texts print whole, transport part and all, on one line.
    EXPECT_EQ(lines[3].texts, QStringList{hotels.hotelList.value(str("12"))});
    EXPECT_EQ(lines[7].texts, QStringList{hotels.hotelList.value(str("15"))});
    const DrawText *hotel = find(p, hotels.hotelList.value(str("12")), lines[3].y);
    EXPECT_EQ(hotel->align, Align::Centre);
    EXPECT_EQ(hotel->x, 168);
    EXPECT_EQ(hotel->colour, QColor(160, 0, 0));
    EXPECT_EQ(find(p, str("Rpt"), lines[2].y)->colour, QColor(0, 0, 160));
    // The gap starts after the day's block, hotel included.
    EXPECT_EQ(lines[4].y, 34 + 11 * 4 + 3);

    // A long text is split at "trans" over two lines.
    HotelFixture longHotel;
    // 84 characters, against 59 in the fixture's text for hotel 12, which prints on one line.
    const QString longText = QString(70, u'N') + str(" trans Shuttle");
    longHotel.hotelList.setValue(str("12"), longText);
    const Printout split =
        pairingprintout::layoutWithHotels(*trip, str("A123"), march31(), kLetter,
                                          {&longHotel.hotelData, &longHotel.hotelList}, QString());
    const QList<Line> splitLines = linesBelowHeading(split);
    // The cut falls directly before "trans": the blank stays at the end of the first line and the
    // word opens the second. The grid, in contrast, drops the word.
    EXPECT_EQ(splitLines[3].texts, QStringList{QString(70, u'N') + u' '});
    EXPECT_EQ(splitLines[4].texts, QStringList{str("trans Shuttle")});
}

// A hotel line takes two lookups: the key leads to the list of indexes, and an index leads to the
// hotel's text. When either finds nothing, the line is left out without a notice.
TEST(PairingPrintout, HotelLinesNeedKeyAndIndex)
{
    const auto trip = read(monthEndPairing());
    const HotelFixture hotels;
    const velk::CaseInsensitiveDict<QString> empty;
    const struct
    {
        const char *name;
        pairingprintout::Hotels hotels;
        std::optional<velk::Date> start;
        // Used when there is no start date to form a key from.
        QString priorKey;
        // Five legs, three closing lines and the totals make 9; the two hotel lines make it 11.
        qsizetype lines;
    } cases[] = {
        {"no hotel data", {nullptr, nullptr}, march31(), QString(), 9},
        {"no entry for the key", {&empty, &hotels.hotelList}, march31(), QString(), 9},
        {"no index in the list", {&hotels.hotelData, &empty}, march31(), QString(), 9},
        {"no date: the window's key",
         {&hotels.hotelData, &hotels.hotelList},
         std::nullopt,
         str("A1230331"),
         11},
        {"no date and no key", {&hotels.hotelData, &hotels.hotelList}, std::nullopt, QString(), 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Printout p = pairingprintout::layoutWithHotels(*trip, str("A123"), c.start, kLetter,
                                                             c.hotels, c.priorKey);
        EXPECT_EQ(linesBelowHeading(p).size(), c.lines);
    }
}

TEST(PairingPrintout, LongPairingContinuesOnFurtherPages)
{
    const auto trip = read(longPairing(5, 8));
    // The first two heights are too small for the 46 lines and force page breaks; the last holds
    // them on one page.
    const qreal pageHeights[] = {200, 150, 720};
    for (const qreal height : pageHeights) {
        SCOPED_TRACE(height);
        const pairingprintout::PageMetrics page{10, 2, height};
        const Printout p = pairingprintout::layout(*trip, str("L900"), march31(), page);

        std::map<int, int> bodyTexts;
        std::set<int> titled;
        for (const DrawText &t : p.texts) {
            // The descent is added because letters reach below the height at which a text is
            // placed.
            EXPECT_LE(t.y + page.descent, page.pageHeight) << t.text.toStdString();
            EXPECT_GE(t.page, 0);
            EXPECT_LT(t.page, p.pageCount);
            if (t.y == 15 && t.text == str("L900"))
                titled.insert(t.page);
            // A body text counts for its page; titles and column headings alone would not keep a
            // page from being blank.
            if (t.y > 25)
                ++bodyTexts[t.page];
        }
        // Every page has the title and lines of its own: no blank page.
        for (int n = 0; n < p.pageCount; ++n) {
            EXPECT_TRUE(titled.count(n)) << "page " << n;
            // Indexing the map adds a zero for a page without body texts, so such a page fails
            // here.
            EXPECT_GT(bodyTexts[n], 0) << "page " << n;
        }
        // Nothing is lost: 40 legs, five closing lines and the totals.
        const QList<Line> lines = linesBelowHeading(p);
        EXPECT_EQ(lines.size(), 46);
        EXPECT_EQ(lines.last().texts.first(), str("TAFB"));
        // The lines on a page follow each other without a hole.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Neighbouring lines are one line height of 11 apart, plus 3 at most where a day
            // closes between them.
            if (lines[i].page == lines[i - 1].page)
                EXPECT_LE(lines[i].y - lines[i - 1].y, 11 + 3) << "line " << i;
            else
                EXPECT_EQ(lines[i].page, lines[i - 1].page + 1);
        }
        if (height < 720)
            EXPECT_GT(p.pageCount, 1);
        else
            EXPECT_EQ(p.pageCount, 1);
    }
}

TEST(PairingPrintout, ReserveAndUnpaidDaysPrintWhatTheyHave)
{
    const auto reserve = read(reservePairing());
    const QList<Line> reserveLines =
        linesBelowHeading(pairingprintout::layout(*reserve, str("RX01"), march31(), kLetter));
    // No legs: the one day's closing line with the fixed reserve times, then
    // the totals, which have no time away from base or flight time.
    ASSERT_EQ(reserveLines.size(), 2);
    // The closing line shows one day's pay, the totals below it the pay of the three paid days.
    EXPECT_EQ(reserveLines[0].texts, (QStringList{str("Rpt"), str("0545"), str("Rls"), str("1800"),
                                                  reserve->dutyTimeForDay(1), str("4.0")}));
    EXPECT_EQ(reserveLines[1].texts, (QStringList{str("TAFB"), str("Totals"), str("12.0")}));

    // Only the first of three days is paid: the later days print no pay.
    const auto unpaid = read(unpaidDayPairing());
    const QList<Line> lines =
        linesBelowHeading(pairingprintout::layout(*unpaid, str("U777"), march31(), kLetter));
    // Three legs, each followed by its day's closing line, and the totals.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[1].texts.last(), str("5.5"));
    // The layover label is printed for the unpaid day 2 as well, though it has no paid-day entry
    // to name a city.
    EXPECT_EQ(lines[3].texts.at(4), str("L/O"));
    // Pay would be the last text of a closing line. As an empty text is not printed, the duty time
    // moves into last place.
    EXPECT_EQ(lines[3].texts.last(), unpaid->dutyTimeForDay(2));
    EXPECT_EQ(lines[5].texts.last(), unpaid->dutyTimeForDay(3));
    EXPECT_EQ(lines[6].texts.first(), str("TAFB"));
    // The total is the pay of the one paid day.
    EXPECT_EQ(lines[6].texts.last(), str("5.5"));
}
