// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "sortprefs/sortprefs.h"
#include "sortprefsfixture.h"

namespace {

// Checks the points a pilot gives to overnight stations and to days of the month, from the
// controls to the stored settings and back. Station points sit in column 1 of a list and are
// stored by station code; day points sit in the grid's fields and are stored by cell number. Both
// reach prefsModule when checkStoreSaveSortStuff() runs, and closing without it keeps the old
// values.
constexpr int kPoints = 1;

QTableWidget *stations(sortPrefs *window)
{
    return window->control<QTableWidget>(QStringLiteral("pointsOvernightListBox"));
}

} // namespace

TEST_F(SortPrefsSavingTest, StationPointsKeepTheirNumber)
{
    // Leading zeros go when a number is left, so "007" becomes "7", but "000" stays. Text longer
    // than four characters is cut to its first four.
    const std::pair<const char *, const char *> edits[] = {
        {"007", "7"}, {"12", "12"}, {"0", "0"},        {"000", "000"},
        {"", ""},     {"x", "x"},   {"12345", "1234"}, {"99999", "9999"},
    };
    QTableWidgetItem *cell = stations(open())->item(5, kPoints);
    for (const auto &[typed, kept] : edits) {
        SCOPED_TRACE(typed);
        // The list corrects the text while setText() is still running, so the result can be read
        // on the next line.
        cell->setText(QString::fromLatin1(typed));
        EXPECT_EQ(cell->text(), QString::fromLatin1(kept));
    }
}

TEST_F(SortPrefsSavingTest, StationPointsLoadAsStoredAndSaveForEveryStation)
{
    prefsModule::myPointsOvernightCitiesD = velk::CaseInsensitiveDict<QString>();
    prefsModule::myPointsOvernightCitiesD->setValue("abq", "007");
    prefsModule::myPointsOvernightCitiesD->setValue("ZZZ", "3"); // no such station
    sortPrefs *window = open();
    // Loading does not tidy the text as typing does: "007" keeps its zeros.
    EXPECT_EQ(stations(window)->item(0, kPoints)->text(), "007");

    window->control<QPushButton>(QStringLiteral("clearOvernightCities"))->click();
    EXPECT_EQ(stations(window)->item(0, kPoints)->text(), QString());
    stations(window)->item(82, kPoints)->setText("25");
    window->checkStoreSaveSortStuff();

    ASSERT_TRUE(prefsModule::myPointsOvernightCitiesD.has_value());
    const auto &points = *prefsModule::myPointsOvernightCitiesD;
    // One entry for each row from 0 to 82, blank ones included. The stored ZZZ has no row and is
    // dropped.
    EXPECT_EQ(points.count(), 83);
    // The fallback "none" would show if ABQ were absent, so an empty result proves that the blank
    // was stored.
    EXPECT_EQ(points.lookup("ABQ", "none"), QString());
    EXPECT_EQ(points.lookup("TUS"), "25");
    EXPECT_FALSE(points.hasKey("ZZZ"));
}

TEST_F(SortPrefsSavingTest, ClearingWithoutSaveKeepsTheStationPoints)
{
    prefsModule::myPointsOvernightCitiesD = velk::CaseInsensitiveDict<QString>();
    prefsModule::myPointsOvernightCitiesD->setValue("ABQ", "4");
    sortPrefs *window = open();
    window->control<QPushButton>(QStringLiteral("clearOvernightCities"))->click();
    window->close();
    EXPECT_EQ(prefsModule::myPointsOvernightCitiesD->value("ABQ"), "4");
}

TEST_F(SortPrefsSavingTest, DayPointsAreStoredByCellWhateverTheirText)
{
    // This month starts on a Sunday, so its days fill cells 0 to 27 and the three extra days 28 to
    // 30. Cell 41 is therefore hidden.
    prefsModule::myFirstOfMonth = velk::Date(2026, 2, 1);
    sortPrefs *window = open();
    window->dayPointsEF(0)->setText("0");
    window->dayPointsEF(5)->setText(" ");
    window->dayPointsEF(41)->setText("9"); // a hidden cell counts all the same
    window->checkStoreSaveSortStuff();
    ASSERT_TRUE(prefsModule::myPointsDaysOfMonthPoints.has_value());
    const auto &points = *prefsModule::myPointsDaysOfMonthPoints;
    // Fields left empty get no entry, while a zero or a single space does.
    EXPECT_EQ(points.keys(), QList<qint32>({0, 5, 41}));
    EXPECT_EQ(points.value(5), " ");
    velk::plistDict &days = root().child("points Days of Month").child("pointsDaysOfMonthPoints");
    // In the saved settings the cell number becomes a text key.
    EXPECT_EQ(days.GetString("41"), "9");
}
