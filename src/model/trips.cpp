#include "model/trips.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QVarLengthArray>

#include "model/timetexts.h"
#include "text/checked.h"
#include "text/textpool.h"
#include "text/textvalue.h"

using velk::checkedAt;
using velk::midView;
using velk::val;
using velk::valInt;

namespace {

constexpr qsizetype kRecordLength = 80;
constexpr qsizetype kDayEntries = 10;
constexpr qsizetype kTimeRecordText = 72;
constexpr qsizetype kDescriptorLength = 15;

bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

// Minutes of a clock time held as a number: 645 is 6:45.
qint64 clockNumberMinutes(qint32 hhmm)
{
    return qint64{hhmm / 100} * 60 + hhmm % 100;
}

// The pay of a day entry (HHMM) in decimal hours; none for no pay.
std::optional<double> payHours(QStringView pay)
{
    const auto digit = [](QChar d) { return d >= u'0' && d <= u'9'; };
    if (pay.size() == 4 && std::all_of(pay.begin(), pay.end(), digit)) {
        const auto number = [](QChar a, QChar b) {
            return static_cast<double>((a.unicode() - u'0') * 10 + (b.unicode() - u'0'));
        };
        const double hours = number(pay[0], pay[1]);
        const double minutes = number(pay[2], pay[3]);
        if (hours == 0 && minutes == 0)
            return std::nullopt;
        return hours + minutes / 60.0;
    }
    if (val(pay) <= 0)
        return std::nullopt;
    return val(midView(pay, 1, 2)) + val(pay.right(2)) / 60.0;
}

bool isReserveName(const QString &name)
{
    if (name.size() < 2)
        return false;
    switch (name[1].unicode()) {
    case u'W':
    case u'X':
    case u'Y':
    case u'Z':
    case u'w':
    case u'x':
    case u'y':
    case u'z':
        return true;
    default:
        return false;
    }
}

} // namespace

Trips::Trips(QStringView tripsData)
{
    velk::TextPool pool;
    read(tripsData, pool);
}

Trips::Trips(QStringView tripsData, velk::TextPool &pool)
{
    read(tripsData, pool);
}

// Fields are read through views into the pairing's text; only the texts a
// pairing keeps become strings.
void Trips::read(QStringView p, velk::TextPool &pool)
{
    myTrip = pool.text(midView(p, 1, 4));
    m_reserve = isReserveName(myTrip);
    myTripLineType = pool.text(midView(p, 5, 1));
    myTripLength = valInt(midView(p, 19, 1));
    myDepartCity = pool.text(midView(p, 20, 3));
    myDepartTime = valInt(midView(p, 23, 4));
    myArriveCity = pool.text(midView(p, 27, 3));
    myArriveTime = valInt(midView(p, 30, 4));
    myAMPM = valInt(midView(p, 37, 1));
    myTripFlightTime = valInt(midView(p, 38, 4));
    myStartFltNumber = midView(p, 46, 4).toString();
    myEndFltNumber = midView(p, 52, 4).toString();

    // Record 2 lists the paid days: a station and the day's pay as HHMM.
    QVarLengthArray<std::pair<QStringView, double>, kDayEntries> paidDays;
    qsizetype pos = kRecordLength + 6;
    for (qsizetype i = 0; i < kDayEntries; ++i) {
        const QStringView station = midView(p, pos, 3);
        pos += station.size();
        const QStringView payField = midView(p, pos, 4);
        pos += payField.size();
        // Blanks in the pay read as zeros.
        QChar digits[4];
        for (qsizetype j = 0; j < payField.size(); ++j)
            digits[j] = payField[j] == u' ' ? QChar(u'0') : payField[j];
        const QStringView pay(digits, payField.size());
        if (const std::optional<double> hours = payHours(pay))
            paidDays.append({station, *hours});
    }
    myDayPay.reserve(paidDays.size());
    myOvernightCitys.reserve(paidDays.size());
    for (const auto &[station, pay] : paidDays) {
        myDayPay.append(pay);
        myOvernightCitys.append(pool.text(station));
    }

    myBriefTime = pool.text(midView(p, 230, 4));
    myDebriefTime = pool.text(midView(p, 234, 4));

    // The time text is read here and not kept: the legs keep their times,
    // and the time away from base is all else anything asks of it.
    const qint32 timeRecords = valInt(midView(p, 2 * kRecordLength, 1));
    QVarLengthArray<QChar, 8 * kTimeRecordText> timeChars;
    for (qint32 j = 1; j <= timeRecords; ++j) {
        const QStringView part = midView(p, kRecordLength * (j + 2) + 7, kTimeRecordText);
        timeChars.append(part.data(), part.size());
    }
    const QStringView timeView(timeChars.constData(), timeChars.size());

    m_tafbMinutes = tafbMinutes(timeView);
    myTAFB = static_cast<float>(static_cast<double>(m_tafbMinutes) / 60.0);

    const qint32 flightRecords = valInt(midView(p, 4 * kRecordLength, 1));
    QVarLengthArray<QChar, 8 * kTimeRecordText> flightChars;
    for (qint32 j = 1; j <= flightRecords; ++j) {
        const QStringView part =
            midView(p, kRecordLength * (timeRecords + j + 2) + 6, kTimeRecordText);
        flightChars.append(part.data(), part.size());
    }
    const QStringView flightText(flightChars.constData(), flightChars.size());

    // Leg k's time fields are the 2k+1-th and 2k+2-th six-character fields.
    const auto descriptorAt = [flightText](qsizetype k) {
        return midView(flightText, kDescriptorLength * k + 1, kDescriptorLength);
    };
    qsizetype legs = 0;
    while (!isBlank(descriptorAt(legs)))
        ++legs;
    myLegs.reserve(legs);
    for (qsizetype k = 0; k < legs; ++k) {
        myLegs.emplaceBack(midView(timeView, 12 * k + 1, 12), midView(timeView, 12 * k + 7, 12),
                           descriptorAt(k));
    }
    findDays();
}

