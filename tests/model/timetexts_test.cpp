/*
 * Checks the two ways minutes become text: clockText wraps them into one day as four digits, while
 * durationText keeps the full count of hours and the sign.
 */
#include <gtest/gtest.h>

#include "model/timetexts.h"
#include "support/testsupport.h"

TEST(TimeTexts, ClockTimesOnAnyDay)
{
    // Negative minutes count back from midnight: -30 becomes 1410, which is 2330. 7300 is five
    // days and 100 minutes, so 0140.
    const struct
    {
        qint64 minutes;
        const char *text;
    } cases[] = {
        {0, "0000"},     {59, "0059"},    {60, "0100"},     {1439, "2359"},
        {1440, "0000"},  {1800, "0600"},  {7300, "0140"},   {-30, "2330"},
        {-1440, "0000"}, {-1441, "2359"}, {100000, "1040"},
    };
    for (const auto &c : cases) {
        const QString text = clockText(c.minutes);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.minutes;
        // A text handed out can be changed without touching the next one.
        QString changed = text;
        changed[0] = u'x';
        EXPECT_EQ(clockText(c.minutes), QString::fromLatin1(c.text)) << c.minutes;
    }
}

TEST(TimeTexts, DurationsShortLongAndNegative)
{
    // Hours are left out when zero and are otherwise unpadded: -110 is 1 hour 50, so -150. The
    // last value does not fit in 32 bits.
    const struct
    {
        qint64 minutes;
        const char *text;
    } cases[] = {
        {0, "00"},         {5, "05"},
        {45, "45"},        {60, "100"},
        {615, "1015"},     {1560, "2600"},
        {5999, "9959"},    {6000, "10000"},
        {6001, "10001"},   {100000, "166640"},
        {-5, "-05"},       {-110, "-150"},
        {-6000, "-10000"}, {-4294967295, "-7158278815"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(durationText(c.minutes), QString::fromLatin1(c.text)) << c.minutes;
}
