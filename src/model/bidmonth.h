#pragma once

#include <functional>

#include <QString>

#include "framework/cidict.h"
#include "model/trips.h"

// The open bid month: its pairings and lines, its year and month, and its
// package folder. The main window owns one and delegates its readers to it.
class BidMonth final
{
public:
    BidMonth();

    // Reads the package's "TRIPS" file into AllTrips; an empty path (no
    // file) returns at once. Raises velk::FileError when it cannot be read.
    void readTripsFile(const QString &path);

    velk::CaseInsensitiveDict<TripsRef> AllTrips; // by pairing name
    qint32 bidYear = 0;
    qint32 folderMonthNumber = 0; // 1-12; 0 for an unknown month character
    QString bidMonth;             // English month name
    QString selectedBidDataFolder;
    QString sortOrderFolder;

    // Refills the main window's pairing finder; called once at the end of
    // readTripsFile when set.
    std::function<void()> pairingNumberInComboBox;
};
