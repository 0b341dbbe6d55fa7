// Reading the lines file "PS" into the bid month's lines.
#include "framework/records.h"
#include "framework/textvalue.h"
#include "model/bidmonth.h"

void BidMonth::readPSFile(const QString &path)
{
    missingPairings.clear();
    if (path.isEmpty())
        return;
    const QStringList records = velk::readRecords(path);

    bool joining = false;
    QString lineText;
    const auto append = [this](const QString &text) {
        if (text.startsWith(QLatin1String("*E"), Qt::CaseInsensitive))
            return;
        auto line = std::make_shared<Lines>(text);
        for (const QString &name : line->linkPairings(AllTrips)) {
            if (!missingPairings.contains(name, Qt::CaseInsensitive))
                missingPairings.append(name);
        }
        AllLines.append(std::move(line));
    };
    for (const QString &record : records) {
        // A blank record is no line (it would be line 0); it ends a line
        // waiting for its continuation, as in the pairings file.
        if (QStringView(record).trimmed().isEmpty()) {
            if (joining)
                append(lineText);
            joining = false;
            continue;
        }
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
        append(lineText);
    }
    getSortOrder();
}
