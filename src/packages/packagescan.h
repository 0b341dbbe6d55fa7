#pragma once

#include <array>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What the data root holds, read by name alone: the months that have a
// package of a seat, round and domicile, and the packages and hotel-data
// folders of months other than the previous, the current and the next.
namespace PackageScan {

// One entry of a folder as the scans see it: the entry itself, never what
// a link points at.
struct Entry
{
    QString name;
    bool isFolder = false;
    bool isLink = false;
};

// The entries of a folder in name order, files and folders alike; none when
// the folder does not exist. Listed by name alone: no link is followed, so
// that a link to a disk that does not answer holds nothing.
QList<Entry> listFolder(const QString &folder);

// What the open-package dialog asks for.
struct Choice
{
    bool firstOfficer = false;
    bool secondRound = false;
    QString domicile;
};

// For each month, January first, whether a folder (or a link, known by its
// name alone) of the chosen seat ("C" or
// "F" first), round ("D" or "B" second) and domicile (characters 3 to 5)
// names it by its sixth character; case is ignored, files and names too
// short for a month enable nothing.
std::array<bool, 12> monthsWithPackage(const QList<Entry> &entries, const Choice &choice);

// Whether a name is that of a package New Bid set aside when it replaced
// it: the package's folder name, then " (replaced <date and time>)".
bool isKeptAside(const QString &name);
// The name New Bid sets a package's folder aside under when it replaces it
// at `when`: the folder's name, then " (replaced yyyy-MM-dd HH.mm.ss)".
QString keptAsideName(const QString &folderName, const QDateTime &when);

// The month of a hotel-data folder's name: "Jan" to "Dec" at its start, in
// any case, give 1 to 12; anything else gives 0.
qint32 monthAbrToInteger(const QString &name);

// The three months that are never old: the month of today and the ones
// before and after it, wrapping at the year's end.
std::array<qint32, 3> referenceMonths(const QDate &today);

// The entries to offer for removal: first every bid package (a name ending
// in "737", or a package New Bid kept aside when it replaced it: the
// package's name, then " (replaced <date and time>)") whose month is not a
// reference month, then every hotel-data folder ("Drev" at characters 6 to
// 9) likewise, each group in the entries' order. A name in keep (the
// entries open on screen, matched exactly) is never offered.
QStringList oldEntries(const QList<Entry> &entries, const QDate &today, const QStringList &keep);

// Moves the entries of a folder named exactly as given to the Trash; a
// name that is gone, or in keep, is passed over. Nothing is ever deleted:
// an entry that cannot be moved stays. Answers "name: reason" for each.
QStringList moveToTrash(const QString &folder, const QStringList &names, const QStringList &keep);

} // namespace PackageScan
