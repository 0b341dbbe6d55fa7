#pragma once

#include <QJsonObject>

class BidMonth;

// The JSON form of an opened bid month for velk-dump and its tests: the
// month's fields, every pairing with its per-day answers and every line with
// its values, keys named as the fields they show.
namespace MonthDump {

QJsonObject dumpMonth(const BidMonth &month);

} // namespace MonthDump
