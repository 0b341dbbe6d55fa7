// Reading the lines file "PS" into the bid month's lines.
#include "model/bidmonth.h"
#include "model/pairingnames.h"
#include "text/records.h"
#include "text/textpool.h"
#include "text/textvalue.h"

void BidMonth::readPSFile(const QString &path)
{
    missingPairings.clear();
    psRecords = RecordTally();
    if (path.isEmpty())
        return;
    // The records are views into the file's text; only each line's own text
    // is copied, and the pairing names a month repeats are shared: a name
    // spelled as its pairing's shares the pairing's own name.
    const QString text = velk::readMacRomanText(path);
    velk::TextPool pool;
    const PairingNames names(AllTrips);

    bool joining = false;
    QString lineText;
    const auto append = [this, &pool, &names](const QString &text) {
        if (text.startsWith(QLatin1String("*E"), Qt::CaseInsensitive))
            return;
        auto line = std::make_shared<Lines>(text, pool, names);
        if (!line->pairingsLinked()) {
            for (const QString &name : line->linkPairings(AllTrips)) {
                if (!missingPairings.contains(name, Qt::CaseInsensitive))
                    missingPairings.append(name);
            }
        }
        AllLines.append(std::move(line));
    };
    velk::forEachRecord(text, [&](QStringView record) {
        // A blank record is no line (it would be line 0); it ends a line
        // waiting for its continuation, as in the pairings file.
        if (record.trimmed().isEmpty()) {
            psRecords.blank();
            if (joining)
                append(lineText);
            joining = false;
            return;
        }
        psRecords.record(record.size(), record.startsWith(u"*E", Qt::CaseInsensitive));
        // The line's text is built in one string that every line reuses.
        if (!joining)
            lineText.resize(0);
        lineText += record;
        // "C" in column 71: the next record continues this line.
        if (velk::sameText(velk::midView(record, 71, 1), u"C")) {
            joining = true;
            return;
        }
        joining = false;
        append(lineText);
    });
    getSortOrder();
}
