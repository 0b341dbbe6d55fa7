#include <gtest/gtest.h>

#include "model/legs.h"
#include "support/testsupport.h"

namespace {

const QString kPlainFlight = QStringLiteral("   123ATLBOS 7 ");

Legs legFromTimes(const char *timeItem, const char *nextItem = "")
{
    return Legs(QString::fromLatin1(timeItem), QString::fromLatin1(nextItem), kPlainFlight);
}

} // namespace

TEST(Legs, TimesInMinutesAndAsTimeOfDay)
{
    const struct
    {
        const char *timeItem;
        qint32 depart;
        qint32 arrive;
        const char *departText;
        const char *arriveText;
        qint32 block;
        const char *blockText;
        const char *newDay;
    } cases[] = {
        {"00420 00530 ", 420, 530, "0700", "0850", 110, "150", " "},
        {"015009016009", 1500, 1600, "0100", "0240", 100, "140", "9"},
        {"01440 01445 ", 1440, 1445, "0000", "0005", 5, "05", " "},
        {"01000 01600 ", 1000, 1600, "1640", "0240", 600, "1000", " "},
        {"00800 00845 ", 800, 845, "1320", "1405", 45, "45", " "},
        // Past the fifth day a clock time still tells the time of day.
        {"07300 07400 ", 7300, 7400, "0140", "0320", 100, "140", " "},
        {"07200 09999 ", 7200, 9999, "0000", "2239", 2799, "4639", " "},
        // Only positions 2-5 of a time field count.
        {"90420 80530 ", 420, 530, "0700", "0850", 110, "150", " "},
        // An arrival before the departure is a negative block time.
        {"00530 00420 ", 530, 420, "0850", "0700", -110, "-150", " "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.timeItem);
        const Legs leg = legFromTimes(c.timeItem);
        EXPECT_EQ(leg.myDepartMinutes, c.depart);
        EXPECT_EQ(leg.myArriveMinutes, c.arrive);
        EXPECT_EQ(leg.departTime(), QString::fromLatin1(c.departText));
        EXPECT_EQ(leg.arriveTime(), QString::fromLatin1(c.arriveText));
        EXPECT_EQ(leg.myFlightMinutes, c.block);
        EXPECT_EQ(leg.flightTime(), QString::fromLatin1(c.blockText));
        EXPECT_EQ(leg.newDay(), QString::fromLatin1(c.newDay));
    }
}

TEST(Legs, GroundTimeUntilTheNextDeparture)
{
    const struct
    {
        const char *nextItem;
        qint32 minutes;
        const char *text;
    } cases[] = {
        {"00530 00600 ", 70, "110"},
        {"00555 00600 ", 45, "45"},
        {"00595 00600 ", 5, "5"},
        {"00530 01560 ", 1030, "1710"},
        // The last leg: no next departure.
        {"00530       ", 0, ""},
        {"00530 00000 ", 0, ""},
        {"00530", 0, ""},
        {"", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nextItem);
        const Legs leg = legFromTimes("00420 00530 ", c.nextItem);
        EXPECT_EQ(leg.myGroundMinutes, c.minutes);
        EXPECT_EQ(leg.groundTime(), QString::fromLatin1(c.text));
        EXPECT_EQ(leg.stopStart(), QString::fromLatin1(c.nextItem));
    }
}

TEST(Legs, FlightDescriptorFields)
{
    const struct
    {
        const char *descriptor;
        const char *deadHead;
        const char *flightNumber;
        const char *departCity;
        const char *arriveCity;
        const char *aircraftChange;
        const char *aircraftType;
        const char *flightTime;
        const char *groundTime;
        qint32 flightMinutes;
    } cases[] = {
        {"   123ATLBOS 7 ", "  ", "0123", "ATL", "BOS", "", "7", "150", "110", 110},
        {"  12  ATLBOS*7 ", "  ", "012", "ATL", "BOS", "C", "7", "150", "110", 110},
        {"  1234ATLBOS+8 ", "  ", "1234", "ATL", "BOS", "", "8", "150", "110", 110},
        // A deadhead leg flies no block time but keeps its ground time.
        {"DH 456DALHOU 7 ", "DH", "0456", "DAL", "HOU", "", "7", "0", "110", 0},
        {"dh 456DALHOU 7 ", "dh", "0456", "DAL", "HOU", "", "7", "0", "110", 0},
        // A descriptor beginning with "H" carries a three-character tag.
        {"HTL   MCOMCO 7 ", "", "HTL", "MCO", "MCO", "", "7", "", "", 110},
        {"h12   MCOMCO 7 ", "", "h12", "MCO", "MCO", "", "7", "", "", 110},
        // A short descriptor reads what is there.
        {"  77  AT", "  ", "077", "AT", "", "", "", "150", "110", 110},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.descriptor);
        const Legs leg(QStringLiteral("00420 00530 "), QStringLiteral("00530 00600 "),
                       QString::fromLatin1(c.descriptor));
        EXPECT_EQ(leg.deadHead(), QString::fromLatin1(c.deadHead));
        EXPECT_EQ(leg.flightNumber(), QString::fromLatin1(c.flightNumber));
        EXPECT_EQ(leg.departCity(), QString::fromLatin1(c.departCity));
        EXPECT_EQ(leg.arriveCity(), QString::fromLatin1(c.arriveCity));
        EXPECT_EQ(leg.aircraftChange(), QString::fromLatin1(c.aircraftChange));
        EXPECT_EQ(leg.aircraftType(), QString::fromLatin1(c.aircraftType));
        EXPECT_EQ(leg.flightTime(), QString::fromLatin1(c.flightTime));
        EXPECT_EQ(leg.groundTime(), QString::fromLatin1(c.groundTime));
        EXPECT_EQ(leg.myFlightMinutes, c.flightMinutes);
        EXPECT_EQ(leg.myGroundMinutes, 70);
    }
}

