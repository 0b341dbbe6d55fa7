#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "model/lines.h"
#include "model/packagedamage.h"
#include "model/trips.h"
#include "text/cidict.h"
#include "text/date.h"

namespace velk {
enum class Unchanged;
}

// The open bid month: its pairings and lines, its year and month, and its
// package folder. The main window owns one and delegates its readers to it.
class BidMonth final
{
public:
    BidMonth();

    // Reads the package's "TRIPS" file into AllTrips, lists its damaged
    // pairings in damagedPairings and tallies its records in tripsRecords;
    // an empty path (no file) returns at once. Raises velk::FileError when
    // it cannot be read.
    void readTripsFile(const QString &path);
    // Reads the package's "PS" file into AllLines, each line linked to its
    // pairings in AllTrips, then applies the "Sort Order" file. A pairing
    // that AllTrips lacks is left out of its line and named in
    // missingPairings; the file's records are tallied in psRecords. An
    // empty path returns at once. Raises velk::FileError when it cannot be
    // read.
    void readPSFile(const QString &path);

    // The "Sort Order" file of the package folder. storeSortOrder takes the
    // bid order as indices of AllLines, top row first. saveSortOrder writes
    // the file whole (reporting a failure to the pilot) and answers whether
    // it did. getSortOrder answers whether a sound file was read; a damaged
    // one is ignored as if absent, and a stored order that does not name
    // every line once leaves sortOrder empty. loadSortOrder does nothing.
    void storeSortOrder(const QList<qint32> &rowTags);
    bool saveSortOrder();
    // The file's bytes for the bid order `order` and the lines' marks;
    // none when the bid has more lines than the file can hold.
    std::optional<QByteArray> sortOrderBytes(const QList<qint32> &order) const;
    // Writes the file whole as saveSortOrder does, telling nothing: answers
    // why it could not (the disk's words), none when it wrote.
    std::optional<QString> writeSortOrder();
    // Whether the file holds what a write of the bid order would put there,
    // as far as this month knows: it held those very bytes when the month
    // last read or wrote it, and, where `unchanged` asks, it stands (see
    // velk::holdsAlready). Another Velk's order written since, or one the
    // pilot put back, then stays as it is.
    bool sortOrderAsOnDisk(velk::Unchanged unchanged) const;
    bool getSortOrder();
    void deleteSortOrder();
    void loadSortOrder();

    // Names the month after its package ("ATL Captain March 2010") in title
    // and makes the package's domicile the open one.
    void mainWindowName(const QString &packageId);

    // --- The values a pilot ranks lines by --------------------------------
    // The bid-open computation: what opening a month computes for its lines
    // once they are read and linked and bidYear and folderMonthNumber are set,
    // the values of these steps in this order: computeVacationDates,
    // loadProperties, pointsDaysOfMonthDays for day 1 of the month,
    // computePoints, computeVacationPay, computeTotalLinePay. The steps after
    // the vacation dates and the grid run over a few lines at a time. The
    // main window's openBid calls it before it fills the line list. It
    // catches nothing: an error (such as velk::OutOfBounds from a list read
    // past its end) ends it, the values already set stay, and the caller
    // reports "openBid method".
    void computeLineValues();
    // After the pilot changed his vacation dates or the list columns (the
    // vacation blocks expanded again first): computeVacationDates,
    // loadProperties, computeVacationPay, computeTotalLinePay, the last three
    // over a few lines at a time. The points and their date grid keep their
    // values; the caller re-sorts the list.
    void recomputeLineValues();

    // The line value pass: the seventeen line methods in their order, over a
    // few lines at a time; the values are those of each method over every
    // line in turn. A failure ends it with the lines of the runs before the
    // failing one complete.
    void loadProperties();
    // Every line's myTotalLinePay: vacation line pay plus carry-out pay.
    void computeTotalLinePay();
    // Every line's myVacationDates from VelkGlobals' vacation blocks.
    void computeVacationDates();
    // Every line's myVacationPay and myVacationLinePay from the blocks and
    // the lines' date pay.
    void computeVacationPay();
    // Replaces prefsModule::myPointsDaysOfMonthDays with the grid of the
    // month of firstOfMonth.
    void pointsDaysOfMonthDays(const velk::Date &firstOfMonth);
    // Every line's myPoints from the points settings and the current grid.
    void computePoints();

    velk::CaseInsensitiveDict<TripsRef> AllTrips; // by pairing name
    // Names of the pairings readTripsFile found damaged (no flight records,
    // not reserve), in file order; the bid opening tells the pilot of them.
    QStringList damagedPairings;
    // Names of pairings that lines of "PS" name but "TRIPS" lacks, each once,
    // in the order first met; readPSFile leaves them out of their lines, and
    // the bid opening tells the pilot of them.
    QStringList missingPairings;
    // What the readers met in the records of "TRIPS" and "PS": a file cut
    // short, records of the wrong length, text that is no records.
    RecordTally tripsRecords;
    RecordTally psRecords;
    qint32 bidYear = 0;
    qint32 folderMonthNumber = 0; // 1-12; 0 for an unknown month character
    QString bidMonth;             // English month name
    QString title;                // the main window's title for the month
    QString selectedBidDataFolder;
    QString sortOrderFolder;
    QList<std::shared_ptr<Lines>> AllLines; // in "PS" file order
    QList<qint32> sortOrder;                // the bid order as indices of AllLines
    // The "Sort Order" bytes as the month last read them from its file or
    // wrote them there; none while it has found no file to read.
    std::optional<QByteArray> sortOrderOnDisk;
    // The "Overlap Data" bytes as the month last read them from its file or
    // wrote them there (overlap::readOverlapOnDisk, overlap::saveOverlap);
    // none while it has read or written none.
    std::optional<QByteArray> overlapOnDisk;
    // The sum of the vacation shortfalls of the line the vacation pay worked
    // on last.
    double lineAdjustment = 0;

    // Refills the main window's pairing finder; called once at the end of
    // readTripsFile when set.
    std::function<void()> pairingNumberInComboBox;
};
