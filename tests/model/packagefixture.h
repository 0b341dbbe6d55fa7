#pragma once

#include <QTemporaryDir>

#include "model/bidmonth.h"
#include "packagetext.h"

namespace velktest {

// A package folder with its "TRIPS" and "PS" files, read into a bid month of
// the given year and month.
class PackageFixture
{
public:
    PackageFixture(const QList<TripSpec> &trips, const QList<LineSpec> &lines, int year,
                   int monthNumber);

    QString folder() const { return m_dir.path(); }
    // Reads the package again into a new bid month (as a later run would).
    void reload();

    BidMonth month;

private:
    QTemporaryDir m_dir;
    int m_year;
    int m_monthNumber;
};

} // namespace velktest
