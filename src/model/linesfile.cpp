// Reading the lines file "PS" into the bid month's lines.
#include "framework/records.h"
#include "framework/textvalue.h"
#include "model/bidmonth.h"

void BidMonth::readPSFile(const QString &path)
{
    if (path.isEmpty())
        return;
    const QStringList records = velk::readRecords(path);

    bool joining = false;
    QString lineText;
    for (const QString &record : records) {
        if (joining)
            lineText += record;
        else
            lineText = record;
        // "C" in column 71: the next record continues this line.
        if (velk::sameText(velk::mid(record, 71, 1), u"C")) {
            joining = true;
            continue;
        }
        joining = false;
        if (lineText.startsWith(QLatin1String("*E"), Qt::CaseInsensitive))
            continue;
        auto line = std::make_shared<Lines>(lineText);
        line->linkPairings(AllTrips);
        AllLines.append(std::move(line));
    }
    getSortOrder();
}
