#pragma once

#include <QString>
#include <QStringList>

namespace velk {
struct Message;
}

// How a folder of package files that arrived from the service is judged
// before it may take the place of the package on disk.
namespace WebBid {

// What the files of a new package say about themselves.
struct PackageCheck
{
    // Why it can never replace a package: its pairings file "TRIPS" or its
    // lines file "PS" is missing, cannot be read or holds nothing.
    QString incomplete;
    // Why it is not a package of the month asked for: a line has a pairing
    // that starts on a day the month does not have.
    QString otherMonth;
    // What the open would meet damaged, one sentence each: text that is no
    // records, records cut short, a file without its end record, pairings
    // that lines name and the pairings file lacks, pairings without flight
    // records.
    QStringList damage;
};

// Reads the package files in `folder` as the open reads them. The month
// asked for is that of packageId in bidYear.
PackageCheck checkPackage(const QString &folder, const QString &packageId, qint32 bidYear);

// The message that refuses a package that is incomplete or of another month
// (check.incomplete or check.otherMonth set): the package on disk stays.
velk::Message refusal(const PackageCheck &check, const QString &packageId);
// The question put before a damaged package is installed: keeping what is
// on disk (or installing nothing) is the first button and the answer of
// Return and Escape; "Install Anyway" is the second.
velk::Message damageQuestion(const PackageCheck &check, const QString &packageId, bool onDisk);

} // namespace WebBid
