#pragma once

#include <QString>

// The file and request names that follow from a package id (seat, round,
// three-letter domicile, month character, ".737"): the archives of a
// download, the bid-awards file, the values of a bid submission and the
// month's hotel-data folder. The setters write them into VelkGlobals.
namespace DownloadNames {

// "CP" for a captain's package (first character "C"), "FO" for a first
// officer's ("F"), empty otherwise.
QString seatCode(const QString &packageId);

// The support archive: domicile, seat code, "A" (monthly round) or "B"
// (second round), ".ZIP": CDDAL1.737 gives DALCPA.ZIP.
QString textPacketZip(const QString &packageId);
// The bid-awards file: domicile, seat code, "M" (monthly) or "W" (second
// round), ".TXT": CDDAL1.737 gives DALCPM.TXT.
QString bidAwards(const QString &packageId);
// The submission's packet id: domicile, four-digit bid year, two-digit
// month, "4" (monthly) or "5" (second round): DAL2009014.
QString submitBidPacketID(const QString &packageId, const QString &bidYear);
// The month's hotel-data folder: month abbreviation, the bid year's last two
// digits, "DrevDatFiles": Jan09DrevDatFiles.
QString datFolderName(const QString &packageId, const QString &bidYear);

// Writes the download names of the new-package dialog's choice:
// newBidFolderName, newBidDataFile, textPacketZip, bidAwards, newBidZip and textPacket.
void setDownloadNames(const QString &packageId);
// Writes the submission values of an opened package (submitBidBase,
// submitBidSeat, submitBidBidround, submitBidPacketID) and the pilot's
// position ("CAPT" or "FO").
void setSubmitBidValues(const QString &packageId, const QString &bidYear);

} // namespace DownloadNames
