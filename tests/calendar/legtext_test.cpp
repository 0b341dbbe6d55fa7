/*
 * Checks the texts that carry flight legs and hotels. legText runs the fields of a leg together
 * without separators, and convertEventText takes them apart again by the length of the text alone.
 * hotelKey builds the key of a pairing's hotel data, hotelForDay follows it from a day to a hotel
 * text, and HotelLines splits such a text into a name and a part in parentheses.
 */
#include <gtest/gtest.h>

#include "calendar/legtext.h"
#include "support/testsupport.h"

namespace {

struct LegCase
{
    const char *text;
    QStringList expected; // trip, flight, dep city, dep time, arr city, arr time
};

class LegTextColumns : public ::testing::TestWithParam<LegCase>
{
};

// The cities and times take the last 14 characters: 3 + 4 + 3 + 4. A flight number of one or four
// digits makes 15 or 18, and a pairing name of four characters before it makes 19 or 22. Other
// lengths are not taken apart.
TEST_P(LegTextColumns, TakesTheTextApartByItsLength)
{
    // Filled beforehand to show which fields a text leaves alone. The trip is emptied even when
    // nothing else changes, so a label from an earlier leg cannot stay.
    LegTextFields legs{"old", "OLD", "AAA", "1111", "BBB", "2222"};
    legs.convertEventText(QString::fromLatin1(GetParam().text));
    EXPECT_EQ(
        (QStringList{legs.trip, legs.fltNumber, legs.dCity, legs.dtime, legs.aCity, legs.aTime}),
        GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LegTextColumns,
    ::testing::Values(
        LegCase{"7ORD1200DFW1330", {"", "7", "ORD", "1200", "DFW", "1330"}},
        LegCase{"1234DFW1400ATL1700", {"", "1234", "DFW", "1400", "ATL", "1700"}},
        LegCase{"A1015DFW0700ORD0900", {"TRIP A101", "5", "DFW", "0700", "ORD", "0900"}},
        LegCase{"A1011234DFW0700ORD0900", {"TRIP A101", "1234", "DFW", "0700", "ORD", "0900"}},
        // Four characters empty the flight number; the rest stays.
        LegCase{"A101", {"", "", "AAA", "1111", "BBB", "2222"}},
        LegCase{"ABC", {"", "OLD", "AAA", "1111", "BBB", "2222"}},
        LegCase{"12345678901234", {"", "OLD", "AAA", "1111", "BBB", "2222"}},
        LegCase{"12345678901234567890123", {"", "OLD", "AAA", "1111", "BBB", "2222"}},
        LegCase{"", {"", "OLD", "AAA", "1111", "BBB", "2222"}}));

TEST(LegText, RunsTheLegFieldsTogether)
{
    EXPECT_EQ(legText("0123", "DFW", "0700", "ORD", "0900"), QStringLiteral("0123DFW0700ORD0900"));
    EXPECT_EQ(hotelKey(QStringLiteral("A123"), 3, 5), QStringLiteral("A1230305"));
    EXPECT_EQ(hotelKey(QStringLiteral("A123"), 12, 30), QStringLiteral("A1231230"));
}

struct HotelCase
{
    const char *text;
    const char *name;
    const char *detail;
};

class HotelTextLines : public ::testing::TestWithParam<HotelCase>
{
};

// The name ends before the first parenthesis and holds at most 25 characters. A part in
// parentheses counts only if it comes before the word trans, and only the first one is taken;
// without one the detail is a lone opening parenthesis.
TEST_P(HotelTextLines, NameAndParenthesisedPart)
{
    const HotelLines lines = HotelLines::of(QString::fromLatin1(GetParam().text));
    EXPECT_EQ(lines.name, QString::fromLatin1(GetParam().name));
    EXPECT_EQ(lines.detail, QString::fromLatin1(GetParam().detail));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HotelTextLines,
    ::testing::Values(
        HotelCase{" Marriott Downtown (555-1234) trans shuttle", "Marriott Downtown", "(555-1234)"},
        HotelCase{"Hilton", "Hilton", "("},
        HotelCase{"Hilton trans van (555)", "Hilton trans van", "("},
        HotelCase{"Inn (one) (two)", "Inn", "(one)"},
        HotelCase{"ABCDEFGHIJKLMNOPQRSTUVWXY (x)", "ABCDEFGHIJKLMNOPQRSTUVWXY", "(x)"},
        HotelCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ (x)", "ABCDEFGHIJKLMNOPQRSTUVWXY", "(x)"}));

TEST(HotelForDay, FollowsTheReferenceThroughBothDictionaries)
{
    velk::CaseInsensitiveDict<QString> keys, data, list;
    keys.setValue("3/6/10", "A1230305,2");
    keys.setValue("3/7/10", "A1230305,3");
    keys.setValue("3/8/10", "A1230305");
    keys.setValue("3/9/10", "B9990309,1");
    data.setValue("a1230305", "11,12");
    list.setValue("12", "Westin (555-0100)");
    // The day leads to A1230305 and field 2. The hotel data holds 11,12 under that key in another
    // case, so field 2 is 12, and the list gives the Westin text for it.
    const auto found = hotelForDay("3/6/10", &keys, &data, &list);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, QStringLiteral("Westin"));
    // Past the entry's fields, no day number, no hotel data, or no day.
    EXPECT_FALSE(hotelForDay("3/7/10", &keys, &data, &list));
    EXPECT_FALSE(hotelForDay("3/8/10", &keys, &data, &list));
    EXPECT_FALSE(hotelForDay("3/9/10", &keys, &data, &list));
    EXPECT_FALSE(hotelForDay("3/1/10", &keys, &data, &list));
    EXPECT_FALSE(hotelForDay("3/6/10", nullptr, &data, &list));
    EXPECT_FALSE(hotelForDay("3/6/10", &keys, nullptr, nullptr));
}

} // namespace
