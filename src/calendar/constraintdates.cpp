/*
 * Converts picked constraint dates between the selection, a list of seconds and a settings entry.
 * The leading 0 that storedConstraintDates() writes is skipped as an empty slot by
 * loadConstraintDates().
 */
#include "calendar/constraintdates.h"

#include "calendar/hittest.h"
#include "plist/plistdict.h"

namespace {

const QString kDatesSelected = QStringLiteral("datesSelected");

} // namespace

void loadConstraintDates(DateSelection &selection, const QList<double> &stored)
{
    for (const double seconds : stored) {
        if (seconds != 0)
            selection.append(velk::Date::fromTotalSeconds(static_cast<qint64>(seconds)));
    }
}

QList<double> storedConstraintDates(const DateSelection &selection)
{
    QList<double> stored{0.0};
    for (const velk::Date &date : selection.dates())
        stored.append(static_cast<double>(date.totalSeconds()));
    return stored;
}

void storeConstraintDatesInPlist(velk::plistDict &root, const DateSelection &selection)
{
    // The old entry goes before the check for an empty selection, so clearing the picks also
    // clears the stored dates.
    if (root.Exists(kDatesSelected))
        root.Remove(kDatesSelected);
    if (selection.count() == 0 || !root.AddArray(kDatesSelected))
        return;
    velk::plistDict &list = root.child(kDatesSelected);
    for (const velk::Date &date : selection.dates())
        list.AppendDate(date);
}
