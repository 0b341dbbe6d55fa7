/*
 * Checks the airport table and the lookup that turns a code into a city name.
 * loadAirportCodeAndCityNameArrays fills two static lists in prefsModule, matched by index, and
 * cityNameOrCode answers from what has been loaded. Loading therefore has to come before a lookup
 * that should find a city.
 */
#include <gtest/gtest.h>

#include "model/stations.h"
#include "settings/prefsmodule.h"
#include "support/testsupport.h"

using Stations::cityNameOrCode;
using Stations::loadAirportCodeAndCityNameArrays;

namespace {

class StationTable : public ::testing::Test
{
protected:
    // The lists are static and outlive a test. Without this reset a table loaded by one test would
    // still be there when the empty-list test expects MDW back unchanged.
    void SetUp() override
    {
        prefsModule::myAirportCode.clear();
        prefsModule::myCityName.clear();
    }
};

} // namespace

TEST_F(StationTable, EmptyListsLeaveEveryCodeUnchanged)
{
    for (const char *code : {"MDW", "ATL", "XYZ"})
        EXPECT_EQ(cityNameOrCode(QString::fromLatin1(code)), QString::fromLatin1(code));
}

TEST_F(StationTable, LoadingFillsParallelListsInCodeOrder)
{
    // Loading twice over a stray entry shows that a load replaces the lists: appending would leave
    // 1 + 89 + 89 = 179 codes.
    prefsModule::myAirportCode = {QStringLiteral("ZZZ")};
    prefsModule::myCityName = {QStringLiteral("Nowhere")};
    loadAirportCodeAndCityNameArrays();
    loadAirportCodeAndCityNameArrays();

    const QStringList &codes = prefsModule::myAirportCode;
    const QStringList &cities = prefsModule::myCityName;
    ASSERT_EQ(codes.size(), 89);
    ASSERT_EQ(cities.size(), 89);
    EXPECT_FALSE(codes.contains(QStringLiteral("ZZZ")));
    EXPECT_EQ(codes.first(), QStringLiteral("ABQ"));
    EXPECT_EQ(cities.first(), QStringLiteral("Albuquerque"));
    EXPECT_EQ(codes.last(), QStringLiteral("TUS"));
    EXPECT_EQ(cities.last(), QStringLiteral("Tuscon"));
    for (qsizetype k = 0; k < codes.size(); ++k) {
        EXPECT_EQ(codes.at(k).size(), 3) << k;
        EXPECT_EQ(codes.at(k), codes.at(k).toUpper()) << k;
        EXPECT_FALSE(cities.at(k).isEmpty()) << k;
        // Strictly ascending order also rules out duplicate codes.
        if (k > 0) {
            EXPECT_LT(codes.at(k - 1), codes.at(k)) << "codes in alphabetical order at " << k;
        }
    }
}

TEST_F(StationTable, LookupIgnoresCaseAndKeepsUnknownCodes)
{
    loadAirportCodeAndCityNameArrays();
    // A lookup needs the whole code: MD does not match MDW and comes back as given, as do an empty
    // text and the unknown XYZ.
    const struct
    {
        const char *code;
        const char *shown;
    } cases[] = {
        {"mdw", "Chicago"},
        {"MDW", "Chicago"},
        {"TUS", "Tuscon"},
        {"DCA", "Washington, DC"},
        {"pdx", "Portland, OR"},
        {"PWM", "Portland, ME"},
        {"CAK", "Canton-Akron"},
        {"ABQ", "Albuquerque"},
        {"STL", "St. Louis"},
        {"XYZ", "XYZ"},
        {"", ""},
        {"MD", "MD"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cityNameOrCode(QString::fromLatin1(c.code)), QString::fromLatin1(c.shown))
            << c.code;
}
