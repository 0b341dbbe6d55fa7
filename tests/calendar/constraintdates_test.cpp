/*
 * Follows picked constraint dates from a DateSelection to the settings and back.
 * storedConstraintDates turns the picks into seconds, storeConstraintDatesInPlist writes them
 * under datesSelected, and loadPrefsFromPlist with loadConstraintDates restores them. A stored 0.0
 * stands for an empty slot and yields no date. The order of picking and the times of day must
 * survive the trip.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "calendar/constraintdates.h"
#include "calendar/hittest.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "support/testsupport.h"

namespace {

QList<velk::Date> picks()
{
    // Picked in the order 12th, 3rd, 1st of the next month, at their times.
    return {velk::Date(2010, 3, 12, 9, 41, 5), velk::Date(2010, 3, 3, 9, 41, 5),
            velk::Date(2010, 4, 1, 9, 41, 5)};
}

TEST(ConstraintDates, GlobalSkipsEmptySlotsWhenLoaded)
{
    const QList<velk::Date> dates = picks();
    // Empty slots stand before, between and after the dates, so a loader that only skips the first
    // slot or stops at a zero would fail.
    const QList<double> stored{0.0, double(dates[0].totalSeconds()), 0.0,
                               double(dates[1].totalSeconds()), 0.0};
    DateSelection selection;
    loadConstraintDates(selection, stored);
    EXPECT_EQ(selection.dates(), (QList<velk::Date>{dates[0], dates[1]}));
}

TEST(ConstraintDates, RoundTripThroughTheSettingsFile)
{
    QTemporaryDir profile;
    const QString file = profile.path() + QStringLiteral("/Velk.plist");
    DateSelection chosen;
    for (const velk::Date &d : picks())
        chosen.append(d);
    // Three picks give four numbers: a leading 0.0 and then the dates. Loading skips that zero, so
    // it does not come back as a date.
    const QList<double> global = storedConstraintDates(chosen);
    ASSERT_EQ(global.size(), 4);
    EXPECT_EQ(global[0], 0.0);
    {
        velk::plist doc(file);
        // Saving twice leaves one entry with the dates once each.
        storeConstraintDatesInPlist(doc.root(), chosen);
        storeConstraintDatesInPlist(doc.root(), chosen);
        doc.Save();
        ASSERT_FALSE(doc.error) << doc.errorMessage.toStdString();
    }
    velk::plist reread(file);
    // Values left from before must be replaced by those in the file. A load that appended to them,
    // or did nothing, would fail the comparison below.
    prefsModule::myDatesSelected = {0.0, 12345.0};
    prefsModule::loadPrefsFromPlist(reread.root());
    EXPECT_EQ(prefsModule::myDatesSelected, global);
    DateSelection reopened;
    loadConstraintDates(reopened, prefsModule::myDatesSelected);
    EXPECT_EQ(reopened.dates(), picks());
}

TEST(ConstraintDates, NoPickedDateLeavesNoEntry)
{
    QTemporaryDir profile;
    velk::plist doc(profile.path() + QStringLiteral("/Velk.plist"));
    DateSelection chosen;
    chosen.append(velk::Date(2010, 3, 12));
    storeConstraintDatesInPlist(doc.root(), chosen);
    ASSERT_TRUE(doc.root().Exists(QStringLiteral("datesSelected")));
    // Storing an empty selection has to remove the entry written above, or the old date would
    // return with the next load.
    chosen.clear();
    storeConstraintDatesInPlist(doc.root(), chosen);
    EXPECT_FALSE(doc.root().Exists(QStringLiteral("datesSelected")));
    EXPECT_EQ(storedConstraintDates(chosen), QList<double>{0.0});
}

} // namespace
