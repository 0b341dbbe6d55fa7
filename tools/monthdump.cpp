/*
 * Loads a bid package folder into a BidMonth, marks and orders its lines, and turns the result
 * into one JSON object. openAndDump does the loading in a fixed order: pairings, lines, year, line
 * values, marks, and then two orderings kept in lists of their own. dumpMonth writes the month
 * itself and can be called alone on a month that is already open. The settings come from the
 * VelkGlobals and prefsModule globals, so they must be loaded before either is called. The small
 * helpers at the top turn dates, lists and maps into JSON, with null standing for an answer that
 * is not there.
 */
#include "monthdump.h"

#include <exception>
#include <functional>

#include <QFileInfo>
#include <QJsonArray>

#include "disk/files.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "model/packagenames.h"
#include "model/sortorderfile.h"
#include "model/trips.h"
#include "scoring/commute.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sorting/constraintpasses.h"
#include "sorting/groupingsort.h"
#include "sorting/linessorter.h"
#include "text/clock.h"

namespace MonthDump {

namespace {

QJsonValue date(const velk::Date &d)
{
    return d.sqlDate();
}

// An absent date becomes JSON null, so its key stays in the object and a reader can tell it from a
// field that was never written.
QJsonValue date(const std::optional<velk::Date> &d)
{
    return d ? date(*d) : QJsonValue();
}

QJsonArray dates(const QList<velk::Date> &list)
{
    QJsonArray out;
    for (const velk::Date &d : list)
        out.append(date(d));
    return out;
}

// Works for a list of any element type that converts to QJsonValue, such as numbers and strings.
// Dates do not go through here but through dates, which turns them into text first.
template <typename List> QJsonArray array(const List &list)
{
    QJsonArray out;
    for (const auto &v : list)
        out.append(v);
    return out;
}

// JSON keys must be strings, so each date becomes its sqlDate text.
QJsonObject byDate(const QMap<velk::Date, QString> &map)
{
    QJsonObject out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key().sqlDate(), it.value());
    return out;
}

// A per-day answer; an answer the pairing cannot give (a damaged pairing
// without legs) shows as null instead of ending the dump.
QJsonValue answer(const std::function<QJsonValue()> &ask)
{
    try {
        return ask();
    } catch (const std::exception &) {
        // A default QJsonValue is null. That keeps "no answer" apart from a true 0 in fields such
        // as pay or rest.
        return QJsonValue();
    }
}

// Writes the stored fields as they are and asks the pairing for its per-day values. Only the
// per-day calls run inside answer; an exception from any other call here would pass on to the
// caller.
QJsonObject pairing(const Trips &trip)
{
    QJsonObject o;
    o.insert(u"myTrip", trip.myTrip);
    o.insert(u"myTripLength", trip.myTripLength);
    o.insert(u"isReserve", trip.isReserve());
    o.insert(u"myDepartTime", trip.myDepartTime);
    o.insert(u"myArriveTime", trip.myArriveTime);
    o.insert(u"myAMPM", trip.myAMPM);
    o.insert(u"myBriefTime", trip.myBriefTime);
    o.insert(u"myDebriefTime", trip.myDebriefTime);
    o.insert(u"myTAFB", trip.myTAFB);
    o.insert(u"myTripPay", trip.myTripPay);
    o.insert(u"myTripDutyTime", trip.myTripDutyTime);
    o.insert(u"myMaxLegsPerDay", trip.myMaxLegsPerDay);
    o.insert(u"myTripDeadheads", trip.myTripDeadheads);
    o.insert(u"legCount", trip.legCount());
    o.insert(u"myOvernightCitys", array(trip.myOvernightCitys));
    o.insert(u"myDayPay", array(trip.myDayPay));
    QJsonArray days;
    // Days count from 1, so a pairing of length 3 gives days 1, 2 and 3, and a length of 0 gives
    // an empty array.
    for (qint32 n = 1; n <= trip.myTripLength; ++n) {
        QJsonObject day;
        day.insert(u"day", n);
        day.insert(u"report", answer([&] { return trip.reportTimeForDay(n); }));
        day.insert(u"release", answer([&] { return trip.releaseTimeForDay(n); }));
        day.insert(u"duty", answer([&] { return trip.dutyTimeForDay(n); }));
        day.insert(u"rest", answer([&] { return trip.crewRest(n); }));
        day.insert(u"flying", answer([&] { return trip.flightTimeForDay(n); }));
        day.insert(u"overnight", answer([&] { return trip.overnightForDay(n); }));
        day.insert(u"pay", answer([&] { return trip.payForDay(n); }));
        days.append(day);
    }
    o.insert(u"days", days);
    return o;
}

// Which commutability tests would mark the line, tried on a copy so that the
// line's own constraint mark stays as the month left it.
QJsonObject commutability(const Lines &line)
{
    // The marking tests and the points below use two separate sets of limits, so a line may fail a
    // test here and still earn points, or the reverse.
    const scoring::CommuteLimits limits = scoring::CommuteLimits::constraint();
    // Runs one test on a fresh copy of the line. The tests take a list and set marks in it, so the
    // copy is passed as a list of one and its mark is read back afterwards.
    const auto marks = [&line](const std::function<void(const scoring::LineList &)> &test) {
        return answer([&] {
            auto copy = std::make_shared<Lines>(line);
            // Without this reset, a line already marked by the month's own passes could show true
            // for a test that did not mark it.
            copy->myConstraint = false;
            test({copy});
            return QJsonValue(copy->myConstraint);
        });
    };
    QJsonObject o;
    // The last argument chooses the form of the test: true for the "All" key, false for the "Any"
    // key. The two-way tests further down are separate functions instead.
    o.insert(u"commuteHomeAll",
             marks([&](const auto &l) { scoring::commuteHome(l, limits, true); }));
    o.insert(u"commuteHomeAny",
             marks([&](const auto &l) { scoring::commuteHome(l, limits, false); }));
    o.insert(u"commuteToBaseAll",
             marks([&](const auto &l) { scoring::commuteToBase(l, limits, true); }));
    o.insert(u"commuteToBaseAny",
             marks([&](const auto &l) { scoring::commuteToBase(l, limits, false); }));
    o.insert(u"commuteBothWaysAny",
             marks([&](const auto &l) { scoring::commuteBothWaysAny(l, limits); }));
    o.insert(u"commuteBothWaysAll",
             marks([&](const auto &l) { scoring::commuteBothWaysAll(l, limits); }));
    const scoring::CommuteLimits points = scoring::CommuteLimits::points();
    // The points functions return their value instead of setting a mark, so they read the line
    // itself and need no copy. The third argument is the points setting that belongs to the
    // direction.
    o.insert(u"pointsCommuteHome", answer([&] {
                 return scoring::pointsCommuteHome(line, points, prefsModule::myPointsComHome);
             }));
    o.insert(u"pointsCommuteBase", answer([&] {
                 return scoring::pointsCommuteBase(line, points, prefsModule::myPointsComBase);
             }));
    o.insert(u"pointsCommuteBoth", answer([&] {
                 return scoring::pointsCommuteBoth(line, points, prefsModule::myPointsComBoth);
             }));
    return o;
}

QJsonObject line(const Lines &l)
{
    QJsonObject o;
    o.insert(u"myLineNumber", l.myLineNumber);
    o.insert(u"myLineType", l.myLineType);
    o.insert(u"myCellTag", l.myCellTag);
    o.insert(u"myLock", l.myLock);
    o.insert(u"myConstraint", l.myConstraint);
    o.insert(u"myConstraintString", l.myConstraintString);
    o.insert(u"myPairings", array(l.myPairings));
    o.insert(u"myPairDays", array(l.myPairDays));
    o.insert(u"myPay", l.myPay);
    o.insert(u"myFlightMinutes", l.myFlightMinutes);
    o.insert(u"myDatesOfMonth", dates(l.myDatesOfMonth));
    o.insert(u"myPairingStartDates", dates(l.myPairingStartDates));
    o.insert(u"myPairingEndDates", dates(l.myPairingEndDates));
    o.insert(u"pairingConflictDict", byDate(l.pairingConflictDict));
    o.insert(u"pairingConflictDates", dates(l.pairingConflictDates));
    o.insert(u"pairingConflictFlighttime", array(l.pairingConflictFlighttime));
    o.insert(u"conflictReportTime", l.conflictReportTime);
    o.insert(u"overlapReportDate", date(l.overlapReportDate));
    o.insert(u"myPairingOverlap", byDate(l.myPairingOverlap));
    o.insert(u"myPairingOverlapDates", dates(l.myPairingOverlapDates));
    o.insert(u"myPairingOverlapFlighttime", array(l.myPairingOverlapFlighttime));
    o.insert(u"myOverlapReleaseTime", l.myOverlapReleaseTime);
    o.insert(u"myOverlapReleaseDate", date(l.myOverlapReleaseDate));
    o.insert(u"overlapConstraint", l.overlapConstraint);
    o.insert(u"myPayPerDay", l.myPayPerDay);
    o.insert(u"myPayPerHour", l.myPayPerHour);
    o.insert(u"myPayPerDutyDay", l.myPayPerDutyDay);
    o.insert(u"myPayPerTAFB", l.myPayPerTAFB);
    o.insert(u"myDaysOffInteger", l.myDaysOffInteger);
    o.insert(u"myAircraftChanges", l.myAircraftChanges);
    o.insert(u"myAMPM", l.myAMPM);
    o.insert(u"myT234", l.myT234);
    o.insert(u"myCarryOutPay", l.myCarryOutPay);
    o.insert(u"myLegs", l.myLegs);
    // The pay by date may be absent. That shows as null, while a map that is there but has no
    // entries shows as an empty object.
    if (l.myDatePay) {
        // QMap iterates in key order, so the copy puts the days in date order whatever order the
        // source container gives them.
        QMap<QDate, double> sorted;
        for (auto it = l.myDatePay->cbegin(); it != l.myDatePay->cend(); ++it)
            sorted.insert(it.key(), it.value());
        QJsonObject pay;
        for (auto it = sorted.cbegin(); it != sorted.cend(); ++it)
            pay.insert(it.key().toString(Qt::ISODate), it.value());
        o.insert(u"myDatePay", pay);
    } else {
        o.insert(u"myDatePay", QJsonValue());
    }
    o.insert(u"myMaxLegs", l.myMaxLegs);
    o.insert(u"myDeadheads", l.myDeadheads);
    o.insert(u"myDaysOffVacation", l.myDaysOffVacation);
    o.insert(u"myLineTAFB", l.myLineTAFB);
    o.insert(u"myVacationDates", dates(l.myVacationDates));
    o.insert(u"myVacationPay", l.myVacationPay);
    o.insert(u"myVacationLinePay", l.myVacationLinePay);
    o.insert(u"myTotalLinePay", l.myTotalLinePay);
    o.insert(u"myPoints", l.myPoints);
    o.insert(u"myMarkedLine", l.myMarkedLine);
    // The tests run on copies, so they leave the myConstraint value written above as it is.
    o.insert(u"commutability", commutability(l));
    return o;
}

// Gives the lines' own numbers in the order of the list, not their positions in it; the order is
// the information here.
QJsonArray lineNumbers(const QList<LinesRef> &lines)
{
    QJsonArray out;
    for (const LinesRef &l : lines)
        out.append(l->myLineNumber);
    return out;
}

} // namespace

