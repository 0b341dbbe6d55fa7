/*
 * Reads an arrived package into a temporary BidMonth and sorts what is wrong with it into three
 * findings: incomplete, of another month, or damaged. checkPackage returns at the first thing that
 * makes the package incomplete, and the other two findings are then empty. The other functions put
 * the findings into words: refusal for a package that is turned down, damageQuestion for one the
 * user may still accept.
 */
#include "packagecheck.h"

#include "disk/files.h"
#include "model/bidmonth.h"
#include "model/packagedamage.h"
#include "model/packagenames.h"
#include "widgets/messages.h"

namespace WebBid {

namespace {

// The first line that has a pairing starting on a day past the month's
// last; empty when every start day is in the month.
QString dayOutsideTheMonth(const BidMonth &month, qint32 monthNumber, qint32 bidYear)
{
    // With June asked for, days is 30: a start on day 30 passes and one on day 31 is reported.
    const qint32 days = PackageNames::daysInMonth(bidYear, monthNumber);
    for (const auto &line : month.AllLines) {
        for (const qint32 day : line->myPairDays) {
            if (day > days)
                return QStringLiteral("Line %1 has a pairing that starts on day %2, and %3 %4 "
                                      "has %5 days.")
                    .arg(line->myLineNumber)
                    .arg(day)
                    .arg(PackageNames::monthName(monthNumber))
                    .arg(bidYear)
                    .arg(days);
        }
    }
    // Empty does not prove the month right: when the month asked for has 31 days, starts up to day
    // 31 pass whichever month they belong to.
    return {};
}

} // namespace

PackageCheck checkPackage(const QString &folder, const QString &packageId, qint32 bidYear)
{
    PackageCheck check;
    const QString trips = velk::findInFolder(folder, QStringLiteral("TRIPS"));
    const QString ps = velk::findInFolder(folder, QStringLiteral("PS"));
    // Both missing is tested first so that one message names both; each later test can then rely
    // on the other file being there.
    if (trips.isEmpty() && ps.isEmpty()) {
        check.incomplete =
            QStringLiteral("It holds neither a pairings file (TRIPS) nor a lines file (PS).");
        return check;
    }
    if (trips.isEmpty()) {
        check.incomplete = QStringLiteral("It holds no pairings file (TRIPS).");
        return check;
    }
    if (ps.isEmpty()) {
        check.incomplete = QStringLiteral("It holds no lines file (PS).");
        return check;
    }
    BidMonth month;
    month.sortOrderFolder = folder;
    // A std::exception from either reader becomes the reason the package is incomplete and does
    // not reach the caller.
    try {
        month.readTripsFile(trips);
        // A file that reads without error but yields no pairings counts as incomplete too, and the
        // lines file is then not read.
        if (month.AllTrips.count() == 0) {
            check.incomplete = QStringLiteral("Its pairings file (TRIPS) holds no pairings.");
            return check;
        }
        month.readPSFile(ps);
        if (month.AllLines.isEmpty()) {
            check.incomplete = QStringLiteral("Its lines file (PS) holds no lines.");
            return check;
        }
    } catch (const std::exception &e) {
        check.incomplete =
            QStringLiteral("Its files cannot be read: %1").arg(QString::fromUtf8(e.what()));
        return check;
    }
    // Told in the words the open of a month on disk uses.
    check.damage = PackageDamage::sentences(month);

    // The files carry no month of their own, only the days the pairings
    // start on: a day the month asked for lacks shows another month. Days
    // read from damaged line records tell nothing.
    const qint32 monthNumber = PackageNames::monthFromFolder(packageId);
    // A month number below 1 leaves nothing to compare with. Only damaged line records stop this
    // test, so other damage and another month can be reported together.
    if (!month.psRecords.damaged() && monthNumber >= 1)
        check.otherMonth = dayOutsideTheMonth(month, monthNumber, bidYear);
    return check;
}

velk::Message refusal(const PackageCheck &check, const QString &packageId)
{
    velk::Message message;
    message.caution = true;
    // Incomplete goes first. The text further down presumes that otherMonth is set, so call this
    // only with one of the two filled.
    if (!check.incomplete.isEmpty()) {
        message.text = QStringLiteral("The bid package from the service is incomplete. The "
                                      "package on disk was not changed.");
        message.detail = check.incomplete;
        return message;
    }
    // Names the month asked for, taken from the package ID; which month the files really belong to
    // is not known.
    message.text = QStringLiteral("The bid package from the service is not for %1. The package "
                                  "on disk was not changed.")
                       .arg(PackageNames::monthName(PackageNames::monthFromFolder(packageId)));
    message.detail = check.otherMonth;
    return message;
}

velk::Message damageQuestion(const PackageCheck &check, const QString &packageId, bool onDisk)
{
    velk::Message message;
    message.text = QStringLiteral("The bid package %1 from the service is damaged.").arg(packageId);
    // One damage sentence to a line, then a blank line and the question.
    message.detail =
        check.damage.join(u'\n') + QStringLiteral("\n\n") +
        (onDisk ? QStringLiteral("Keep the package on disk as it is, or install the damaged "
                                 "package in its place?")
                : QStringLiteral("Install the damaged package anyway?"));
    // onDisk changes the wording but not the order: index 0 always declines and 1 installs, so the
    // caller can read the answer the same way in both cases.
    message.buttons = {onDisk ? QStringLiteral("Keep Package on Disk")
                              : QStringLiteral("Don't Install"),
                       QStringLiteral("Install Anyway")};
    message.caution = true;
    message.defaultButton = 0;
    message.escapeButton = 0;
    return message;
}

} // namespace WebBid
