#include "model/lines.h"

#include <utility>

#include <QVarLengthArray>

#include "model/pairingnames.h"
#include "text/textpool.h"
#include "text/textvalue.h"

using velk::format;
using velk::midView;
using velk::val;

namespace {

constexpr qsizetype kRecordLength = 80;
constexpr int kEntriesPerRecord = 10;

} // namespace

Lines::Lines(QStringView lineText)
{
    velk::TextPool pool;
    read(lineText, pool, nullptr);
}

Lines::Lines(QStringView lineText, velk::TextPool &pool)
{
    read(lineText, pool, nullptr);
}

Lines::Lines(QStringView lineText, velk::TextPool &pool, const PairingNames &names)
{
    read(lineText, pool, &names);
}

// Fields are read through views into the line's text; only the texts the
// line keeps become strings.
void Lines::read(QStringView text, velk::TextPool &pool, const PairingNames *names)
{
    myLineNumber = velk::valInt(midView(text, 1, 6));
    myLineType = pool.text(midView(text, 7, 1));
    myPay = val(midView(text, 75, 2)) / 60 + val(midView(text, 72, 3));
    myFlightMinutes =
        static_cast<qint32>(val(midView(text, 77, 2)) * 60 + val(midView(text, 79, 2)));

    // Columns 11-70 of every whole record hold ten entries of a four-letter
    // name and a two-digit start day; a day of 0 marks an empty slot. The
    // entries are found first, so that the line's lists get just their room.
    QVarLengthArray<std::pair<QStringView, qint32>, 3 * kEntriesPerRecord> entries;
    const qsizetype records = text.size() / kRecordLength;
    for (qsizetype r = 1; r <= records; ++r) {
        qsizetype p = kRecordLength * (r - 1) + 11;
        for (int e = 0; e < kEntriesPerRecord; ++e) {
            const QStringView name = midView(text, p, 4);
            p += name.size();
            const QStringView dayField = midView(text, p, 2);
            p += dayField.size();
            // Blanks in the day read as zeros.
            QChar digits[2];
            for (qsizetype j = 0; j < dayField.size(); ++j)
                digits[j] = dayField[j] == u' ' ? QChar(u'0') : dayField[j];
            const qint32 startDay = velk::valInt(QStringView(digits, dayField.size()));
            if (startDay != 0)
                entries.append({name, startDay});
        }
    }
    myPairings.reserve(entries.size());
    myPairDays.reserve(entries.size());
    if (names)
        myTripsReference.reserve(entries.size());
    for (const auto &[name, startDay] : entries) {
        // A pairing found by its exact name lends the line its name's text.
        const PairingNames::Entry *found = names ? names->find(name) : nullptr;
        if (found && myTripsReference.size() == myPairings.size()) {
            myPairings.append(found->first);
            myTripsReference.append(found->second);
        } else {
            myPairings.append(pool.text(name));
        }
        myPairDays.append(startDay);
    }
    // A name not found leaves the whole line to linkPairings.
    if (!pairingsLinked())
        myTripsReference.clear();
}

QString Lines::operator_convert() const
{
    QString text = format(myLineNumber, u"#") + u' ' + myLineType;
    for (qsizetype i = 0; i < myPairings.size(); ++i)
        text += u' ' + myPairings[i] + u' ' + format(myPairDays[i], u"#");
    text += u' ' + format(myPay, u"#.00") + u' ' + timeInHrsAndMins();
    return text;
}

QString Lines::timeInHrsAndMins() const
{
    return format(myFlightMinutes / 60, u"##") + u':' + format(myFlightMinutes % 60, u"00");
}

QString Lines::pairings() const
{
    return myPairings.isEmpty() ? QString() : myPairings.first();
}

qint32 Lines::pairDays() const
{
    return myPairDays.isEmpty() ? 0 : myPairDays.first();
}

QStringList Lines::linkPairings(const velk::CaseInsensitiveDict<std::shared_ptr<Trips>> &allTrips)
{
    // Usually the pairings file holds every name of the line.
    myTripsReference.clear();
    myTripsReference.reserve(myPairings.size());
    for (const QString &name : std::as_const(myPairings)) {
        auto trip = allTrips.lookup(name);
        if (!trip)
            break;
        myTripsReference.append(std::move(trip));
    }
    if (myTripsReference.size() == myPairings.size())
        return {};

    // A name the pairings file lacks leaves the line altogether, so that
    // every computation can pair the three lists by index.
    QStringList names;
    QList<qint32> days;
    QStringList dropped;
    myTripsReference.clear();
    for (qsizetype i = 0; i < myPairings.size(); ++i) {
        auto trip = allTrips.lookup(myPairings[i]);
        if (!trip) {
            dropped.append(myPairings[i]);
            continue;
        }
        names.append(myPairings[i]);
        days.append(myPairDays[i]);
        myTripsReference.append(std::move(trip));
    }
    myPairings = names;
    myPairDays = days;
    return dropped;
}

Trips *Lines::tripAt(qsizetype i) const
{
    return i >= 0 && i < myTripsReference.size() ? myTripsReference[i].get() : nullptr;
}