// Takes the folder without a trailing slash, because the package id is read as the text after the
// last slash.
QJsonObject openAndDump(const QString &folder, std::optional<qint32> year)
{
    BidMonth month;
    month.selectedBidDataFolder = folder;
    month.sortOrderFolder = folder;
    const QString packageId = QFileInfo(folder).fileName();
    month.folderMonthNumber = PackageNames::monthFromFolder(packageId);
    // Month 0 means that the name gave no month. The test comes before any file is read, so a
    // wrong folder fails with this message and not with a reader's error.
    if (month.folderMonthNumber == 0)
        throw NotAPackage("the folder's name is not a package id: " + folder.toStdString());
    // The pairings are read ahead of the lines, whose records refer to pairings by name.
    month.readTripsFile(velk::findInFolder(folder, QStringLiteral("TRIPS")));
    // The lines reader applies "Sort Order", and with it a stored year.
    month.readPSFile(velk::findInFolder(folder, QStringLiteral("PS")));
    // Has to follow the lines reader: set earlier, the given year would be overwritten by a stored
    // one. A given year of 0 or less counts as none, since the next test then takes the year from
    // the clock.
    if (year)
        month.bidYear = *year;
    if (month.bidYear <= 0)
        month.bidYear =
            PackageNames::bidYearFor(month.folderMonthNumber, velk::Clock::current().now().date());
    month.bidMonth = PackageNames::monthName(month.folderMonthNumber);
    month.mainWindowName(packageId);
    month.computeLineValues();

    // The marks of a re-sort under these settings, whatever "Sort Order" stored.
    constraints::clearMarks(month.AllLines);
    // Runs before the orderings and before dumpMonth, which writes each line's mark as these
    // passes leave it.
    constraints::runConstraintPasses(month.AllLines, scoring::constraintCommutable);
    LinesSorter sorter;
    // Only this copy of the list is reordered. AllLines must keep its order, because the saved bid
    // order below indexes into it and dumpMonth writes the lines in it.
    QList<LinesRef> sorted = month.AllLines;
    sortLinesByKeys(sorter, sorted, VelkGlobals::sortSortItems);
    // The list's first fill: the saved bid order when it names every line
    // once, as the main window shows it; else the lines grouped from
    // themselves, with the lock marks the package holds.
    QList<LinesRef> firstFill;
    if (!month.sortOrder.isEmpty() &&
        velk::namesEveryLineOnce(month.sortOrder, month.AllLines.size())) {
        // The saved order holds positions in AllLines, counted from 0: with three lines, 2, 0, 1
        // shows the third, the first and the second. The test above has to come first, as it keeps
        // each index within the list.
        for (const qint32 index : std::as_const(month.sortOrder))
            firstFill.append(month.AllLines.at(index));
    } else {
        firstFill = month.AllLines;
        // Reorders firstFill in place. It gets the same sorter and sort keys as the plain sort
        // above, so the two results differ by the grouping and not by what a key means.
        linelist::DoSort(firstFill, {}, linelist::GroupingOptions::fromSettings(),
                         VelkGlobals::sortSortItems, linelist::sortPassWith(sorter));
    }

    // The sort results join the top level of the object, beside the "bidMonth", "pairings" and
    // "lines" that dumpMonth gives.
    QJsonObject out = dumpMonth(month);
    // The lines by the settings' sort keys alone, ties by line number.
    out.insert(u"sortKeys", QJsonArray::fromStringList(VelkGlobals::sortSortItems));
    out.insert(u"sortedLineNumbers", lineNumbers(sorted));
    out.insert(u"firstFillLineNumbers", lineNumbers(firstFill));
    return out;
}

