#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "packagegen.h"

// The sample profile a new user starts Velk on: a generated month with its
// hotel data, and a settings file that opens it ranked by a few sort keys,
// constraints and points.
namespace DemoProfile {

// The month's hotel file: a header, one hotel per overnight city, and the
// hotels of the nights of every pairing start that the lines fly.
QByteArray hotelFile(const PackageGen::Package &package, int year, int month);

// Writes the package under <profile>/data/Velk, its hotel-data folder beside
// it, and <profile>/config/Velk.plist naming the package. Answers the reason
// on failure.
std::optional<QString> write(const PackageGen::Package &package, int year, int month,
                             const QString &profile);

} // namespace DemoProfile
