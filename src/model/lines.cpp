#include "model/lines.h"

#include "framework/textvalue.h"

using velk::format;
using velk::mid;
using velk::val;

namespace {

constexpr qsizetype kRecordLength = 80;
constexpr int kEntriesPerRecord = 10;

} // namespace

Lines::Lines(const QString &lineText) : myLineData(lineText)
{
    myLineNumber = velk::valInt(mid(lineText, 1, 6));
    myLineType = mid(lineText, 7, 1);
    myPay = val(mid(lineText, 75, 2)) / 60 + val(mid(lineText, 72, 3));
    myFlightMinutes =
        static_cast<qint32>(val(mid(lineText, 77, 2)) * 60 + val(mid(lineText, 79, 2)));

    // Columns 11-70 of every whole record hold ten entries of a four-letter
    // name and a two-digit start day; a day of 0 marks an empty slot.
    const qsizetype records = lineText.size() / kRecordLength;
    for (qsizetype r = 1; r <= records; ++r) {
        qsizetype p = kRecordLength * (r - 1) + 11;
        for (int e = 0; e < kEntriesPerRecord; ++e) {
            const QString name = mid(lineText, p, 4);
            p += name.size();
            QString day = mid(lineText, p, 2);
            p += day.size();
            day.replace(u' ', u'0');
            const qint32 startDay = velk::valInt(day);
            if (startDay != 0) {
                myPairings.append(name);
                myPairDays.append(startDay);
            }
        }
    }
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
