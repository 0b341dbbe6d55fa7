#pragma once

#include <memory>

#include <QString>

#include "model/lines.h"
#include "model/trips.h"
#include "pairingfixtures.h"
#include "text/cidict.h"
#include "tripsfixture.h"

// Pairings for the FFDO listings, written in the pairings file's layout and
// read by the model's own reader.
namespace ffdofixtures {

using tripsfixture::read;
using tripsfixture::str;

// Three duty days, marks none, none, "9", none, "9" (the pairing view's
// month-end pairing):
//   day 1: 0101 ATL 0700-0850 BOS, deadhead 0102 BOS 1000-1140 LGA
//   day 2: 0103 LGA 0700-0900 ORD, 1104 ORD 1000-1200 DEN
//   day 3: 0105 DEN 0700-1000 ATL
inline tripsfixture::Pairing threeDays()
{
    return pairingfixtures::monthEndPairing();
}

// One day, two legs whose flight numbers carry letters: "12AB" and "X9".
inline tripsfixture::Pairing lettered()
{
    using tripsfixture::descriptor;
    using tripsfixture::field;
    tripsfixture::Pairing p;
    p.name = str("B200");
    p.days = {str("ATL0300")};
    p.timeFields = {field(480), field(560), field(620), field(700)};
    p.descriptors = {descriptor(str("12AB"), str("ATL"), str("MCO")),
                     descriptor(str("X9"), str("MCO"), str("ATL"))};
    return p;
}

// A one-leg pairing: 0777 ATL 0900-1030 DFW.
inline tripsfixture::Pairing oneLeg()
{
    using tripsfixture::descriptor;
    using tripsfixture::field;
    tripsfixture::Pairing p;
    p.name = str("C300");
    p.days = {str("DFW0200")};
    p.timeFields = {field(540), field(630)};
    p.descriptors = {descriptor(str("777"), str("ATL"), str("DFW"))};
    return p;
}

// A line flying the named pairings from the given days.
inline Lines line(qint32 number, const QStringList &pairings, const QList<qint32> &days)
{
    Lines l{QString()};
    l.myLineNumber = number;
    l.myPairings = pairings;
    l.myPairDays = days;
    return l;
}

// The month's pairings by name.
inline velk::CaseInsensitiveDict<std::shared_ptr<Trips>> month()
{
    velk::CaseInsensitiveDict<std::shared_ptr<Trips>> all;
    for (const tripsfixture::Pairing &p : {threeDays(), lettered(), oneLeg()})
        all.setValue(p.name, read(p));
    return all;
}

} // namespace ffdofixtures
