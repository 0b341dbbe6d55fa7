#pragma once

#include <cstdlib>

#include <QDir>
#include <QTemporaryDir>

#include "model/bidmonth.h"
#include "packagegen.h"

namespace velkbench {

// The benchmarks' month: a generated package of 1,000 lines and 3,000
// pairings for March 2010, written into a throw-away folder.
struct GeneratedPackage
{
    GeneratedPackage()
    {
        PackageGen::Options options;
        options.pairings = 3000;
        options.lines = 1000;
        options.year = 2010;
        options.month = 3;
        const PackageGen::Package package = PackageGen::generate(options);
        if (PackageGen::writePackage(package, dir.path()))
            std::abort();
        folder = QDir(dir.path()).filePath(package.packageId);
    }

    QTemporaryDir dir;
    QString folder;
};

// Reads the package's pairings and lines into month, as the bid open does.
inline void readMonth(BidMonth &month, const QString &folder)
{
    month.sortOrderFolder = folder;
    month.selectedBidDataFolder = folder;
    month.bidYear = 2010;
    month.folderMonthNumber = 3;
    month.readTripsFile(folder + QStringLiteral("/TRIPS"));
    month.readPSFile(folder + QStringLiteral("/PS"));
}

} // namespace velkbench
