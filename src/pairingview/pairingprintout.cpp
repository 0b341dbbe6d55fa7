/*
 * Lays a pairing out as positioned texts, page by page. Both public functions go through build,
 * where a null Hotels pointer means the plain printout. build walks the legs once and has the row
 * functions write through one Page, which turns its current page, row and gap into a height for
 * each text. Rows must go out in reading order, each between beginRow and endRow, because Page
 * moves only forward. The Printout grows inside Page, hotel fields included, and is moved out at
 * the end.
 */
#include "pairingprintout.h"

#include <utility>

#include "hoteltext.h"
#include "model/trips.h"
#include "pairinganswers.h"
#include "pairingdates.h"

namespace pairingprintout {

namespace {

constexpr qreal kTitleY = 15;
constexpr qreal kHeadingY = 25;
constexpr qreal kFirstRowY = 34;
constexpr qreal kHotelX = 168;

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kDarkBlue(0, 0, 160);
const QColor kDarkRed(160, 0, 0);

struct Column
{
    qreal x;
    Align align;
};

// The gap that the closing of day d leaves below it: 3 points a day for the
// first three days.
qreal gapAfterDay(qint32 d)
{
    // The value is the whole gap so far, not an addition to it: days 1, 2 and 3 give 3, 6 and 9,
    // and day 4 stays at 9.
    return d >= 3 ? 9 : 3 * d;
}

// Holds the writing position. The row restarts at 0 on a new page but the gap carries over, so the
// first row there stands at 34 plus the gap.
class Page
{
public:
    Page(const PageMetrics &metrics, QColor titleColour, QString pairingNumber)
        : m_metrics(metrics), m_titleColour(titleColour), m_pairingNumber(std::move(pairingNumber))
    {
        header();
    }

    // Starts a row; a row whose letters would pass the page's end begins a
    // new page (a page always takes at least one row).
    void beginRow()
    {
        // With the default metrics and no gap, row 62 stands at 34 + 62 * 11 = 716 and its letters
        // end at 718, within 720; row 63 would end at 729 and moves over. Without the m_row test,
        // a page too short for one row would be left with its headings alone.
        if (m_row > 0 && rowY() + m_metrics.descent > m_metrics.pageHeight) {
            ++m_page;
            m_row = 0;
            header();
        }
    }
    void endRow() { ++m_row; }

    void text(Column column, const QString &text, QColor colour = kBlack)
    {
        add(column, rowY(), text, colour, false);
    }
    void setGap(qreal gap) { m_gap = gap; }

    // Ends the use of this Page: the texts are moved out, so nothing may be written afterwards.
    // m_page counts from 0, hence the added 1.
    Printout result()
    {
        m_out.pageCount = m_page + 1;
        return std::move(m_out);
    }
    Printout &out() { return m_out; }

private:
    qreal rowY() const { return kFirstRowY + m_row * (m_metrics.textHeight + 1) + m_gap; }

    void add(Column column, qreal y, const QString &text, QColor colour, bool bold)
    {
        // Empty values leave no text, so the row functions can pass optional cells untested; the
        // row still takes its height.
        if (text.isEmpty())
            return;
        m_out.texts.append({m_page, text, column.x, y, column.align, colour, bold});
    }

    // Gives add fixed heights instead of rowY, so the gap does not shift the title or headings.
    void header()
    {
        add({17, Align::Left}, kTitleY, QStringLiteral("Trip"), m_titleColour, true);
        add({39, Align::Left}, kTitleY, m_pairingNumber, m_titleColour, true);
        static const struct
        {
            Column column;
            const char *text;
        } kHeadings[] = {{{35, Align::Right}, "Date"},  {{73, Align::Right}, "Flt"},
                         {{90, Align::Left}, "Depart"}, {{145, Align::Left}, "Arrive"},
                         {{200, Align::Right}, "Eq"},   {{223, Align::Right}, "Blk"},
                         {{252, Align::Right}, "Grnd"}, {{274, Align::Right}, "Blk"},
                         {{300, Align::Right}, "Duty"}, {{325, Align::Right}, "Cred"}};
        for (const auto &h : kHeadings)
            add(h.column, kHeadingY, QString::fromLatin1(h.text), kBlack, true);
    }

