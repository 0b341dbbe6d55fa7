#pragma once

#include <initializer_list>
#include <memory>
#include <utility>

#include <QString>
#include <QStringList>

#include "model/trips.h"
#include "text/checked.h"

// Writes pairings in the pairings file's layout: 80-column records, each
// beginning with the pairing name, fields at their columns.
namespace tripsfixture {

// An 80-column record of blanks with texts placed at 1-based columns.
inline QString record(std::initializer_list<std::pair<int, QString>> fields)
{
    QString r(80, u' ');
    for (const auto &[column, text] : fields)
        r.replace(column - 1, text.size(), text);
    return r.left(80);
}

// One pairing's fields; the records follow from them.
struct Pairing
{
    QString name = QStringLiteral("A100");
    QString lineType = QStringLiteral("T");
    QString length = QStringLiteral("1");
    QString departCity = QStringLiteral("ATL");
    QString departTime = QStringLiteral("0630");
    QString arriveCity = QStringLiteral("ATL");
    QString arriveTime = QStringLiteral("1815");
    QString ampm = QStringLiteral("1");
    QString flightTime = QStringLiteral("0512");
    QString startFlight = QStringLiteral("1234");
    QString endFlight = QStringLiteral("5678");
    QStringList days; // seven characters each: station, pay HHMM
    QString brief = QStringLiteral("0100");
    QString debrief = QStringLiteral("0030");
    QStringList timeFields;  // six characters each: minutes, mark
    QStringList descriptors; // fifteen characters each

    QStringList records() const
    {
        // Times and descriptors run on over records of 72 characters.
        const auto chunks = [](const QString &text) {
            QStringList out;
            for (qsizetype i = 0; i < text.size(); i += 72)
                out.append(text.mid(i, 72));
            return out;
        };
        const QStringList times = chunks(timeFields.join(QString()));
        const QStringList flights = chunks(descriptors.join(QString()));

        QStringList out;
        out << record({{1, name},
                       {5, lineType},
                       {19, length},
                       {20, departCity},
                       {23, departTime},
                       {27, arriveCity},
                       {30, arriveTime},
                       {37, ampm},
                       {38, flightTime},
                       {46, startFlight},
                       {52, endFlight}});
        out << record({{1, name}, {6, days.join(QString())}, {80, QString::number(times.size())}});
        out << record({{1, name}, {70, brief}, {74, debrief}});
        for (const QString &t : times)
            out << record({{1, name}, {7, t}});
        for (const QString &f : flights)
            out << record({{1, name}, {6, f}});
        // Record 4 carries the number of flight records.
        if (out.size() > 3)
            out[3].replace(79, 1, QString::number(flights.size()));
        return out;
    }

    QString text() const { return records().join(QString()); }
};

// A fixture text from a literal.
inline QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// A pairing read by the model's own reader.
inline std::shared_ptr<Trips> read(const Pairing &p)
{
    return std::make_shared<Trips>(p.text());
}

// A time field: minutes in five digits and a mark.
inline QString field(int minutes, bool newDay = false)
{
    return QStringLiteral("%1").arg(minutes, 5, 10, QChar(u'0')) + (newDay ? u'9' : u' ');
}

// A flight descriptor: deadhead mark, flight number, stations, change mark, type.
inline QString descriptor(const QString &number, const QString &from, const QString &to,
                          const QString &mark = QStringLiteral("  "),
                          const QString &change = QStringLiteral(" "))
{
    return mark + number.rightJustified(4, u' ') + from + to + change + QStringLiteral("7 ");
}

// Asks a pairing every per-day question for days -1 to 10 and every total.
// Each query answers or raises OutOfBounds; anything else fails the test,
// and the sanitizers watch for reads out of range.
inline void askEverything(Trips &t)
{
    const auto answersOrRaises = [](auto &&query) {
        try {
            query();
        } catch (const velk::OutOfBounds &) {
        }
    };
    for (qint32 day = -1; day <= 10; ++day) {
        t.overnightForDay(day);
        t.payForDay(day);
        t.flightMinutesForDay(day);
        t.flightTimeForDay(day);
        for (auto query :
             {&Trips::reportTimeForDay, &Trips::releaseTimeForDay, &Trips::dutyTimeForDay,
              &Trips::crewRest, &Trips::departTimeForDay, &Trips::arriveTimeForDay})
            answersOrRaises([&] { (t.*query)(day); });
        answersOrRaises([&] { t.dutyTimeForDay2(day); });
    }
    t.tripFlightTime();
    t.tripPay();
    t.timeAwayFromBase();
    t.allTripPay();
    t.maxLegsPerDay();
    t.tripDeadheads();
    answersOrRaises([&] { t.dutyTimeForTrip(); });
}

} // namespace tripsfixture
