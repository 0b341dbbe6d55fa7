#include "packagecheck.h"

#include <algorithm>

#include "framework/files.h"
#include "framework/messages.h"
#include "framework/records.h"
#include "model/bidmonth.h"
#include "model/packagenames.h"

namespace WebBid {

namespace {

// Every record of the pairings and the lines file has this many characters.
constexpr qsizetype kRecordWidth = 80;
// A message names this many pairings, then how many more there are.
constexpr qsizetype kNamed = 10;

// What the records of one package file look like.
struct RecordScan
{
    qsizetype dataRecords = 0; // records that are neither blank nor the end record
    qsizetype wrong = 0;       // of those, the ones not kRecordWidth characters long
    qsizetype firstWrong = 0;  // the first of them, counted from 1 in the file
    qsizetype last = 0;        // the last record that is not blank
    qsizetype lastLength = 0;
    bool endsWithEndRecord = false;
};

RecordScan scanRecords(const QString &text)
{
    RecordScan scan;
    qsizetype number = 0;
    velk::forEachRecord(text, [&scan, &number](QStringView record) {
        ++number;
        if (std::all_of(record.cbegin(), record.cend(), [](QChar c) { return c.isSpace(); }))
            return;
        // The end record ("*E") closes the file; the readers drop it.
        const bool end = record.startsWith(u"*E", Qt::CaseInsensitive);
        scan.last = number;
        scan.lastLength = record.size();
        scan.endsWithEndRecord = end;
        if (end)
            return;
        ++scan.dataRecords;
        if (record.size() != kRecordWidth && scan.wrong++ == 0)
            scan.firstWrong = number;
    });
    return scan;
}

// What a file's records tell of damage; `file` names it ("The lines file
// (PS)"), `records` says what its records are ("line records").
// Most of its records are of another length: the file is no text of
// records at all, and what the readers made of it means nothing.
bool isNoRecords(const RecordScan &scan)
{
    return scan.wrong * 2 > scan.dataRecords;
}

QStringList recordDamage(const RecordScan &scan, const QString &file, const QString &records)
{
    QStringList out;
    if (scan.dataRecords == 0)
        return out;
    if (isNoRecords(scan)) {
        out.append(file + QStringLiteral(" is not made of ") + records + u'.');
        return out;
    }
    qsizetype wrong = scan.wrong;
    if (!scan.endsWithEndRecord && scan.lastLength != kRecordWidth) {
        out.append(file + QStringLiteral(" breaks off in the middle of record %1: the file was "
                                         "cut short.")
                              .arg(scan.last));
        --wrong;
    } else if (!scan.endsWithEndRecord) {
        out.append(file + QStringLiteral(" ends without its end record: the file may have been "
                                         "cut short."));
    }
    if (wrong == 1)
        out.append(file +
                   QStringLiteral(" has a record cut short (record %1).").arg(scan.firstWrong));
    else if (wrong > 1)
        out.append(file + QStringLiteral(" has %1 records cut short or run long (the first is "
                                         "record %2).")
                              .arg(wrong)
                              .arg(scan.firstWrong));
    return out;
}

QString someNames(const QStringList &names)
{
    QString text = names.mid(0, kNamed).join(QStringLiteral(", "));
    if (names.size() > kNamed)
        text += QStringLiteral(" and %1 more").arg(names.size() - kNamed);
    return text;
}

// The first line that has a pairing starting on a day past the month's
// last; empty when every start day is in the month.
QString dayOutsideTheMonth(const BidMonth &month, qint32 monthNumber, qint32 bidYear)
{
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
    return {};
}

} // namespace

PackageCheck checkPackage(const QString &folder, const QString &packageId, qint32 bidYear)
{
    PackageCheck check;
    const QString trips = velk::findInFolder(folder, QStringLiteral("TRIPS"));
    const QString ps = velk::findInFolder(folder, QStringLiteral("PS"));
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
    RecordScan tripsRecords;
    RecordScan psRecords;
    try {
        month.readTripsFile(trips);
        if (month.AllTrips.count() == 0) {
            check.incomplete = QStringLiteral("Its pairings file (TRIPS) holds no pairings.");
            return check;
        }
        month.readPSFile(ps);
        if (month.AllLines.isEmpty()) {
            check.incomplete = QStringLiteral("Its lines file (PS) holds no lines.");
            return check;
        }
        tripsRecords = scanRecords(velk::readMacRomanText(trips));
        psRecords = scanRecords(velk::readMacRomanText(ps));
    } catch (const std::exception &e) {
        check.incomplete =
            QStringLiteral("Its files cannot be read: %1").arg(QString::fromUtf8(e.what()));
        return check;
    }

    const QStringList psDamage = recordDamage(psRecords, QStringLiteral("The lines file (PS)"),
                                              QStringLiteral("line records"));
    check.damage = recordDamage(tripsRecords, QStringLiteral("The pairings file (TRIPS)"),
                                QStringLiteral("pairing records")) +
                   psDamage;

    // The files carry no month of their own, only the days the pairings
    // start on: a day the month asked for lacks shows another month. Days
    // read from damaged line records tell nothing.
    const qint32 monthNumber = PackageNames::monthFromFolder(packageId);
    if (psDamage.isEmpty() && monthNumber >= 1)
        check.otherMonth = dayOutsideTheMonth(month, monthNumber, bidYear);

    // Names read from a file that is no records are noise.
    if (isNoRecords(tripsRecords) || isNoRecords(psRecords))
        return check;
    const qsizetype missing = month.missingPairings.size();
    if (missing > 0)
        check.damage.append((missing == 1
                                 ? QStringLiteral("The lines name a pairing")
                                 : QStringLiteral("The lines name %1 pairings").arg(missing)) +
                            QStringLiteral(" that the pairings file (TRIPS) lacks: ") +
                            someNames(month.missingPairings) + u'.');
    const qsizetype damaged = month.damagedPairings.size();
    if (damaged > 0)
        check.damage.append((damaged == 1 ? QStringLiteral("A pairing has")
                                          : QStringLiteral("%1 pairings have").arg(damaged)) +
                            QStringLiteral(" no flight records: ") +
                            someNames(month.damagedPairings) + u'.');
    return check;
}

velk::Message refusal(const PackageCheck &check, const QString &packageId)
{
    velk::Message message;
    message.caution = true;
    if (!check.incomplete.isEmpty()) {
        message.text = QStringLiteral("The bid package from the service is incomplete. The "
                                      "package on disk was not changed.");
        message.detail = check.incomplete;
        return message;
    }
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
    message.detail =
        check.damage.join(u'\n') + QStringLiteral("\n\n") +
        (onDisk ? QStringLiteral("Keep the package on disk as it is, or install the damaged "
                                 "package in its place?")
                : QStringLiteral("Install the damaged package anyway?"));
    message.buttons = {onDisk ? QStringLiteral("Keep Package on Disk")
                              : QStringLiteral("Don't Install"),
                       QStringLiteral("Install Anyway")};
    message.caution = true;
    message.defaultButton = 0;
    message.escapeButton = 0;
    return message;
}

} // namespace WebBid
