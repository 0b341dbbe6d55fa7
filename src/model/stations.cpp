/*
 * Keeps a fixed table of airport codes and city names, and copies it into two parallel string
 * lists in prefsModule that the city lookup searches. The lookup reads those lists and not the
 * table, so the load has to run first; while the lists are empty, every code comes back unchanged.
 * Position is the only link between a code and its city, so anything that alters one list must
 * alter the other in step.
 */
#include "model/stations.h"

#include "settings/prefsmodule.h"
#include "text/textvalue.h"

namespace Stations {

const std::array<Station, kCount> &table()
{
    // The entry count has to agree with kCount. One entry too many fails to compile, but one too
    // few compiles and leaves a last Station with null pointers, which would load as an empty code
    // and city.
    static constexpr std::array<Station, kCount> stations = {
        Station{"ABQ", "Albuquerque"},
        Station{"ALB", "Albany"},
        Station{"AMA", "Amarillo"},
        Station{"ATL", "Atlanta"},
        Station{"AUS", "Austin"},
        Station{"BDL", "Hartford"},
        Station{"BHM", "Birmingham"},
        Station{"BKG", "Branson"},
        Station{"BNA", "Nashville"},
        Station{"BOI", "Boise"},
        Station{"BOS", "Boston"},
        Station{"BUF", "Buffalo"},
        Station{"BUR", "Burbank"},
        Station{"BWI", "Baltimore"},
        Station{"CAK", "Canton-Akron"},
        Station{"CHS", "Charleston"},
        Station{"CLE", "Cleveland"},
        Station{"CLT", "Charlotte"},
        Station{"CMH", "Columbus"},
        Station{"CRP", "Corpus Christi"},
        Station{"CUN", "Cancun"},
        Station{"DAL", "Dallas"},
        Station{"DAY", "Dayton"},
        Station{"DCA", "Washington, DC"},
        Station{"DEN", "Denver"},
        Station{"DSM", "Des Moines"},
        Station{"DTW", "Detroit"},
        Station{"ECP", "Panama City Beach"},
        Station{"ELP", "El Paso"},
        Station{"EWR", "Newark"},
        Station{"EYW", "Key West"},
        Station{"FLL", "Fort Lauderdale"},
        Station{"FNT", "Flint"},
        Station{"GEG", "Spokane"},
        Station{"GRR", "Grand Rapids"},
        Station{"GSP", "Greenville-Spartanburg"},
        Station{"HOU", "Houston"},
        Station{"HRL", "Harlingen"},
        Station{"IAD", "Dulles"},
        Station{"IND", "Indianapolis"},
        Station{"ISP", "Islip"},
        Station{"JAN", "Jackson"},
        Station{"JAX", "Jacksonville"},
        Station{"LAS", "Las Vegas"},
        Station{"LAX", "Los Angeles"},
        Station{"LBB", "Lubbock"},
        Station{"LGA", "LaGuardia"},
        Station{"LIT", "Little Rock"},
        Station{"MAF", "Midland"},
        Station{"MCI", "Kansas City"},
        Station{"MCO", "Orlando"},
        Station{"MDW", "Chicago"},
        Station{"MEM", "Memphis"},
        Station{"MHT", "Manchester"},
        Station{"MKE", "Milwaukee"},
        Station{"MSP", "Minneapolis"},
        Station{"MSY", "New Orleans"},
        Station{"OAK", "Oakland"},
        Station{"OKC", "Oklahoma City"},
        Station{"OMA", "Omaha"},
        Station{"ONT", "Ontario"},
        Station{"ORF", "Norfolk"},
        Station{"PBI", "West Palm Beach"},
        Station{"PDX", "Portland, OR"},
        Station{"PHL", "Philadelphia"},
        Station{"PHX", "Phoenix"},
        Station{"PIT", "Pittsburgh"},
        Station{"PNS", "Pensacola"},
        Station{"PVD", "Providence"},
        Station{"PWM", "Portland, ME"},
        Station{"RDU", "Raleigh Durham"},
        Station{"RIC", "Richmond"},
        Station{"RNO", "Reno"},
        Station{"ROC", "Rochester"},
        Station{"RSW", "Fort Myers"},
        Station{"SAN", "San Diego"},
        Station{"SAT", "San Antonio"},
        Station{"SDF", "Louisville"},
        Station{"SEA", "Seattle"},
        Station{"SFO", "San Francisco"},
        Station{"SJC", "San Jose"},
        Station{"SJU", "San Juan"},
        Station{"SLC", "Salt Lake City"},
        Station{"SMF", "Sacramento"},
        Station{"SNA", "Orange County"},
        Station{"STL", "St. Louis"},
        Station{"TPA", "Tampa"},
        Station{"TUL", "Tulsa"},
        Station{"TUS", "Tuscon"},
    };
    // The array is static, so the reference stays valid for the whole run.
    return stations;
}

void loadAirportCodeAndCityNameArrays()
{
    QStringList codes;
    QStringList cities;
    codes.reserve(kCount);
    cities.reserve(kCount);
    // One pass fills both lists, which gives a station the same index in each: ABQ and Albuquerque
    // are both at 0.
    for (const Station &s : table()) {
        codes.append(QString::fromLatin1(s.code));
        cities.append(QString::fromLatin1(s.city));
    }
    // Assigning whole lists, not appending to the old ones, means a repeated load leaves no
    // duplicates.
    prefsModule::myAirportCode = codes;
    prefsModule::myCityName = cities;
}

// Searches from the front and stops at the first match, so a repeated code would answer with its
// earlier city. With the table loaded, "bna" matches index 8 and gives Nashville.
QString cityNameOrCode(const QString &code)
{
    const QStringList &codes = prefsModule::myAirportCode;
    const QStringList &cities = prefsModule::myCityName;
    for (qsizetype k = 0; k < codes.size(); ++k) {
        // The two lists are filled together; a city missing at k leaves the code.
        if (velk::sameText(codes.at(k), code))
            return k < cities.size() ? cities.at(k) : code;
    }
    // Reached for an unknown code or empty lists; the caller's own spelling is kept, so "xyz"
    // stays "xyz".
    return code;
}

} // namespace Stations
