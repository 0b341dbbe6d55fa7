#include <gtest/gtest.h>

#include "model/datepay.h"

namespace {

QDate march(int day)
{
    return QDate(2010, 3, day);
}

} // namespace

TEST(DatePay, EachDateAnswersItsPayAndOthersTheFallback)
{
    DatePay pay;
    EXPECT_EQ(pay.count(), 0);
    EXPECT_DOUBLE_EQ(pay.value(march(3), -1), -1);

    pay.reserve(3);
    pay.insert(march(3), 5.0);
    pay.insert(march(4), 6.5);
    pay.insert(march(31), 0.0);
    EXPECT_EQ(pay.count(), 3);
    EXPECT_DOUBLE_EQ(pay.value(march(3), -1), 5.0);
    EXPECT_DOUBLE_EQ(pay.value(march(4), -1), 6.5);
    EXPECT_DOUBLE_EQ(pay.value(march(31), -1), 0.0);
    EXPECT_DOUBLE_EQ(pay.value(march(5), -1), -1);
    EXPECT_DOUBLE_EQ(pay.value(QDate(2010, 4, 3), 0.0), 0.0);
}

// As a dictionary: a date given again keeps its place and takes the later
// pay; the dates are walked in the order first given.
TEST(DatePay, ADateGivenAgainTakesTheLaterPay)
{
    DatePay pay;
    pay.insert(march(10), 5.0);
    pay.insert(march(2), 6.0);
    pay.insert(march(10), 7.25);
    EXPECT_EQ(pay.count(), 2);
    EXPECT_DOUBLE_EQ(pay.value(march(10), -1), 7.25);

    QList<std::pair<QDate, double>> walked;
    for (auto it = pay.cbegin(); it != pay.cend(); ++it)
        walked.append({it.key(), it.value()});
    const QList<std::pair<QDate, double>> expected = {{march(10), 7.25}, {march(2), 6.0}};
    EXPECT_EQ(walked, expected);
}
