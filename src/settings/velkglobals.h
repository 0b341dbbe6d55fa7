#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "text/date.h"

// Run-time values that windows hand to each other: a window writes a member
// just before it shows the window that reads it. Nothing here survives a
// restart except the two sort-key lists, which mirror the settings file.
namespace VelkGlobals {

// --- Job of the next connection (read and cleared by the connection window)
extern bool connectNewBid;
extern bool connectRetrieveBidAwards;
extern bool connectSubmitBids;

// --- Names for a download ---------------------------------------------------
// The package id to download ("CDDAL1.737").
extern QString newBidFolderName;
// The support archive: domicile, "CP"/"FO", "A"/"B", ".ZIP" ("DALCPA.ZIP").
extern QString textPacketZip;
// The bid-awards file of the open package ("DALCPM.TXT").
extern QString bidAwards;

// --- Values of a bid submission -------------------------------------------
extern QString submitBidBase;     // the domicile
extern QString submitBidSeat;     // "CP" or "FO"
extern QString submitBidBidround; // "Round 1" or "Round 2"
extern QString submitBidPacketID; // domicile, year, month, "4"/"5"
extern QString employeeNumberBid; // the user ID without its first character

// --- Facts of the open package --------------------------------------------
// The three-letter domicile of the open bid package; empty until first set.
extern QString domicile;
// The month's hotel-data folder under the data root ("Jan09DrevDatFiles").
extern QString datFolderName;
// The receipt number kept in the package's "Sort Order" file.
extern qint32 receiptNumber;

// --- Package text viewer ----------------------------------------------------
extern QString viewTextWindowTitle;
extern QString viewTextWindowText;

// --- Pairing-window hand-over -------------------------------------------------
extern QString exportiCalPairingNumber;
extern QString ffdoPairingNumber;

// --- Vacation periods expanded into dates -------------------------------------
extern QList<velk::Date> vacationBlock1;
extern QList<velk::Date> vacationBlock2;
extern QList<velk::Date> vacationBlock3;
extern QList<velk::Date> vacationBlock4;
extern QList<velk::Date> vacationBlock5;
// Blocks 1 to 5 joined, block 1 first.
extern QList<velk::Date> myVacationDates;

// --- Sort-key lists (settings "sortParameters") -----------------------------
extern QStringList sortListItems; // available keys at the last save
extern QStringList sortSortItems; // chosen keys, most significant first

// --- Company clock ----------------------------------------------------------
// Whether the current date lies in the daylight-saving period; the main
// window's clock sets it (true or false) at every tick of its countdown.
extern bool daylightSavingTime;

// --- Kept for the overlap test and for completeness; nothing fills them -----
// A previous-month record: dates mapped to their values.
using OverlapRecord = QMap<velk::Date, QVariant>;
extern QList<OverlapRecord> overlapData;
extern qint32 overlapLinenumber;
// Emptied by the month-end overlap pass; nothing fills it.
extern QStringList overlapReleaseTime;
extern bool prefsEmployeeNumber;
extern bool autoChecking;
// The extracted application bundle of an update (a path; empty when none).
extern QString newDownload;
extern QString newBidDataFile;
extern QString newBidZip;
extern QString textPacket;

// Extracts a ZIP archive into the folder that holds it, entry by entry.
// Answers true when every entry was extracted. An archive that cannot be
// opened answers false silently; an entry that fails (including one whose
// name would leave the folder, a link, or more than 1 GiB in total) stops the
// extraction with the message "Extraction of "<entry>" failed: <reason>".
// The archive itself is left in place.
bool unStuff(const QString &archive);

// Puts every member back to its initial value (tests).
void resetToInitialValues();

} // namespace VelkGlobals
