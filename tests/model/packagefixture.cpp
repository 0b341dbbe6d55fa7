/*
 * Writes the pairings and lines of a test to a temporary folder once and reads them into the
 * public month. Each read sets the folders, year and month number before the files, and takes the
 * pairings ahead of the lines.
 */
#include "packagefixture.h"

#include "support/testsupport.h"

namespace velktest {

PackageFixture::PackageFixture(const QList<TripSpec> &trips, const QList<LineSpec> &lines, int year,
                               int monthNumber)
    : m_year(year), m_monthNumber(monthNumber)
{
    writeFile(m_dir.filePath(QStringLiteral("TRIPS")), tripsFile(trips));
    writeFile(m_dir.filePath(QStringLiteral("PS")), psFile(lines));
    reload();
}

void PackageFixture::reload()
{
    month = BidMonth();
    month.selectedBidDataFolder = m_dir.path();
    month.sortOrderFolder = m_dir.path();
    month.bidYear = m_year;
    month.folderMonthNumber = m_monthNumber;
    month.readTripsFile(m_dir.filePath(QStringLiteral("TRIPS")));
    month.readPSFile(m_dir.filePath(QStringLiteral("PS")));
}

} // namespace velktest
