// The package's "Sort Order" file: the bid order, each line's lock and
// constraint marks, the bid year and the receipt number.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "disk/files.h"
#include "model/bidmonth.h"
#include "model/sortorderfile.h"
#include "settings/pilotswork.h"
#include "settings/velkglobals.h"
#include "text/textvalue.h"
#include "widgets/messages.h"

namespace {

const QString kSortOrderName = QStringLiteral("Sort Order");
// No file of the format reaches this size: 32,768 order entries and as many
// records with marks of the longest length.
constexpr qint64 kLargestFile = 2 + 2 * 32768 + 2 + 32768 * (4 + 2 * 256) + 4 + 2;

} // namespace

bool velk::namesEveryLineOnce(const QList<qint32> &order, qsizetype lineCount)
{
    if (order.size() != lineCount)
        return false;
    QList<bool> seen(lineCount, false);
    for (const qint32 index : order) {
        if (index < 0 || index >= lineCount || seen[index])
            return false;
        seen[index] = true;
    }
    return true;
}

void BidMonth::storeSortOrder(const QList<qint32> &rowTags)
{
    sortOrder = rowTags;
}

std::optional<QByteArray> BidMonth::sortOrderBytes(const QList<qint32> &order) const
{
    velk::SortOrderContents contents;
    contents.order = order;
    contents.records.reserve(AllLines.size());
    for (const auto &line : std::as_const(AllLines))
        contents.records.append({line->myCellTag, line->myLock, line->myConstraintString});
    contents.bidYear = bidYear;
    contents.receiptNumber = VelkGlobals::receiptNumber;
    return velk::encodeSortOrder(contents);
}

std::optional<QString> BidMonth::writeSortOrder()
{
    if (sortOrderFolder.isEmpty())
        return QStringLiteral("the month has no package folder.");
    pilotsWork::aboutToSave();
    QString path = velk::findInFolder(sortOrderFolder, kSortOrderName);
    if (path.isEmpty())
        path = QDir(sortOrderFolder).filePath(kSortOrderName);
    const auto bytes = sortOrderBytes(sortOrder);
    if (!bytes)
        return QStringLiteral("the bid has more lines than the file can hold.");
    if (std::optional<QString> failure = velk::writeFileWhole(path, *bytes))
        return failure;
    sortOrderOnDisk = bytes;
    return std::nullopt;
}

bool BidMonth::sortOrderAsOnDisk(velk::Unchanged unchanged) const
{
    return !sortOrderFolder.isEmpty() &&
           velk::holdsAlready(sortOrderFolder, kSortOrderName, sortOrderOnDisk,
                              sortOrderBytes(sortOrder), unchanged);
}

bool BidMonth::saveSortOrder()
{
    if (sortOrderFolder.isEmpty())
        return false;
    if (const std::optional<QString> failure = writeSortOrder()) {
        velk::Messages::warning(QStringLiteral("Could not save the bid order: ") + *failure);
        return false;
    }
    return true;
}

bool BidMonth::getSortOrder()
{
    sortOrderOnDisk.reset();
    if (sortOrderFolder.isEmpty())
        return false;
    // The bytes as read, damaged or not: a save that would write these very
    // bytes again leaves the file as it is. A file that does not read whole
    // is treated as if it were not there.
    sortOrderOnDisk = velk::readAsOnDisk(sortOrderFolder, kSortOrderName, kLargestFile);
    if (!sortOrderOnDisk)
        return false;
    const auto contents = velk::decodeSortOrder(*sortOrderOnDisk);
    if (!contents)
        return false;

    // Records find their lines by line number (cell tag + 1), wherever the
    // line stands; every line of that number takes the record, and of
    // records for one number the last one wins. Each line looks up its
    // number once, however many lines or records share it.
    QHash<qint64, const velk::SortOrderRecord *> lastRecord;
    lastRecord.reserve(contents->records.size());
    for (const velk::SortOrderRecord &record : contents->records)
        lastRecord.insert(qint64(record.cellTag) + 1, &record);
    for (const auto &line : std::as_const(AllLines)) {
        const velk::SortOrderRecord *record = lastRecord.value(line->myLineNumber, nullptr);
        if (!record)
            continue;
        line->myCellTag = record->cellTag;
        line->myLock = record->lock;
        line->myConstraintString = record->constraint;
    }

    // The line list shows a stored order only when it names every line once;
    // any other order gives way to a fresh sort.
    sortOrder = velk::namesEveryLineOnce(contents->order, AllLines.size()) ? contents->order
                                                                           : QList<qint32>();
    bidYear = contents->bidYear;
    VelkGlobals::receiptNumber = contents->receiptNumber;
    return true;
}

void BidMonth::deleteSortOrder()
{
    // Only a package folder of the data root loses its file.
    const QString root = velk::dataRoot();
    const QString folderName = QFileInfo(selectedBidDataFolder).fileName();
    if (folderName.isEmpty() || !QFileInfo(root).isDir() ||
        velk::findInFolder(root, folderName).isEmpty())
        return;
    const QFileInfoList entries =
        QDir(selectedBidDataFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (velk::sameText(entry.fileName(), kSortOrderName))
            QFile::remove(entry.filePath());
    }
}

void BidMonth::loadSortOrder() {}
