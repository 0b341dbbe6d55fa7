#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QDir>
#include <QList>
#include <QTemporaryDir>

#include "model/bidmonth.h"
#include "model/lines.h"
#include "packagegen.h"

namespace velktest {

// The lines of a generated month of `lines` lines (three pairings a line)
// and `blankLines` blank lines after them, read and computed as the bid open
// does. The lines keep their pairings.
inline QList<std::shared_ptr<Lines>> generatedLines(int lines, int blankLines = 0)
{
    PackageGen::Options options;
    options.lines = lines;
    options.pairings = std::max(3 * lines, 1);
    options.blankLines = blankLines;
    const PackageGen::Package package = PackageGen::generate(options);
    QTemporaryDir dir;
    EXPECT_FALSE(PackageGen::writePackage(package, dir.path()).has_value());
    const QString folder = QDir(dir.path()).filePath(package.packageId);
    BidMonth month;
    month.bidYear = options.year;
    month.folderMonthNumber = options.month;
    month.readTripsFile(folder + QStringLiteral("/TRIPS"));
    month.readPSFile(folder + QStringLiteral("/PS"));
    month.computeLineValues();
    return month.AllLines;
}

} // namespace velktest
