/*
 * Checks the plain text given for a leg, a pairing and a bid line. A leg becomes one row of date,
 * four-digit flight number and two airport and time pairs; a pairing or line gives several rows.
 * Expected rows are spelled out in full, which pins order, padding and spacing. The pairing
 * fixtures recur in several tables, so a change to one alters several expectations. One test
 * switches the process time zone and has to put it back.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "ffdo/ffdotext.h"
#include "ffdofixtures.h"
#include "model/legs.h"
#include "support/testsupport.h"

using namespace ffdofixtures;

namespace {

// Turns a four-digit clock into minutes after midnight by splitting it after the second character:
// "0730" gives 7 * 60 + 30 = 450. The hour needs its leading zero, as "730" would split into 73
// and 0.
int minutesOf(const char *clock)
{
    const QString text = str(clock);
    return text.left(2).toInt() * 60 + text.mid(2).toInt();
}

// A leg read from its time fields and descriptor as the pairings file holds
// them; flight is the descriptor's four flight-number characters.
Legs leg(const char *flight, const char *from, const char *dep, const char *to, const char *arr)
{
    // The two times sit end to end in one string, departure first, so swapping them would swap the
    // printed times. The airports travel apart from them, in the descriptor.
    return Legs(tripsfixture::field(minutesOf(dep)) + tripsfixture::field(minutesOf(arr)),
                QString(), tripsfixture::descriptor(str(flight), str(from), str(to)));
}

} // namespace

TEST(FFDOLegLine, WritesSixFieldsTwoSpacesApart)
{
    struct Case
    {
        const char *flight;
        velk::Date date;
        const char *expected;
    };
    // All cases share the same airports and times, so a failure points to the flight number or the
    // date. The last two show month before day: May 3, 2010 prints as 05/03/2010.
    const Case cases[] = {
        {"123", velk::Date(2008, 3, 5), "03/05/2008  0123  ORD  0730  DEN  0915"},
        {"1234", velk::Date(2008, 3, 5), "03/05/2008  1234  ORD  0730  DEN  0915"},
        // Letters after the digits are dropped; a number led by letters is 0.
        {" 45B", velk::Date(2008, 3, 5), "03/05/2008  0045  ORD  0730  DEN  0915"},
        {"AB12", velk::Date(2008, 3, 5), "03/05/2008  0000  ORD  0730  DEN  0915"},
        {"", velk::Date(2008, 3, 5), "03/05/2008  0000  ORD  0730  DEN  0915"},
        {"7", velk::Date(2010, 5, 3), "05/03/2010  0007  ORD  0730  DEN  0915"},
        {"7", velk::Date(2026, 12, 25), "12/25/2026  0007  ORD  0730  DEN  0915"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ffdo::legLine(leg(c.flight, "ORD", "0730", "DEN", "0915"), c.date),
                  str(c.expected))
            << c.flight;
}

TEST(FFDOLegLine, FormatDateIsEmptyWithoutADate)
{
    EXPECT_EQ(ffdo::formatDate(std::nullopt), QString());
    // A time of 23:59 neither shows nor pushes the date on, and a one-digit month or day gains a
    // leading zero.
    EXPECT_EQ(ffdo::formatDate(velk::Date(2026, 1, 9, 23, 59)), str("01/09/2026"));
}

// A pairing's legs: each new duty day one calendar day later, deadheads
// included, and no line end after the last leg.
TEST(FFDOPairingText, DatesDutyDaysFromTheStartDate)
{
    struct Case
    {
        const char *name;
        tripsfixture::Pairing pairing;
        velk::Date start;
        QStringList lines;
    };
    // The three-day pairing has five legs split two, two and one over its duty days, so their
    // dates lie 0, 0, 1, 1 and 2 days after the start. From January 31 that gives 01/31 twice,
    // 02/01 twice and 02/02.
    const Case cases[] = {
        {"across the month end",
         threeDays(),
         velk::Date(2026, 1, 31),
         {"01/31/2026  0101  ATL  0700  BOS  0850", "01/31/2026  0102  BOS  1000  LGA  1140",
          "02/01/2026  0103  LGA  0700  ORD  0900", "02/01/2026  1104  ORD  1000  DEN  1200",
          "02/02/2026  0105  DEN  0700  ATL  1000"}},
        {"across the year end",
         threeDays(),
         velk::Date(2025, 12, 31),
         {"12/31/2025  0101  ATL  0700  BOS  0850", "12/31/2025  0102  BOS  1000  LGA  1140",
          "01/01/2026  0103  LGA  0700  ORD  0900", "01/01/2026  1104  ORD  1000  DEN  1200",
          "01/02/2026  0105  DEN  0700  ATL  1000"}},
        {"into a leap day",
         threeDays(),
         velk::Date(2024, 2, 28),
         {"02/28/2024  0101  ATL  0700  BOS  0850", "02/28/2024  0102  BOS  1000  LGA  1140",
          "02/29/2024  0103  LGA  0700  ORD  0900", "02/29/2024  1104  ORD  1000  DEN  1200",
          "03/01/2024  0105  DEN  0700  ATL  1000"}},
        {"flight numbers with letters",
         lettered(),
         velk::Date(2026, 6, 1),
         {"06/01/2026  0012  ATL  0800  MCO  0920", "06/01/2026  0000  MCO  1020  ATL  1140"}},
        {"one leg", oneLeg(), velk::Date(2026, 6, 9), {"06/09/2026  0777  ATL  0900  DFW  1030"}},
    };
    for (const Case &c : cases) {
        const QString text = ffdo::pairingText(*read(c.pairing), c.start);
        EXPECT_EQ(text, c.lines.join(u'\n')) << c.name;
        EXPECT_FALSE(text.endsWith(u'\n')) << c.name;
    }
}

TEST(FFDOPairingText, APairingWithoutLegsGivesNoText)
{
    tripsfixture::Pairing reserve;
    reserve.name = str("RX01");
    reserve.days = {str("ATL0400")};
    EXPECT_EQ(ffdo::pairingText(*read(reserve), velk::Date(2026, 3, 1)), QString());
}

// At a clock change the day after is still the next calendar day.
TEST(FFDOPairingText, DaylightSavingChangesNeitherRepeatNorSkipADay)
{
    // A null result means TZ was not set at all, which differs from set but empty; the restore
    // below relies on that.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    tzset();
    // In New York, March 8, 2026 lasts 23 hours and November 1 lasts 25. Stepping 24 hours from
    // midnight on November 1 would land at 23:00 the same day and repeat the date, so both starts
    // put the change on the second duty day.
    const QString spring = ffdo::pairingText(*read(threeDays()), velk::Date(2026, 3, 7));
    const QString autumn = ffdo::pairingText(*read(threeDays()), velk::Date(2026, 10, 31));
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    // The C library has to reread the restored zone, or later tests in this process could still
    // run on New York time.
    tzset();
    const auto dates = [](const QString &text) {
        QStringList out;
        for (const QString &l : text.split(u'\n'))
            out << l.left(10);
        return out;
    };
    EXPECT_EQ(dates(spring),
              (QStringList{"03/07/2026", "03/07/2026", "03/08/2026", "03/08/2026", "03/09/2026"}));
    EXPECT_EQ(dates(autumn),
              (QStringList{"10/31/2026", "10/31/2026", "11/01/2026", "11/01/2026", "11/02/2026"}));
}

// A line's pairings run on with no separator; each starts on its own day of
// the bid month and only the line's very last leg has no line end.
TEST(FFDOLineText, ListsEveryPairingFromItsOwnStartDay)
{
    struct Case
    {
        const char *name;
        Lines line;
        qint32 year;
        qint32 month;
        QStringList lines;
    };
    // Start days pair up with pairing names by position. Day 31 in February 2026 counts on past
    // that month's 28 days, 31 - 28 = 3, and lands on March 3. An empty list of rows joins to an
    // empty string, the text expected of a line without pairings.
    const Case cases[] = {
        {"two pairings",
         line(12, {str("C300"), str("B200")}, {3, 30}),
         2026,
         4,
         {"04/03/2026  0777  ATL  0900  DFW  1030", "04/30/2026  0012  ATL  0800  MCO  0920",
          "04/30/2026  0000  MCO  1020  ATL  1140"}},
        // The second pairing starts on its day, not where the first ended.
        {"overlapping days",
         line(13, {str("A123"), str("C300")}, {1, 2}),
         2026,
         4,
         {"04/01/2026  0101  ATL  0700  BOS  0850", "04/01/2026  0102  BOS  1000  LGA  1140",
          "04/02/2026  0103  LGA  0700  ORD  0900", "04/02/2026  1104  ORD  1000  DEN  1200",
          "04/03/2026  0105  DEN  0700  ATL  1000", "04/02/2026  0777  ATL  0900  DFW  1030"}},
        {"into the next year",
         line(14, {str("A123")}, {30}),
         2025,
         12,
         {"12/30/2025  0101  ATL  0700  BOS  0850", "12/30/2025  0102  BOS  1000  LGA  1140",
          "12/31/2025  0103  LGA  0700  ORD  0900", "12/31/2025  1104  ORD  1000  DEN  1200",
          "01/01/2026  0105  DEN  0700  ATL  1000"}},
        {"a day past the month end runs on",
         line(15, {str("C300")}, {31}),
         2026,
         2,
         {"03/03/2026  0777  ATL  0900  DFW  1030"}},
        {"no pairings", line(16, {}, {}), 2026, 4, {}},
        {"a pairing the month lacks adds nothing",
         line(17, {str("Z999"), str("C300")}, {1, 5}),
         2026,
         4,
         {"04/05/2026  0777  ATL  0900  DFW  1030"}},
    };
    const auto all = month();
    for (const Case &c : cases) {
        const QString text = ffdo::lineText(c.line, all, c.year, c.month);
        EXPECT_EQ(text, c.lines.join(u'\n')) << c.name;
    }
}