// The per-day questions are asked for every day of every line's pairings
// again and again: the walks over the legs' marks are done here, once.
void Trips::findDays()
{
    m_days.clear();
    m_deadheads = 0;
    m_aircraftChanges = 0;
    qint32 count = 0;
    qint32 most = 0;
    qint64 flight = 0; // of the run of legs since the last mark
    for (qsizetype j = 0; j < myLegs.size(); ++j) {
        const Legs &leg = myLegs[j];
        if (leg.startsDutyDay()) {
            m_days.append({velk::toInt32(j), velk::toInt32(flight), 0});
            flight = 0;
            most = std::max(most, count);
            count = 0;
        }
        ++count;
        flight += leg.myFlightMinutes;
        if (leg.isDeadhead())
            ++m_deadheads;
        if (leg.changesAircraft())
            ++m_aircraftChanges;
    }
    m_days.append({0, velk::toInt32(flight), 0});
    m_mostLegsInADay = std::max(most, count);

    m_dutyBeyond = 0;
    if (myLegs.isEmpty())
        return;
    const auto days = static_cast<qint32>(m_days.size());
    for (qint32 n = 1; n <= days; ++n)
        m_days[n - 1].dutyMinutes = dutyMinutesOfLegs(n);
    // Past the last marked day every day reads as the whole pairing's end.
    m_dutyBeyond = dutyMinutesOfLegs(days + 1);
}

std::optional<qsizetype> Trips::lastLegIndex(qint32 n) const
{
    // Counting the marks from 0, day n ends before the n-th marked leg; day
    // 0 ends before the first leg when that leg opens no day.
    if (n >= 1) {
        const qint64 k = qint64{n} - 1;
        if (k < markCount())
            return qsizetype{m_days[k].nextStart} - 1;
        return std::nullopt;
    }
    if (n == 0 && !myLegs.isEmpty() && !myLegs.first().startsDutyDay())
        return -1;
    return std::nullopt;
}

QString Trips::operator_convert() const
{
    return {};
}

QString Trips::Trip() const
{
    return myTrip;
}

QString Trips::ArriveCity() const
{
    return myArriveCity;
}

QString Trips::tripAMPM() const
{
    return myAMPM == 1 ? QStringLiteral("AM") : QStringLiteral("PM");
}

QString Trips::DepartCity() const
{
    return myDepartCity;
}

qint32 Trips::DepartTime() const
{
    return myDepartTime;
}

qint32 Trips::ArriveTime() const
{
    return myArriveTime;
}

qint32 Trips::legCount() const
{
    return velk::toInt32(myLegs.size());
}

