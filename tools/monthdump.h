#pragma once

#include <optional>
#include <stdexcept>

#include <QJsonObject>
#include <QString>

class BidMonth;

// The JSON form of an opened bid month for velk-dump and its tests: the
// month's fields, every pairing with its per-day answers and every line with
// its values, keys named as the fields they show.
namespace MonthDump {

// A folder that is no package (its name is not a package id).
class NotAPackage : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Opens a package folder as the main window opens a bid month, under the
// settings already loaded into the globals: its pairings and lines, the bid
// year (year when given, else the one its "Sort Order" stores, else the one
// the clock gives its month), every line's values, and the constraint marks
// of a re-sort. Prints the month with the lines by the sort keys alone
// ("sortedLineNumbers") and in the main window's first fill of the line list
// ("firstFillLineNumbers": the saved bid order when it names every line
// once, else the lines grouped afresh by lock marks and sort keys). Raises
// NotAPackage, or the readers' errors.
QJsonObject openAndDump(const QString &folder, std::optional<qint32> year);

QJsonObject dumpMonth(const BidMonth &month);

} // namespace MonthDump
