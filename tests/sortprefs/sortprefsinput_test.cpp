// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "sortprefs/sortprefs.h"
#include "sortprefsfixture.h"

using namespace sortprefsform;

namespace {

QString typed(QLineEdit *field, const QString &keys)
{
    field->clear();
    QTest::keyClicks(field, keys);
    return field->text();
}

} // namespace

TEST_F(SortPrefsTest, FieldsTakeWhatTheirRuleAllows)
{
    struct Case
    {
        const char *field;
        const char *keys;
        const char *kept;
    };
    const Case cases[] = {
        {"mtReportEditField", "14a3:5", "1435"},  // a clock time: digits only
        {"sunRTBEditField", "123456", "1234"},    // four at most
        {"dutyPeriodEditField", "-0930", "0930"}, // no sign
        {"payEditField", "98765", "987"},         // pay: three digits
        {"constraintPointsEF", "12345", "1234"},  // points: four
        {"constraintTAFBEF", "1234", "123"},      // TAFB: three, though hours could take four
        {"pointsDutyMaxEF", "9 30x", "930"},      // points limits are clock times too
        {"pointsACEditfield", "-1.5x", "-1.5"},   // a weight: any four characters
        {"pointsSunEditfield", "abcdef", "abcd"}, {"pointsComBothEditfield", "12 34", "12 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        auto *field = window->control<QLineEdit>(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(typed(field, QString::fromUtf8(c.keys)), QString::fromUtf8(c.kept));
    }

    // A pasted text with letters in it is refused whole by a number field.
    auto *report = window->control<QLineEdit>(QStringLiteral("friReportEditField"));
    report->clear();
    report->insert(QStringLiteral("12ab"));
    EXPECT_EQ(report->text(), QString());

    // The day grid's points fields take any text of any length.
    const QString longText = QStringLiteral("12345 points, more or less");
    EXPECT_EQ(typed(window->dayPointsEF(17), longText), longText);
}

TEST_F(SortPrefsTest, EveryNumberFieldKeepsToDigitsAndItsLimit)
{
    const QString keys = QStringLiteral("a1b2c3d4e5f6");
    int numberFields = 0;
    forEachSpec([&](const ControlSpec &spec) {
        if (spec.kind != Kind::TextField)
            return;
        SCOPED_TRACE(spec.name);
        auto *field = window->control<QLineEdit>(QString::fromUtf8(spec.name));
        ASSERT_NE(field, nullptr);
        ASSERT_GT(spec.limit, 0);
        const QString expected =
            spec.digitsOnly ? QStringLiteral("123456").left(spec.limit) : keys.left(spec.limit);
        EXPECT_EQ(typed(field, keys), expected);
        numberFields += spec.digitsOnly;
    });
    // The ten commute times, duty period and flight time of both tabs, pay,
    // points and TAFB.
    EXPECT_EQ(numberFields, 23);
}

TEST_F(SortPrefsTest, AStationIsWantedOrUnwantedNeverBoth)
{
    auto *list = window->control<QTableWidget>(QStringLiteral("overnightCitiesListBox"));
    const auto yes = [&](int row) { return list->item(row, 0); };
    const auto no = [&](int row) { return list->item(row, 2); };
    for (int row = 0; row < list->rowCount(); ++row) {
        ASSERT_TRUE(yes(row)->flags() & Qt::ItemIsUserCheckable);
        ASSERT_TRUE(no(row)->flags() & Qt::ItemIsUserCheckable);
        ASSERT_EQ(yes(row)->checkState(), Qt::Unchecked);
        ASSERT_EQ(no(row)->checkState(), Qt::Unchecked);
    }

    // Each step ticks one box; the table gives the boxes of rows 3 and 4 after it.
    struct Step
    {
        int row;
        bool yesBox;
        Qt::CheckState state;
        Qt::CheckState yes3, no3, yes4, no4;
    };
    constexpr auto On = Qt::Checked;
    constexpr auto Off = Qt::Unchecked;
    const Step steps[] = {
        {3, true, On, On, Off, Off, Off},  // ATL wanted
        {4, true, On, On, Off, On, Off},   // another row's Yes leaves row 3 alone
        {3, false, On, Off, On, On, Off},  // No clears the row's Yes
        {3, true, On, On, Off, On, Off},   // and Yes clears the No again
        {4, true, Off, On, Off, Off, Off}, // clearing a box clears nothing else
        {4, false, On, On, Off, Off, On},
    };
    for (const Step &s : steps) {
        (s.yesBox ? yes(s.row) : no(s.row))->setCheckState(s.state);
        EXPECT_EQ(yes(3)->checkState(), s.yes3);
        EXPECT_EQ(no(3)->checkState(), s.no3);
        EXPECT_EQ(yes(4)->checkState(), s.yes4);
        EXPECT_EQ(no(4)->checkState(), s.no4);
    }
}

TEST_F(SortPrefsTest, RadioButtonsAreExclusiveWithinTheirPageOnly)
{
    const auto radio = [&](const char *name) { return window->control<QRadioButton>(name); };
    radio("longestRadioButton")->click();
    EXPECT_TRUE(radio("longestRadioButton")->isChecked());
    EXPECT_FALSE(radio("dutyPeriodNoConstraint")->isChecked());
    for (const char *other : {"AMPMNoConstraint", "noCommute", "flightTimeNoConstraint"})
        EXPECT_TRUE(radio(other)->isChecked()) << other;

    radio("commuteBothWays")->click();
    radio("leastRadioButton")->click();
    EXPECT_FALSE(radio("noCommute")->isChecked());
    EXPECT_FALSE(radio("flightTimeNoConstraint")->isChecked());
    EXPECT_TRUE(radio("longestRadioButton")->isChecked());
}

TEST_F(SortPrefsTest, AChosenSubjectStaysChosen)
{
    for (const char *name : {"constraintChoices", "pointsChoices"}) {
        SCOPED_TRACE(name);
        auto *list = window->control<QListWidget>(name);
        list->window()->show();
        qobject_cast<QTabWidget *>(window->control(QStringLiteral("sortPrefsTabPanel")))
            ->setCurrentIndex(QString::fromLatin1(name).startsWith(u'c') ? 1 : 2);
        const QPoint onRow = list->visualItemRect(list->item(2)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onRow);
        ASSERT_EQ(list->selectedItems().size(), 1);
        // Ctrl on the chosen row, and a click below the last row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, onRow);
        EXPECT_EQ(list->selectedItems().value(0), list->item(2));
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(last.center().x(), last.bottom() + 5));
        EXPECT_EQ(list->selectedItems().value(0), list->item(2));
        // Another row is chosen as usual.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(4)).center());
        EXPECT_EQ(list->selectedItems().value(0), list->item(4));
    }
}