QString Trips::reportTimeForDay(qint32 n) const
{
    if (isReserve())
        return MinsToHrsAndMinutes4(reserveReportMinutes());
    const qsizetype first = firstLegOfDay(n);
    if (first < 0)
        return {};
    // Day 1 reports the pairing's brief time before its first departure, later
    // days a fixed 30 minutes.
    const qint64 brief = n == 1 ? stringToMinutes(myBriefTime) : 30;
    return MinsToHrsAndMinutes4(qint64{myLegs[first].myDepartMinutes} - brief);
}

// The per-day lists hold paid days only, while callers ask per duty day: a
// day without an entry has no station and no pay.
QString Trips::overnightForDay(qint32 n) const
{
    const qint64 i = qint64{n} - 1;
    return i >= 0 && i < myOvernightCitys.size() ? myOvernightCitys[i] : QString();
}

QString Trips::payForDay(qint32 n) const
{
    const qint64 i = qint64{n} - 1;
    return velk::format(i >= 0 && i < myDayPay.size() ? myDayPay[i] : 0.0, u"#.0");
}

QString Trips::tripFlightTime() const
{
    if (isReserve())
        return {};
    return QString::number(myTripFlightTime);
}

QString Trips::releaseTimeForDay(qint32 n) const
{
    if (isReserve())
        return MinsToHrsAndMinutes4(reserveReleaseMinutes());
    const Legs *last = lastLegOfDay(n);
    if (!last)
        return {};
    return MinsToHrsAndMinutes4(qint64{last->myArriveMinutes} + stringToMinutes(myDebriefTime));
}

QString Trips::dutyTimeForDay(qint32 n) const
{
    if (isReserve())
        return MinsToHrsAndMinutes3(reserveDutyMinutes());
    if (myLegs.isEmpty())
        return {};
    return MinsToHrsAndMinutes3(dutyMinutesForDay(n));
}

QString Trips::crewRest(qint32 n) const
{
    if (isReserve())
        return QStringLiteral("900");
    const std::optional<qsizetype> last = lastLegIndex(n);
    if (!last || (n >= 1 && *last < 0))
        return {};
    // The ground time less 30 minutes after release and 30 before the next report.
    return MinsToHrsAndMinutes3(qint64{checkedAt(myLegs, *last).myGroundMinutes} - 60);
}

QString Trips::timeAwayFromBase() const
{
    if (isReserve())
        return {};
    return durationText(m_tafbMinutes);
}

QString Trips::MinsToHrsAndMinutes4(qint64 m)
{
    return clockText(m);
}

QString Trips::tripPay() const
{
    return velk::format(dayPaySum(), u"#.0");
}

QString Trips::flightTimeForDay(qint32 n) const
{
    if (isReserve())
        return {};
    return MinsToHrsAndMinutes3(flightMinutesForDay(n));
}

QString Trips::MinsToHrsAndMinutes3(qint64 m)
{
    return durationText(m);
}

QString Trips::departTimeForDay(qint32 n) const
{
    const qsizetype first = firstLegOfDay(n);
    if (first < 0)
        return {};
    return MinsToHrsAndMinutes4(myLegs[first].myDepartMinutes);
}

QString Trips::arriveTimeForDay(qint32 n) const
{
    const Legs *last = lastLegOfDay(n);
    return last ? MinsToHrsAndMinutes4(last->myArriveMinutes) : QString();
}

qint32 Trips::flightMinutesForDay(qint32 n) const
{
    // The legs after n - 1 marks and before the n-th.
    const qint64 k = qint64{n} - 1;
    return k >= 0 && k < m_days.size() ? m_days[k].flightMinutes : 0;
}

qint32 Trips::stringToMinutes(const QString &text)
{
    return valInt(midView(text, 1, 2)) * 60 + valInt(QStringView(text).right(2));
}

float Trips::dutyTimeForTrip()
{
    float sum = 0;
    for (qint32 n = 1; n <= myTripLength; ++n)
        sum += dutyTimeForDay2(n);
    myTripDutyTime = sum;
    return sum;
}

float Trips::dutyTimeForDay2(qint32 n) const
{
    if (isReserve() || myLegs.isEmpty())
        return 0;
    return static_cast<float>(static_cast<double>(dutyMinutesForDay(n)) / 60.0);
}

float Trips::allTripPay()
{
    myTripPay = static_cast<float>(dayPaySum());
    return myTripPay;
}

