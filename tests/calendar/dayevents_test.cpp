/*
 * Checks how the entries of a calendar cell become lines of text with a place and a colour.
 * ShortenString cuts a text to a width, eventLineText and eventColour give one entry's text and
 * colour, and layOutDayEvents puts the lines of a day together from a DayEventsInput and the event
 * list. Widths come from fixedPitch, so positions can be worked out by hand without a real font.
 * Since the list puts the newest of equal starts first, entries are added in the reverse of the
 * order they are drawn in.
 */
#include <gtest/gtest.h>

#include "calendar/dayevents.h"
#include "calendar/legtext.h"
#include "calendartestsupport.h"
#include "support/testsupport.h"

namespace {

struct ShortenCase
{
    const char *text;
    double width;
    const char *expected;
};

class ShortenToWidth : public ::testing::TestWithParam<ShortenCase>
{
};

TEST_P(ShortenToWidth, CutsOrKeeps)
{
    const ShortenCase c = GetParam();
    const QString out = ShortenString(QString::fromLatin1(c.text), fixedPitch(), c.width);
    EXPECT_EQ(out, QString::fromLatin1(c.expected));
    // A text that fits is returned whole even when it is exactly as wide as the space, but a cut
    // one must be strictly narrower. An empty result has no width to compare.
    if (out != QString::fromLatin1(c.text) && !out.isEmpty()) {
        EXPECT_LT(fixedPitch().width(out), c.width);
    }
}

// Six pixels a character.
INSTANTIATE_TEST_SUITE_P(Widths, ShortenToWidth,
                         ::testing::Values(ShortenCase{"ABCDEF", 36, "ABCDEF"},  // exactly as wide
                                           ShortenCase{"ABCDEF", 35.5, "AB..."}, // 30 < 35.5
                                           ShortenCase{"ABCDEF", 30, "A..."},    // 30 is not < 30
                                           ShortenCase{"ABCDEF", 19, "..."},
                                           ShortenCase{"ABCDEF", 18, ""}, // not even "..." fits
                                           ShortenCase{"ABCDEF", 0, ""}, ShortenCase{"", 0, ""}));

TEST(ShortenString, EndsWhenNothingIsNarrowerThanTheWidth)
{
    // A measure that never gets narrower than the width must not loop.
    const TextMeasure wide{[](const QString &) { return 1000.0; }, 13};
    EXPECT_EQ(ShortenString(QStringLiteral("Some text"), wide, 10), QString());
}

// Joins the pieces of a line with a bar, so that a comparison shows where one column ends and the
// next begins.
QStringList texts(const QList<EventLine> &lines)
{
    QStringList out;
    for (const EventLine &line : lines) {
        QStringList pieces;
        for (const TextPiece &p : line.pieces)
            pieces.append(p.text);
        out.append(pieces.join(QLatin1Char('|')));
    }
    return out;
}

// A cell of the March grid with its top left corner at 59, 162. It is 51 wide, which holds eight
// characters of six pixels.
DayEventsInput cellInput(CalendarKind kind, const velk::Date &day)
{
    DayEventsInput in;
    in.kind = kind;
    in.cellDate = day;
    in.x = 59;
    in.y = 162;
    in.cellWidth = 51;
    in.dayNumberBoxHeight = 16;
    in.shownMonth = 3;
    return in;
}

TEST(DayEvents, ADutyDayListsStartStationEndTopToBottom)
{
    CalendarEventList events;
    const velk::Date day(2010, 3, 15);
    // The main window adds end, station, start.
    events.AddEvent(allDay("1830", day));
    events.AddEvent(allDay(" ATL", day));
    events.AddEvent(allDay("0645", day));
    events.AddEvent(allDay("0700", day.addDays(1)));
    LegTextFields legs;
    const QList<EventLine> lines =
        layOutDayEvents(cellInput(CalendarKind::Main, day), events, fixedPitch(), legs);
    // Each text gets a leading space in the main calendar, so the station, which already has one,
    // shows two. The entry for the next day is left out.
    EXPECT_EQ(texts(lines), (QStringList{" 0645", "  ATL", " 1830"}));
    // One line below the other, the first under the day number.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].baseline, 162 + 13 + 16 - 3);
    EXPECT_EQ(lines[1].baseline, lines[0].baseline + 13);
    // The baselines are 188, 201 and 214. A line's box reaches one line height up from its
    // baseline, so the third runs from 201 and fills the width of the cell.
    EXPECT_EQ(lines[2].location, QRect(59, lines[2].baseline - 13, 51, 13));
    EXPECT_EQ(lines[0].eventIndex, 0);
}

// Minutes appear only when they are not zero: 14:00 becomes 2 PM, while 23:59 keeps them as 11:59
// PM.
TEST(DayEvents, TimedEntryShowsItsTimeWithoutFullHours)
{
    CalendarEvent e;
    e.Summary = QStringLiteral("Sim");
    e.FromDate = velk::Date(2010, 3, 15, 14, 0);
    EXPECT_EQ(eventLineText(e), QStringLiteral("2 PM Sim"));
    e.FromDate = velk::Date(2010, 3, 15, 23, 59);
    EXPECT_EQ(eventLineText(e), QStringLiteral("11:59 PM Sim"));
}

struct ColourCase
{
    CalendarKind kind;
    velk::Date day;
    QColor expected;
};

class EntryColour : public ::testing::TestWithParam<ColourCase>
{
};

// The month on show is March in every case. In the main calendar a day of another month is grey
// even on a Sunday, so the month is decided before the weekday. The constraint calendar marks the
// other month in red and leaves Sundays black, and print uses black for both.
TEST_P(EntryColour, ByKindDayAndMonth)
{
    EXPECT_EQ(eventColour(GetParam().kind, GetParam().day, 3), GetParam().expected);
}

// March 14, 2010 is a Sunday; April 4 a Sunday of the month after.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EntryColour,
    ::testing::Values(ColourCase{CalendarKind::Main, velk::Date(2010, 3, 14), {190, 0, 0}},
                      ColourCase{CalendarKind::Main, velk::Date(2010, 3, 13), {0, 0, 0}},
                      ColourCase{CalendarKind::Main, velk::Date(2010, 4, 4), {120, 120, 120}},
                      ColourCase{CalendarKind::Constraint, velk::Date(2010, 3, 14), {0, 0, 0}},
                      ColourCase{CalendarKind::Constraint, velk::Date(2010, 4, 4), {255, 0, 0}},
                      ColourCase{CalendarKind::Print, velk::Date(2010, 4, 4), {0, 0, 0}}));

