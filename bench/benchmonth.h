#pragma once

#include <algorithm>
#include <cstdlib>

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include "heapsetting.h"
#include "model/bidmonth.h"
#include "packagegen.h"

namespace velkbench {

// The month's size: VELK_BENCH_LINES lines (1,000 when unset or not a
// number), so that one benchmark runs at 250, 1,000 or 4,000 lines.
inline int benchLines()
{
    bool ok = false;
    const int lines = qEnvironmentVariableIntValue("VELK_BENCH_LINES", &ok);
    return ok && lines > 0 ? std::min(lines, PackageGen::kMaxPairings / 3) : 1000;
}

// Three pairings for every line, as in a real package.
inline int benchPairings()
{
    return 3 * benchLines();
}

// The options of the benchmarks' month: March 2010 at the size above.
inline PackageGen::Options benchOptions()
{
    PackageGen::Options options;
    options.pairings = benchPairings();
    options.lines = benchLines();
    options.year = 2010;
    options.month = 3;
    return options;
}

// The benchmarks' month: a generated package of benchLines() lines and three
// times as many pairings for March 2010, written into a throw-away folder.
struct GeneratedPackage
{
    GeneratedPackage()
    {
        const PackageGen::Package package = PackageGen::generate(benchOptions());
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
