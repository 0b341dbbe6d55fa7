#pragma once

#include <memory>

#include <QString>

#include "model/trips.h"
#include "text/cidict.h"
#include "tripsfixture.h"

// The pairings the pairing view's tests show, written in the pairings file's
// layout and read by the model's own reader.
namespace pairingfixtures {

using tripsfixture::read;
using tripsfixture::str;

// A three-day pairing that starts on the last day of a month:
//   day 1: 0101 ATL 0700-0850 BOS, deadhead 0102 BOS 1000-1140 LGA
//   day 2: 0103 LGA 0700-0900 ORD with an aircraft change, 1104 ORD 1000-1200 DEN
//   day 3: 0105 DEN 0700-1000 ATL
// paid BOS 5.5, DEN 6.5, ATL 4.0.
inline tripsfixture::Pairing monthEndPairing()
{
    using tripsfixture::descriptor;
    using tripsfixture::field;
    tripsfixture::Pairing p;
    p.name = str("A123");
    p.length = str("3");
    p.brief = str("0100");
    p.debrief = str("0030");
    p.days = {str("BOS0530"), str("DEN0630"), str("ATL0400")};
    p.timeFields = {field(420),  field(530),  field(600),  field(700),        field(1860, true),
                    field(1980), field(2040), field(2160), field(3300, true), field(3480)};
    p.descriptors = {descriptor(str("101"), str("ATL"), str("BOS")),
                     descriptor(str("102"), str("BOS"), str("LGA"), str("DH")),
                     descriptor(str("103"), str("LGA"), str("ORD"), str("  "), str("*")),
                     descriptor(str("1104"), str("ORD"), str("DEN")),
                     descriptor(str("105"), str("DEN"), str("ATL"))};
    return p;
}

// A reserve pairing: three paid days and no legs.
inline tripsfixture::Pairing reservePairing()
{
    tripsfixture::Pairing p;
    p.name = str("RX01");
    p.length = str("3");
    p.departTime = str("0645");
    p.arriveTime = str("1730");
    p.days = {str("ATL0400"), str("ATL0400"), str("ATL0400")};
    return p;
}

// Three duty days of one leg each, of which only the first is paid.
inline tripsfixture::Pairing unpaidDayPairing()
{
    using tripsfixture::descriptor;
    using tripsfixture::field;
    tripsfixture::Pairing p;
    p.name = str("U777");
    p.length = str("3");
    p.days = {str("BOS0530")};
    p.timeFields = {field(420),  field(530),        field(1860, true),
                    field(1980), field(3300, true), field(3420)};
    p.descriptors = {descriptor(str("201"), str("ATL"), str("BOS")),
                     descriptor(str("202"), str("BOS"), str("ORD")),
                     descriptor(str("203"), str("ORD"), str("ATL"))};
    return p;
}

// Many short legs over several duty days, for printouts longer than a page.
inline tripsfixture::Pairing longPairing(int days, int legsPerDay)
{
    using tripsfixture::descriptor;
    using tripsfixture::field;
    tripsfixture::Pairing p;
    p.name = str("L900");
    p.length = QString::number(days);
    for (int d = 0; d < days; ++d) {
        p.days.append(str("ORD0500"));
        for (int k = 0; k < legsPerDay; ++k) {
            const int depart = d * 1440 + 360 + k * 60;
            p.timeFields << field(depart, d > 0 && k == 0) << field(depart + 40);
            p.descriptors << descriptor(QString::number(300 + d * 10 + k), str("ORD"), str("MDW"));
        }
    }
    return p;
}

// Hotel dictionaries of the month-end pairing starting on 31 March: the
// first layover at hotel 12 (with a transport part), the second at 15.
struct HotelFixture
{
    velk::CaseInsensitiveDict<QString> hotelData;
    velk::CaseInsensitiveDict<QString> hotelList;

    HotelFixture()
    {
        hotelData.setValue(str("A1230331"), str("12,15"));
        hotelList.setValue(str("12"),
                           str("Hyatt Regency (404-555-0100) trans Airport Shuttle (10 min)"));
        hotelList.setValue(str("15"), str("Marriott Downtown (312-555-0100)"));
    }
};

} // namespace pairingfixtures
