#include "sorting/overlapdata.h"

#include <limits>

#include <QDataStream>
#include <QDir>
#include <QIODevice>

#include "disk/files.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "settings/pilotswork.h"
#include "settings/prefsmodule.h"
#include "sorting/lineprefetch.h"

namespace overlap {

namespace {

const QString kOverlapDataName = QStringLiteral("Overlap Data");
// A larger file is not kept to compare with: the next save writes it anew.
constexpr qint64 kLargestRead = qint64(64) << 20;

bool fitsCount(qsizetype count)
{
    return count - 1 <= std::numeric_limits<qint16>::max();
}

// One length byte and the text's bytes; the texts are times, flight times
// and month names, plain ASCII, cut to what the length byte can count.
void putText(QDataStream &out, const QString &text)
{
    const QByteArray bytes = text.toLatin1().left(255);
    out << static_cast<quint8>(bytes.size());
    out.writeRawData(bytes.constData(), static_cast<int>(bytes.size()));
}

void putDate(QDataStream &out, const velk::Date &date)
{
    out << static_cast<double>(date.totalSeconds());
}

} // namespace

QList<velk::Date> overlapDates(qint32 year, qint32 month)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    const velk::Date last(first.addDays(first.daysInMonth() - 1));
    QList<velk::Date> dates;
    for (int back = 5; back >= 0; --back)
        dates.append(last.addDays(-back));
    for (int ahead = 1; ahead <= 3; ++ahead)
        dates.append(last.addDays(ahead));
    return dates;
}

void storeOverlap(BidMonth &month)
{
    prefsModule::myOverlapDates = overlapDates(month.bidYear, month.folderMonthNumber);
    const qsizetype lines = month.AllLines.size();
    sorting::forEachLineAhead(month.AllLines, 0, lines, lines,
                              [&month](Lines &line) { line.pairingOverlap(month); });
}

std::optional<QByteArray> overlapData(const BidMonth &month)
{
    if (!fitsCount(month.AllLines.size()))
        return std::nullopt;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);

    out << static_cast<qint16>(month.AllLines.size() - 1);
    for (const auto &line : month.AllLines) {
        const qsizetype days = line->myPairingOverlapDates.size();
        if (!fitsCount(days))
            return std::nullopt;
        out << static_cast<qint16>(days - 1);
        putText(out, line->myOverlapReleaseTime);
        out << (line->myOverlapReleaseDate
                    ? static_cast<double>(line->myOverlapReleaseDate->totalSeconds())
                    : 0.0);
        for (qsizetype j = 0; j < days; ++j) {
            putDate(out, line->myPairingOverlapDates[j]);
            // A day without a flight-time text (a line that is neither
            // flying nor reserve) is stored as an empty text.
            putText(out, line->myPairingOverlapFlighttime.value(j));
        }
    }
    putText(out, month.bidMonth);
    out << static_cast<qint32>(month.bidYear);
    return bytes;
}

void readOverlapOnDisk(BidMonth &month)
{
    month.overlapOnDisk =
        month.sortOrderFolder.isEmpty()
            ? std::nullopt
            : velk::readAsOnDisk(month.sortOrderFolder, kOverlapDataName, kLargestRead);
}

std::optional<QString> saveOverlap(BidMonth &month, velk::Unchanged unchanged)
{
    pilotsWork::aboutToSave();
    if (month.sortOrderFolder.isEmpty())
        return QStringLiteral("the month has no package folder.");
    const auto bytes = overlapData(month);
    // A file that holds these bytes is not written again: a month on a disk
    // that does not answer waits on nothing that changes nothing.
    if (velk::holdsAlready(month.sortOrderFolder, kOverlapDataName, month.overlapOnDisk, bytes,
                           unchanged))
        return std::nullopt;
    if (!QDir(month.sortOrderFolder).exists())
        return QStringLiteral("the month has no package folder.");
    if (!bytes)
        return QStringLiteral("the bid has more lines than the file can hold.");
    QString path = velk::findInFolder(month.sortOrderFolder, kOverlapDataName);
    if (path.isEmpty())
        path = QDir(month.sortOrderFolder).filePath(kOverlapDataName);
    if (std::optional<QString> failure = velk::writeFileWhole(path, *bytes))
        return failure;
    month.overlapOnDisk = bytes;
    return std::nullopt;
}

} // namespace overlap