// Reads one thing from outside the month: the day grid in prefsModule, which must belong to the
// month passed in.
QJsonObject dumpMonth(const BidMonth &month)
{
    QJsonObject bid;
    bid.insert(u"bidYear", month.bidYear);
    bid.insert(u"folderMonthNumber", month.folderMonthNumber);
    bid.insert(u"bidMonth", month.bidMonth);
    bid.insert(u"title", month.title);
    bid.insert(u"selectedBidDataFolder", month.selectedBidDataFolder);
    bid.insert(u"sortOrder", array(month.sortOrder));
    bid.insert(u"lineAdjustment", month.lineAdjustment);
    QJsonObject grid;
    // Without a grid the key still appears, with an empty object. JSON objects in Qt keep their
    // keys sorted as text, so day "10" comes before day "2".
    if (prefsModule::myPointsDaysOfMonthDays) {
        for (auto it = prefsModule::myPointsDaysOfMonthDays->cbegin();
             it != prefsModule::myPointsDaysOfMonthDays->cend(); ++it)
            grid.insert(QString::number(it.key()), it.value().sqlDate());
    }
    bid.insert(u"myPointsDaysOfMonthDays", grid);

    QJsonArray pairings;
    // Pairings come in the order in which AllTrips iterates, lines in the order of AllLines.
    for (const auto &entry : month.AllTrips)
        pairings.append(pairing(*entry.second));
    QJsonArray lines;
    for (const auto &l : month.AllLines)
        lines.append(line(*l));

    QJsonObject out;
    out.insert(u"bidMonth", bid);
    out.insert(u"pairings", pairings);
    out.insert(u"lines", lines);
    return out;
}

} // namespace MonthDump