void Trips::maxLegsPerDay()
{
    if (myLegs.isEmpty())
        return;
    myMaxLegsPerDay = m_mostLegsInADay;
}

void Trips::tripDeadheads()
{
    if (myLegs.isEmpty())
        return;
    myTripDeadheads = m_deadheads;
}

bool Trips::isDamaged() const
{
    return myLegs.isEmpty() && !isReserve();
}

qint64 Trips::tafbMinutes(QStringView text)
{
    // Dropping every " 0" joins the zero-padded fields so that the first five
    // characters are the first departure and the last four the last arrival.
    // A blank and a "0" cannot overlap, so a character is dropped exactly
    // when it is one half of such a pair, and both ends of the joined text
    // are found without making it.
    const qsizetype n = text.size();
    const auto dropped = [text, n](qsizetype i) {
        return (text[i] == u' ' && i + 1 < n && text[i + 1] == u'0') ||
               (text[i] == u'0' && i > 0 && text[i - 1] == u' ');
    };
    QChar first[5];
    qsizetype firstSize = 0;
    for (qsizetype i = 0; i < n && firstSize < 5; ++i) {
        if (!dropped(i))
            first[firstSize++] = text[i];
    }
    // The last four before the trailing blanks, gathered backwards.
    QChar last[4];
    qsizetype lastSize = 0;
    // Blanks at the very end are followed by no "0": they are trailing blanks.
    qsizetype end = n;
    while (end > 0 && text[end - 1] == u' ')
        --end;
    bool trailing = true;
    for (qsizetype i = end - 1; i >= 0 && lastSize < 4; --i) {
        if (dropped(i) || (trailing && text[i] == u' '))
            continue;
        trailing = false;
        last[3 - lastSize++] = text[i];
    }
    const qint64 report = qint64{valInt(QStringView(first, firstSize))} - 60;
    const qint64 release = qint64{valInt(QStringView(last + 4 - lastSize, lastSize))} + 30;
    return release - report;
}

qsizetype Trips::firstLegOfDay(qint32 n) const
{
    if (n < 1 || myLegs.isEmpty())
        return -1;
    if (n == 1)
        return 0;
    const qint64 k = qint64{n} - 2;
    return k < markCount() ? m_days[k].nextStart : -1;
}

const Legs *Trips::lastLegOfDay(qint32 n) const
{
    if (myLegs.isEmpty())
        return nullptr;
    const std::optional<qsizetype> last = lastLegIndex(n);
    // A damaged pairing whose first leg opens a new duty day has no legs on
    // day 1: that day answers as one without duty.
    if (n >= 1 && last && *last < 0)
        return nullptr;
    return &checkedAt(myLegs, last ? *last : myLegs.size() - 1);
}

qint64 Trips::reserveReportMinutes() const
{
    return clockNumberMinutes(myDepartTime) - stringToMinutes(myBriefTime);
}

qint64 Trips::reserveReleaseMinutes() const
{
    return clockNumberMinutes(myArriveTime) + stringToMinutes(myDebriefTime);
}

qint64 Trips::reserveDutyMinutes() const
{
    // An afternoon reserve (report 1130, release 0230) is released on the
    // next day.
    qint64 release = reserveReleaseMinutes();
    const qint64 report = reserveReportMinutes();
    if (release < report)
        release += 24 * 60;
    return release - report;
}

qint64 Trips::dutyMinutesForDay(qint32 n) const
{
    if (n >= 1 && !myLegs.isEmpty())
        return n <= m_days.size() ? m_days[n - 1].dutyMinutes : m_dutyBeyond;
    return dutyMinutesOfLegs(n);
}

qint64 Trips::dutyMinutesOfLegs(qint32 n) const
{
    // Duty counts fixed allowances (60 before day 1, 30 before later days,
    // 30 after each day), not the pairing's brief and debrief times.
    qint64 report = 0;
    const qsizetype first = firstLegOfDay(n);
    if (first >= 0)
        report = qint64{myLegs[first].myDepartMinutes} - (n == 1 ? 60 : 30);
    const Legs *last = lastLegOfDay(n);
    if (!last)
        return 0;
    const qint64 release = qint64{last->myArriveMinutes} + 30;
    return release - report;
}

double Trips::dayPaySum() const
{
    double sum = 0;
    for (const double pay : myDayPay)
        sum += pay;
    return sum;
}