    PageMetrics m_metrics;
    QColor m_titleColour;
    QString m_pairingNumber;
    Printout m_out;
    int m_page = 0;
    int m_row = 0;
    qreal m_gap = 0;
};

constexpr Column at(qreal x)
{
    return {x, Align::Right};
}

void legRow(Page &page, const Legs &leg, const QString &dateText)
{
    page.beginRow();
    page.text(at(35), dateText);
    page.text({39, Align::Left}, leg.deadHead(), kRed);
    page.text(at(73), leg.flightNumber());
    page.text(at(99), leg.departCity());
    page.text(at(125), leg.departTime());
    page.text(at(151), leg.arriveCity());
    page.text(at(177), leg.arriveTime());
    page.text(at(200), leg.aircraftType());
    page.text(at(223), leg.flightTime());
    page.text(at(252), leg.groundTime());
    page.text(at(274), leg.aircraftChange(), kRed);
    page.endRow();
}

// Report and release stand in the legs' departure and arrival time columns (125 and 177). The last
// day has no layover after it, so L/O, overnight and rest are left out.
void closingRow(Page &page, const Trips &trip, qint32 day, bool lastDay, QColor blue)
{
    const pairinganswers::DutyDay d = pairinganswers::dutyDay(trip, day);
    page.beginRow();
    page.text(at(99), QStringLiteral("Rpt"), blue);
    page.text(at(125), d.report, blue);
    page.text(at(151), QStringLiteral("Rls"), blue);
    page.text(at(177), d.release, blue);
    if (!lastDay) {
        page.text(at(200), QStringLiteral("L/O"), blue);
        page.text(at(223), d.overnight, blue);
        page.text(at(252), d.rest, blue);
    }
    page.text(at(274), d.block, blue);
    page.text(at(300), d.duty, blue);
    page.text(at(325), d.pay, blue);
    page.endRow();
}

void totalsRow(Page &page, const Trips &trip)
{
    const pairinganswers::Totals sums = pairinganswers::totals(trip);
    page.beginRow();
    page.text(at(99), QStringLiteral("TAFB"));
    page.text(at(125), sums.timeAwayFromBase);
    page.text(at(252), QStringLiteral("Totals"));
    page.text(at(274), sums.flightTime);
    page.text(at(325), sums.pay);
    page.endRow();
}

// A missing dictionary or key ends this without a row. Each layover writes over the index and name
// of the one before, so the Printout ends up with the latest found.
void hotelRows(Page &page, const Hotels &hotels, qint32 day)
{
    Printout &out = page.out();
    if (!hotels.hotelData || !hotels.hotelData->hasKey(out.hotelKey))
        return;
    out.hotelIndex = hoteltext::findHotelIndex(hotels.hotelData->value(out.hotelKey), day);
    if (!hotels.hotelList || !hotels.hotelList->hasKey(out.hotelIndex))
        return;
    const QStringList lines = hoteltext::printedLines(hotels.hotelList->value(out.hotelIndex));
    out.hotel = lines.first();
    for (const QString &line : lines) {
        page.beginRow();
        page.text({kHotelX, Align::Centre}, line, kDarkRed);
        page.endRow();
    }
}

Printout build(const Trips &trip, const QString &pairingNumber,
               const std::optional<velk::Date> &start, const PageMetrics &metrics,
               const Hotels *hotels, const QString &priorHotelKey)
{
    const QColor blue = hotels ? kDarkBlue : kBlue;
    Page page(metrics, blue, pairingNumber);
    std::optional<velk::Date> running = start;
    page.out().hotelKey = priorHotelKey;
    // The key has to be built here, while running still holds the start date; the loop moves it
    // on.
    if (hotels && running)
        page.out().hotelKey = trip.Trip() + pairingdates::formatDate(*running);

    qint32 day = 0;
    QString dateText;
    for (const Legs &leg : trip.myLegs) {
        if (leg.startsDutyDay()) {
            // day counts the days already closed, as a new day's first leg closes the day before
            // it. With three duty days the loop closes 1 and 2, and the call after it closes 3 as
            // day + 1.
            ++day;
            if (running)
                running = running->addDays(1);
            closingRow(page, trip, day, false, blue);
            if (hotels)
                hotelRows(page, *hotels, day);
            // Set after the closing and hotel rows, so that the space opens below them.
            page.setGap(gapAfterDay(day));
        }
        if (running)
            dateText = pairingdates::dayText(*running);
        legRow(page, leg, dateText);
    }
    closingRow(page, trip, day + 1, true, blue);
    totalsRow(page, trip);
    return page.result();
}

} // namespace

Printout layout(const Trips &trip, const QString &pairingNumber,
                const std::optional<velk::Date> &start, const PageMetrics &page)
{
    return build(trip, pairingNumber, start, page, nullptr, QString());
}

Printout layoutWithHotels(const Trips &trip, const QString &pairingNumber,
                          const std::optional<velk::Date> &start, const PageMetrics &page,
                          const Hotels &hotels, const QString &priorHotelKey)
{
    return build(trip, pairingNumber, start, page, &hotels, priorHotelKey);
}

} // namespace pairingprintout
