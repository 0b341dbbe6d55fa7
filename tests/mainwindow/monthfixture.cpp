/*
 * Generates a package with 30 pairings, writes it under the data root and hands back the same
 * package, so callers can check a window against its source.
 */
#include "monthfixture.h"

#include <gtest/gtest.h>

#include <QDir>

#include "disk/files.h"

PackageGen::Package writeMonth(int month, int lines)
{
    PackageGen::Options options;
    options.pairings = 30;
    options.lines = lines;
    options.month = month;
    const PackageGen::Package package = PackageGen::generate(options);
    QDir().mkpath(velk::dataRoot());
    EXPECT_FALSE(PackageGen::writePackage(package, velk::dataRoot()).has_value());
    return package;
}

QString packageFolder(const QString &packageId)
{
    return velk::dataRoot() + u'/' + packageId;
}
