#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "model/pairingnames.h"
#include "model/trips.h"
#include "support/craftednames.h"
#include "support/testsupport.h"
#include "text/cidict.h"

TEST(PairingNames, NamesCrowdedOnOneSlotSpreadOverTheTable)
{
    // A pairings file whose names the former slot function put within a few
    // slots of one another made each name of the lines file compare nearly
    // all of them. The table spreads them out and still finds each one, as
    // the file spells it.
    const QStringList names = velktest::namesCrowdedOnOneSlot(400);
    ASSERT_EQ(names.size(), 400);
    velk::CaseInsensitiveDict<std::shared_ptr<Trips>> allTrips;
    for (const QString &name : names)
        allTrips.setValue(name, std::make_shared<Trips>(name));
    const PairingNames table(allTrips);
    EXPECT_LE(table.longestProbe(), 64);
    for (const QString &name : names) {
        const PairingNames::Entry *found = table.find(name);
        ASSERT_NE(found, nullptr) << qPrintable(name);
        EXPECT_EQ(found->first, name);
        EXPECT_EQ(found->second, allTrips.value(name));
    }
    const auto lettered = std::find_if(names.cbegin(), names.cend(),
                                       [](const QString &name) { return name != name.toLower(); });
    ASSERT_NE(lettered, names.cend());
    EXPECT_EQ(table.find(lettered->toLower()), nullptr);
}
