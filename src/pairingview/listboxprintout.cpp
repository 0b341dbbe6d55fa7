/*
 * Turns the cell texts of a list into positioned, coloured texts for printing, without reading the
 * pairing itself. layout writes the headings once and then walks the rows, where the text in DCity
 * decides which of the place tables a row uses. The page and line counters advance in that walk,
 * and the result of linesPerPage tells when to turn the page. Both functions round the text height
 * in the same way, so that line spacing and line count agree.
 */
#include "listboxprintout.h"

#include <algorithm>
#include <cmath>

#include "text/textvalue.h"

namespace listboxprintout {

namespace {

using pairingprintout::Align;
using pairingprintout::DrawText;

const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

constexpr int kFirstBaseline = 32;

// The values index a row's cells, so their order must stay that of listboxrows::headings(). DayBlk
// is the heading " Blk" with its leading blank; the empty last heading has no value here.
enum Column { Date, DH, Flt, DCity, DTime, ACity, ATime, Eq, Blk, Gnd, DayBlk, Duty, Cred };

struct Place
{
    Column column;
    int x;
    Align align;
};

// Where a day's summary row prints its cells, all in blue.
constexpr Place kSummary[] = {{DCity, 92, Align::Right}, {DTime, 96, Align::Left},
                              {ACity, 123, Align::Left}, {ATime, 140, Align::Left},
                              {Eq, 166, Align::Left},    {Blk, 186, Align::Left},
                              {Gnd, 225, Align::Right},  {DayBlk, 247, Align::Right},
                              {Duty, 273, Align::Right}, {Cred, 297, Align::Right}};
// The middle of a leg row or of the totals row, in black.
constexpr Place kLegMiddle[] = {{ACity, 137, Align::Right},
                                {ATime, 159, Align::Right},
                                {Eq, 180, Align::Right},
                                {Blk, 200, Align::Right}};
// The totals, in blue.
constexpr Place kTotals[] = {{DCity, 74, Align::Left},
                             {DTime, 96, Align::Left},
                             {Gnd, 194, Align::Left},
                             {DayBlk, 247, Align::Right},
                             {Cred, 297, Align::Right}};
// The start of a leg row, in black.
constexpr Place kLegStart[] = {
    {DCity, 92, Align::Right}, {DTime, 115, Align::Right}, {Gnd, 225, Align::Right}};

// Ten titles serve thirteen columns: Depart and Arrive each stand for a city and a time, and DH
// has no title.
constexpr struct
{
    const char *text;
    int x;
} kColumnTitles[] = {{"Date", 16}, {"Flt", 56},   {"Depart", 82}, {"Arrive", 126}, {"Eq", 169},
                     {"Blk", 186}, {"Grnd", 206}, {"Blk", 233},   {"Duty", 254},   {"Cred", 279}};

} // namespace

int linesPerPage(const pairingprintout::PageMetrics &page)
{
    // Kept at 1 or more, since a very small text height would round to 0 and the division would
    // fail. A height of 11.6 rounds to 12 and gives 672 / 12 = 56.
    const int height = std::max(1, static_cast<int>(std::lround(page.textHeight)));
    return kColumnHeight / height;
}

pairingprintout::Printout layout(const QList<QStringList> &rows, const QString &pairingNumber,
                                 const pairingprintout::PageMetrics &page)
{
    pairingprintout::Printout out;
    QList<DrawText> &texts = out.texts;
    const int height = std::max(1, static_cast<int>(std::lround(page.textHeight)));
    const int lines = linesPerPage(page);

    texts.append({0, QStringLiteral("Trip"), 14, 15, Align::Left, kBlue, false});
    texts.append({0, pairingNumber, 40, 15, Align::Left, kBlue, false});
    for (const auto &title : kColumnTitles)
        texts.append(
            {0, QString::fromLatin1(title.text), qreal(title.x), 23, Align::Left, kBlack, false});

    int pageIndex = 0;
    int j = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // A page is begun only for a row that still has to be printed.
        if (j > lines) {
            ++pageIndex;
            j = 0;
        }
        const QStringList &row = rows.at(r);
        // With a height of 12, j runs from 0 to 56: the first row stands at 32, the last at 32 +
        // 56 * 12 = 704, and the row after it starts the next page at 32 again.
        const qreal y = kFirstBaseline + j * height;
        // value() gives an empty text past the end of a short row, where at() must not be called.
        const auto cell = [&row](Column c) { return row.value(c); };
        const auto put = [&](const Place &p, const QColor &colour) {
            const QString text = cell(p.column);
            // A blank row adds no text but still moves j on, which leaves an empty line on the
            // page.
            if (!text.isEmpty())
                texts.append({pageIndex, text, qreal(p.x), y, p.align, colour, false});
        };
        if (velk::sameText(cell(DH), u"DH"))
            put({DH, 40, Align::Left}, kRed);
        put({Date, 35, Align::Right}, kBlack);
        put({Flt, 70, Align::Right}, kBlack);
        const bool summary = velk::sameText(cell(DCity), u"Rpt");
        const bool totals = velk::sameText(cell(DCity), u"TAFB");
        if (summary) {
            for (const Place &p : kSummary)
                put(p, kBlue);
        } else {
            // The totals row comes through here as well. kLegMiddle shares no column with kTotals
            // or kLegStart, so no cell prints twice.
            for (const Place &p : kLegMiddle)
                put(p, kBlack);
        }
        if (totals) {
            for (const Place &p : kTotals)
                put(p, kBlue);
        }
        if (!summary && !totals) {
            // Neither leg table has a place for DayBlk, Duty or Cred, so a leg row's text in those
            // columns is not printed.
            for (const Place &p : kLegStart)
                put(p, kBlack);
        }
        ++j;
    }
    // With no rows this is still one page, which holds the headings.
    out.pageCount = pageIndex + 1;
    return out;
}

} // namespace listboxprintout
