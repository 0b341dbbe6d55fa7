#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "framework/cidict.h"
#include "model/lines.h"
#include "model/trips.h"

// The open bid month: its pairings and lines, its year and month, and its
// package folder. The main window owns one and delegates its readers to it.
class BidMonth final
{
public:
    BidMonth();

    // Reads the package's "TRIPS" file into AllTrips and lists its damaged
    // pairings in damagedPairings; an empty path (no file) returns at once.
    // Raises velk::FileError when it cannot be read.
    void readTripsFile(const QString &path);
    // Reads the package's "PS" file into AllLines, each line linked to its
    // pairings in AllTrips, then applies the "Sort Order" file. An empty path
    // returns at once. Raises velk::FileError when it cannot be read.
    void readPSFile(const QString &path);

    // The "Sort Order" file of the package folder. storeSortOrder takes the
    // bid order as indices of AllLines, top row first. saveSortOrder writes
    // the file whole (reporting a failure to the pilot) and answers whether
    // it did. getSortOrder answers whether a sound file was read; a damaged
    // one is ignored as if absent, and a stored order that does not name
    // every line once leaves sortOrder empty. loadSortOrder does nothing.
    void storeSortOrder(const QList<qint32> &rowTags);
    bool saveSortOrder();
    bool getSortOrder();
    void deleteSortOrder();
    void loadSortOrder();

    // Names the month after its package ("ATL Captain March 2010") in title
    // and makes the package's domicile the open one.
    void mainWindowName(const QString &packageId);

    velk::CaseInsensitiveDict<TripsRef> AllTrips; // by pairing name
    // Names of the pairings readTripsFile found damaged (no flight records,
    // not reserve), in file order; the bid opening tells the pilot of them.
    QStringList damagedPairings;
    qint32 bidYear = 0;
    qint32 folderMonthNumber = 0; // 1-12; 0 for an unknown month character
    QString bidMonth;             // English month name
    QString title;                // the main window's title for the month
    QString selectedBidDataFolder;
    QString sortOrderFolder;
    QList<std::shared_ptr<Lines>> AllLines; // in "PS" file order
    QList<qint32> sortOrder;                // the bid order as indices of AllLines

    // Refills the main window's pairing finder; called once at the end of
    // readTripsFile when set.
    std::function<void()> pairingNumberInComboBox;
};
