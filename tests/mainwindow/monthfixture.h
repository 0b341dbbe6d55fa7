#pragma once

#include <QString>

#include "packagegen.h"

// A small generated package in the test profile's data root: captain,
// Atlanta, the given month, 30 pairings.
PackageGen::Package writeMonth(int month, int lines = 12);
// The folder of a package of the data root.
QString packageFolder(const QString &packageId);