TEST(Legs, EmptyOrDamagedPiecesGiveEmptyTextsAndZeros)
{
    const Legs empty{QString(), QString(), QString()};
    EXPECT_EQ(empty.myDepartMinutes, 0);
    EXPECT_EQ(empty.myArriveMinutes, 0);
    EXPECT_EQ(empty.myFlightMinutes, 0);
    EXPECT_EQ(empty.myGroundMinutes, 0);
    EXPECT_EQ(empty.newDay(), QString());
    EXPECT_EQ(empty.departCity(), QString());
    EXPECT_EQ(empty.groundTime(), QString());

    // Exponents in a damaged file must not overflow the minute counts.
    const Legs huge(QStringLiteral("09e99 0-9e9 "), QStringLiteral("09e99 09e99 "),
                    QStringLiteral("  9e99ATLBOS 7 "));
    EXPECT_EQ(huge.myDepartMinutes, 2147483647);
    EXPECT_EQ(huge.myArriveMinutes, -2147483647 - 1);
    EXPECT_EQ(huge.myFlightMinutes, -2147483647 - 1);
    EXPECT_EQ(huge.myGroundMinutes, 0);
}

TEST(Legs, GroundTimesUnderAnHourAndBackwards)
{
    const struct
    {
        const char *nextItem;
        qint32 minutes;
        const char *text;
    } cases[] = {
        {"00530 00539 ", 9, "9"},
        {"00530 00540 ", 10, "10"},
        {"00530 00589 ", 59, "59"},
        {"00530 00590 ", 60, "100"},
        // A next departure before the arrival is the plain negative number.
        {"00600 00530 ", -70, "-70"},
        {"00600 00599 ", -1, "-1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nextItem);
        const Legs leg = legFromTimes("00420 00530 ", c.nextItem);
        EXPECT_EQ(leg.myGroundMinutes, c.minutes);
        EXPECT_EQ(leg.groundTime(), QString::fromLatin1(c.text));
    }
}

// A damaged or foreign file can put characters beyond Latin-1 into any
// field: each is kept as read, in the leg, its copies and what it is moved
// into, whichever field holds the first of them.
TEST(Legs, CharactersBeyondLatin1AreKeptAsRead)
{
    const struct
    {
        const char *timeItem;
        const char *nextItem;
        const char *descriptor;
        const char *newDay;
        const char *deadHead;
        const char *flightNumber;
        const char *departCity;
        const char *arriveCity;
        const char *aircraftType;
    } cases[] = {
        // The new-day mark, the first field kept, and every other field.
        {"00420\u20ac00530 ", "00530\u202200600 ", "\u0394H 1\u20ac3A\u00c4\u2022B\u03a9S*\u0416 ",
         "\u20ac", "\u0394H", "01\u20ac3", "A\u00c4\u2022", "B\u03a9S", "\u0416"},
        // Only the aircraft type, the last field kept: the fields before it
        // were kept as bytes first.
        {"004209005309", "005309006009", "DH 456DALHOU \u0416 ", "9", "DH", "0456", "DAL", "HOU",
         "\u0416"},
        // Latin-1 beyond ASCII stays in bytes and reads back the same.
        {"00420\u00e900530 ", "00530\u00e900600 ",
         "\u00c4H 7\u00ff\u00e9A\u00c4\u00d6B\u00dfS \u00e9 ", "\u00e9", "\u00c4H",
         "07\u00ff\u00e9", "A\u00c4\u00d6", "B\u00dfS", "\u00e9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.descriptor);
        const QString nextItem = QString::fromUtf8(c.nextItem);
        const Legs read(QString::fromUtf8(c.timeItem), nextItem, QString::fromUtf8(c.descriptor));
        Legs moveSource = read;
        const Legs moved = std::move(moveSource);
        Legs copyAssigned = legFromTimes("00100 00200 ");
        copyAssigned = read;
        Legs moveAssigned = legFromTimes("00100 00200 ");
        moveAssigned = Legs(read);
        const Legs *const legs[] = {&read, &moved, &copyAssigned, &moveAssigned};
        for (const Legs *leg : legs) {
            EXPECT_EQ(leg->newDay(), QString::fromUtf8(c.newDay));
            EXPECT_EQ(leg->deadHead(), QString::fromUtf8(c.deadHead));
            EXPECT_EQ(leg->flightNumber(), QString::fromUtf8(c.flightNumber));
            EXPECT_EQ(leg->departCity(), QString::fromUtf8(c.departCity));
            EXPECT_EQ(leg->arriveCity(), QString::fromUtf8(c.arriveCity));
            EXPECT_EQ(leg->aircraftType(), QString::fromUtf8(c.aircraftType));
            EXPECT_EQ(leg->stopStart(), nextItem);
            EXPECT_EQ(leg->myDepartMinutes, 420);
            EXPECT_EQ(leg->myArriveMinutes, 530);
            EXPECT_EQ(leg->myGroundMinutes, 70);
            EXPECT_EQ(leg->groundTime(), QStringLiteral("110"));
        }
    }
}

// The ground time text shows minutes that a damaged file puts beyond the 32
// bits of myGroundMinutes.
TEST(Legs, AGroundTimeBeyondThirtyTwoBitsIsShownWhole)
{
    // 2147483647 - (-2147483648) = 4294967295 minutes: 71582788 hours 15.
    const Legs leg = legFromTimes("00420 00530 ", "0-9e9 09e99 ");
    EXPECT_EQ(leg.myGroundMinutes, 2147483647);
    EXPECT_EQ(leg.groundTime(), QStringLiteral("7158278815"));
}
