#pragma once

#include <array>

#include <QString>

// The built-in station table: the airport code of each station the airline
// serves and the name of its city, in code order.
namespace Stations {

struct Station
{
    const char *code;
    const char *city;
};

inline constexpr std::size_t kCount = 89;

const std::array<Station, kCount> &table();

// Replaces prefsModule::myAirportCode and myCityName by the table's codes
// and city names, in table order.
void loadAirportCodeAndCityNameArrays();

// The city of a station code as the loaded lists give it (codes compared
// without regard to case); the code itself when the lists do not hold it.
QString cityNameOrCode(const QString &code);

} // namespace Stations