TEST(DayEvents, LongTextsAreCutToTheCellAndAllLinesAreKept)
{
    CalendarEventList events;
    const velk::Date day(2010, 3, 15);
    for (int i = 0; i < 9; ++i)
        events.AddEvent(allDay(QStringLiteral("ABCDEFGHIJKL%1").arg(i), day));
    LegTextFields legs;
    const QList<EventLine> lines =
        layOutDayEvents(cellInput(CalendarKind::Main, day), events, fixedPitch(), legs);
    ASSERT_EQ(lines.size(), 9); // below the cell's bottom too
    // With its leading space the text has 14 characters, 84 pixels. Five of them and the dots make
    // 48, which is below 51; one more would make 54.
    EXPECT_EQ(lines[0].pieces[0].text, QStringLiteral(" ABCD..."));
}

TEST(DayEvents, PrintedDaysDrawTheSummaryShifted)
{
    CalendarEventList events;
    const velk::Date day(2010, 3, 15);
    events.AddEvent(allDay(" ATL", day));
    LegTextFields legs;
    const QList<EventLine> lines =
        layOutDayEvents(cellInput(CalendarKind::Print, day), events, fixedPitch(), legs);
    ASSERT_EQ(lines.size(), 1);
    // Print adds no leading space of its own. The text moves 25 to the right instead, and its
    // baseline lies 15 below the bottom of a line box that starts at 173.
    EXPECT_EQ(lines[0].pieces[0].text, QStringLiteral(" ATL"));
    EXPECT_EQ(lines[0].pieces[0].x, 59 + 25);
    EXPECT_EQ(lines[0].baseline, 162 + 13 + 16 - 5 + 15);
    EXPECT_EQ(lines[0].location.top(), 162 + 16 - 5);
}

TEST(DayEvents, PrintedLegsInColumnsWithOneTripLabel)
{
    CalendarEventList events;
    const velk::Date first(2010, 3, 15), second(2010, 3, 16);
    // The loader adds a pairing's legs last to first.
    events.AddEvent(allDay("1234DFW1400ATL1700", second, "A101", first));
    events.AddEvent(allDay("88ATL0800DFW1000", second, "A101", first));
    events.AddEvent(allDay("7ORD1200DFW1330", first, "A101", first));
    events.AddEvent(allDay("15DFW0700ORD0900", first, "A101", first));
    events.AddEvent(allDay("99XXX0100YYY0200", first, "B202", first));
    DayEventsInput in = cellInput(CalendarKind::Print, first);
    in.printLegs = true;
    in.cellWidth = 200;
    LegTextFields legs;
    // At one pixel a character, a text's width equals its length, which makes the right-aligned
    // column easy to check. B202 was added last, so its leg stands first and gives the label; A101
    // starts on the same day but gets none.
    const QList<EventLine> day1 = layOutDayEvents(in, events, fixedPitch(1), legs);
    // Only the first leg of a first day heads the cell, with its own pairing.
    EXPECT_EQ(texts(day1), (QStringList{"Trip|B202", "99|XXX|0100|YYY|0200", "15|DFW|0700|ORD|0900",
                                        "7|ORD|1200|DFW|1330"}));
    EXPECT_EQ(day1[0].baseline, 162 + 10);
    // The two digits of 99 begin at 74 so that they end at 76. A longer flight number begins
    // further left and ends at the same place.
    EXPECT_EQ(day1[1].baseline, 162 + 16 + 2);
    // Flight numbers end at x + 17; the other columns start at fixed places.
    EXPECT_EQ(day1[1].pieces[0].x, 59 + 17 - 2);
    EXPECT_EQ(day1[1].pieces[4].x, 59 + 61);

    in.cellDate = second;
    const QList<EventLine> day2 = layOutDayEvents(in, events, fixedPitch(1), legs);
    // A cell of a pairing that began the day before has no label.
    EXPECT_EQ(texts(day2), (QStringList{"88|ATL|0800|DFW|1000", "1234|DFW|1400|ATL|1700"}));
}

TEST(DayEvents, EmptyListAndOtherDaysDrawNothing)
{
    CalendarEventList events;
    LegTextFields legs;
    const velk::Date day(2010, 3, 15);
    EXPECT_TRUE(
        layOutDayEvents(cellInput(CalendarKind::Main, day), events, fixedPitch(), legs).isEmpty());
    // The neighbours on both sides show that only the cell's own day is drawn, not everything up
    // to it or after it.
    events.AddEvent(allDay("x", day.addDays(-1)));
    events.AddEvent(allDay("y", day.addDays(1)));
    EXPECT_TRUE(
        layOutDayEvents(cellInput(CalendarKind::Main, day), events, fixedPitch(), legs).isEmpty());
}

} // namespace
