// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include "pairingfixtures.h"
#include "pairingview/hoteltext.h"

using pairingfixtures::str;

TEST(HotelText, GridShowsDescriptionAndTransportOnTwoRows)
{
    const struct
    {
        const char *text;
        const char *hotel;
        const char *transport;
        bool hasTransport;
    } cases[] = {
        // Description, then the transport part.
        {"Hyatt Regency (404-555-0100) trans Airport Shuttle (10 min)",
         "Hyatt Regency (404-555-0100)", "Airport Shuttle (10 min)", true},
        // Only the text between the first "trans " and the second.
        {"Inn (1) trans Van (2) trans Taxi (3)", "Inn (1)", "Van (2)", true},
        // "trans" without a blank after it: the transport row stays empty.
        {"Lodge (5) transfer", "Lodge (5)", "", true},
        // No transport part: shown whole and untrimmed.
        {" Marriott (312-555-0100) ", " Marriott (312-555-0100) ", "", false},
        // A text that begins with "trans" is shown whole.
        {"trans Van only ", "trans Van only ", "", false},
        // The mark is the hotel file's lower-case word.
        {"Transit Inn (7)", "Transit Inn (7)", "", false},
        {"", "", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const hoteltext::GridLines lines = hoteltext::gridLines(str(c.text));
        EXPECT_EQ(lines.hotel, str(c.hotel));
        EXPECT_EQ(lines.transport, str(c.transport));
        EXPECT_EQ(lines.hasTransport, c.hasTransport);
        EXPECT_EQ(hoteltext::hotelPart(str(c.text)), str(c.hotel));
    }
}

TEST(HotelText, PrintedLinesSplitOnlyPastSeventyThreeCharacters)
{
    const QString name73 = QString(58, u'H') + str(" trans Van (1)");
    ASSERT_EQ(name73.size(), 72);
    const QString exactly73 = name73 + u')';
    const QString long74 = exactly73 + u'!';
    const QString longWithoutMark = QString(80, u'x');
    const QString longStartingWithMark = str("trans ") + QString(80, u'v');

    EXPECT_EQ(hoteltext::printedLines(exactly73), QStringList{exactly73});
    EXPECT_EQ(hoteltext::printedLines(long74),
              (QStringList{QString(58, u'H') + u' ', str("trans Van (1))!")}));
    EXPECT_EQ(hoteltext::printedLines(longWithoutMark), QStringList{longWithoutMark});
    EXPECT_EQ(hoteltext::printedLines(longStartingWithMark), QStringList{longStartingWithMark});
}

TEST(HotelText, HotelIndexIsTheLayoversFieldOfTheEntry)
{
    const struct
    {
        const char *entry;
        qsizetype layover;
        const char *index;
    } cases[] = {
        {"12,15", 1, "12"}, {"12,15", 2, "15"},   {"12,15", 3, ""}, {"12", 2, ""},
        {"12,,15", 2, ""},  {"12, 15", 2, " 15"}, {"12,15", 0, ""}, {"", 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " #" + std::to_string(c.layover));
        EXPECT_EQ(hoteltext::findHotelIndex(str(c.entry), c.layover), str(c.index));
    }
}
