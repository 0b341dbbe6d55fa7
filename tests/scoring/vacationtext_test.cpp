#include <gtest/gtest.h>

#include "scoring/vacationtext.h"
#include "support/testsupport.h"

namespace {

struct TextCase
{
    const char *typed;
    const char *kept; // what vacationText leaves
    QDate date;       // invalid: no date
};

class VacationTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(VacationTextTest, ReadsWhatTheFieldHolds)
{
    const TextCase &c = GetParam();
    const QString typed = QString::fromUtf8(c.typed);
    EXPECT_EQ(scoring::vacationText(typed), QString::fromUtf8(c.kept));
    const std::optional<velk::Date> date = scoring::vacationDate(typed);
    if (c.date.isValid()) {
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(date->date(), c.date);
    } else {
        EXPECT_FALSE(date.has_value()) << date->date().toString(Qt::ISODate).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, VacationTextTest,
    ::testing::Values(
        // What an empty masked field leaves is no text and no date.
        TextCase{"", "", QDate()}, TextCase{"//", "", QDate()}, TextCase{"  /  /    ", "", QDate()},
        // The mask's own form, month first, and shorter forms of old files.
        TextCase{"03/07/2010", "03/07/2010", QDate(2010, 3, 7)},
        TextCase{"12/31/2010", "12/31/2010", QDate(2010, 12, 31)},
        TextCase{"02/29/2012", "02/29/2012", QDate(2012, 2, 29)},
        TextCase{"3/7/2010", "3/7/2010", QDate(2010, 3, 7)},
        TextCase{"3/7/10", "3/7/10", QDate(2010, 3, 7)},
        // Texts that name no day.
        TextCase{"13/01/2010", "13/01/2010", QDate()},
        TextCase{"02/30/2010", "02/30/2010", QDate()},
        TextCase{"02/29/2011", "02/29/2011", QDate()}, TextCase{"03/07/", "03/07/", QDate()},
        TextCase{"ab", "ab", QDate()},
        // A year typed short of its digits would expand into centuries of days.
        TextCase{"03/07/201", "03/07/201", QDate()},
        TextCase{"03/07/0201", "03/07/0201", QDate()}));

} // namespace

namespace {

// A text in the field's whole form that names no day is told apart from a
// text of the wrong form, and the pilot is told what is wrong with it.
TEST(VacationText, AnImpossibleDateInTheWholeFormSaysWhatIsWrong)
{
    const struct
    {
        const char *typed;
        const char *why;
    } cases[] = {
        {"02/30/2027", "February 2027 has no day 30."},
        {"02/29/2027", "February 2027 has no day 29."},
        {"04/31/2010", "April 2010 has no day 31."},
        {"06/00/2010", "June 2010 has no day 0."},
        {"13/01/2010", "There is no month 13."},
        {"00/12/2010", "There is no month 0."},
        {"03/07/0201", "The year must be 1904 or later."},
        // Dates, and texts not of the whole form.
        {"02/28/2027", ""},
        {"02/29/2028", ""},
        {"3/7/2010", ""},
        {"03/07/201", ""},
        {"03/07/", ""},
        {"//", ""},
        {"ab", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scoring::whyNoDate(QString::fromUtf8(c.typed)), QString::fromUtf8(c.why))
            << c.typed;
}

} // namespace
