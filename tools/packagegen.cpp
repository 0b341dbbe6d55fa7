/*
 * Invents a bid package from a seed and renders it as the two fixed-width files TRIPS and PS.
 * generate draws the pairings first, then builds lines that pick from them, and last turns both
 * into bytes; writePackage only checks the id and stores those bytes. One Random runs through the
 * whole of generate, so the order of calls is part of the result: an added or dropped draw changes
 * what comes after it. Times within a pairing are minutes from midnight of its first day, and
 * become clock times only when written. supportFiles stands apart and gives short texts chosen by
 * an archive's name.
 */
#include "packagegen.h"

#include <algorithm>
#include <random>

#include <QDir>
#include <QRegularExpression>

#include "disk/files.h"
#include "model/packagenames.h"
#include "model/stations.h"

namespace PackageGen {

namespace {

constexpr int kRecordWidth = 80;
constexpr int kFieldsPerTimeRecord = 12; // 72 characters of six-character time fields
constexpr int kDescriptorWidth = 15;
// Flight text starts at column 6, so 72 characters end at column 77. A leg takes 15, which does
// not divide 72, so the fifth leg is split: 12 characters in one record and 3 in the next.
constexpr int kFlightTextPerRecord = 72;
constexpr int kMinRestMinutes = 600;
// 5999 minutes print as "9959". One minute more would print as "10000" and no longer fit four
// columns.
constexpr int kMaxBlockMinutes = 99 * 60 + 59; // the widest block the lines file holds
constexpr int kMinDayPayMinutes = 330;

// Draws with std::mt19937, whose sequence the standard fixes, and bounds it
// here: the standard distributions differ between libraries.
class Random
{
public:
    explicit Random(quint32 seed) : m_engine(seed) {}
    // 0 .. n - 1
    int below(int n)
    {
        // Scales a 32-bit draw to the range by taking the upper half of the product: a draw of
        // 2^31 with n = 4 gives 2. The result stays below n for a positive n, and each call takes
        // exactly one draw.
        return static_cast<int>((static_cast<quint64>(m_engine()) * static_cast<quint64>(n)) >> 32);
    }
    // Both ends are included; between(1, 1) gives 1 but still uses up a draw.
    int between(int low, int high) { return low + below(high - low + 1); }
    bool percent(int p) { return below(100) < p; }

private:
    std::mt19937 m_engine;
};

// One fixed-width record, blank-filled, written by 1-based column.
class Record
{
public:
    explicit Record(const QString &name) : m_bytes(kRecordWidth, ' ') { put(1, name); }
    // Columns count from 1. Text that would run past column 80 is cut, and a later put overwrites
    // what an earlier one left in the same columns. Latin-1 gives one byte for each character,
    // which keeps the columns in line.
    void put(int column, const QString &text)
    {
        const QByteArray bytes = text.toLatin1();
        for (qsizetype i = 0; i < bytes.size() && column - 1 + i < kRecordWidth; ++i)
            m_bytes[column - 1 + i] = bytes[i];
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Pads but does not cut: 7 in width 3 gives "007", while a value wider than the width stays whole
// and would spill into the next field.
QString zeroPadded(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

QString hhmm(int minutes)
{
    return zeroPadded(minutes / 60, 2) + zeroPadded(minutes % 60, 2);
}

// The clock time of a minute count within a pairing, as the number HHMM.
int clockNumber(int minutes)
{
    // Drops whole days first: minute 2000 is 560 minutes into the second day, which is 9:20 and
    // gives 920.
    const int m = minutes % 1440;
    return (m / 60) * 100 + m % 60;
}

int roundUpTo5(int minutes)
{
    // 331 becomes 335, and 330 stays as it is.
    return (minutes + 4) / 5 * 5;
}

QString stationCode(int index)
{
    return QString::fromLatin1(Stations::table().at(static_cast<std::size_t>(index)).code);
}

// A station other than the domicile and other than `not`.
QString otherStation(Random &random, const QString &domicile, const QString &notThis)
{
    // Draws again until a code fits, so the number of draws varies, though it is the same for the
    // same seed. The table needs at least one station besides the two ruled out, or the loop would
    // not end.
    for (;;) {
        const QString code = stationCode(random.below(static_cast<int>(Stations::kCount)));
        if (code != domicile && code != notThis)
            return code;
    }
}

QString flyingName(int index)
{
    // Index 1234 gives "B234". The second character is a digit, so these names cannot meet the
    // reserve names. They repeat from index 26000 on.
    return QChar(QLatin1Char('A').unicode() + index / 1000 % 26) + zeroPadded(index % 1000, 3);
}

// Reserve pairings carry W, X, Y or Z as their second character.
QString reserveName(int index)
{
    // Index 0 gives "AW00", 100 gives "AX00" and 400 gives "BW00"; names repeat from index 10400
    // on.
    return QString(QChar(QLatin1Char('A').unicode() + index / 400 % 26)) +
           QChar(QLatin1Char('W').unicode() + index / 100 % 4) + zeroPadded(index % 100, 2);
}

// Walks one station and one clock through the days: each leg leaves from where the last one
// arrived, and the last leg of the pairing goes home. The totals and record counts that
// pairingRecords writes are worked out on the way.
Pairing makeFlyingPairing(Random &random, const QString &name, const QString &domicile)
{
    Pairing p;
    p.name = name;
    p.days = random.between(1, 4);
    p.briefTime = random.percent(70) ? QStringLiteral("0100") : QStringLiteral("0045");
    p.debriefTime = random.percent(70) ? QStringLiteral("0030") : QStringLiteral("0015");

    QString station = domicile;
    // Starts one full rest before minute 0, so that the rest rule cannot delay the first day.
    int previousArrival = -kMinRestMinutes;
    for (int day = 0; day < p.days; ++day) {
        int legsToday = random.between(1, 4);
        if (p.days == 1 && legsToday == 1)
            legsToday = 2; // a one-leg day trip could not come home
        int t = day * 1440 + roundUpTo5(random.between(330, 900));
        // A late arrival pushes the next day's start. After an arrival at minute 1500, which is
        // 1:00 on the second day, the next leg leaves at minute 2100 or later, 11:00 that day.
        t = std::max(t, roundUpTo5(previousArrival + kMinRestMinutes));
        int dayBlock = 0;
        for (int l = 0; l < legsToday; ++l) {
            const bool lastOfDay = l == legsToday - 1;
            const bool lastOfPairing = lastOfDay && day == p.days - 1;
            const bool firstOfPairing = day == 0 && l == 0;
            Leg leg;
            leg.departMinutes = t;
            leg.arriveMinutes = t + roundUpTo5(random.between(45, 140));
            leg.departCity = station;
            // otherStation rules out the domicile, so a pairing comes home only on its last leg
            // and each night before that is spent away.
            leg.arriveCity = lastOfPairing ? domicile : otherStation(random, domicile, station);
            // Flight numbers of one to four digits, so that short ones are padded.
            static constexpr int kPowers[] = {1, 10, 100, 1000, 10000};
            const int digits = random.between(1, 4);
            // Two digits draw from 10 to 99, three from 100 to 999. Drawing the length first makes
            // short numbers as frequent as long ones.
            leg.flightNumber = random.between(kPowers[digits - 1], kPowers[digits] - 1);
            // The chance is drawn only for the first and last leg, because && stops at a false
            // left side. Swapping the two sides would shift the draws that follow.
            leg.deadhead = (firstOfPairing || lastOfPairing) && random.percent(12);
            leg.aircraftChange = l > 0 && random.percent(20);
            leg.aircraftType = QLatin1Char("378"[random.below(3)]);
            leg.newDay = day > 0 && l == 0;
            // Time spent as a passenger does not count as flying, neither for the day's pay nor
            // for the pairing's total.
            if (!leg.deadhead)
                dayBlock += leg.arriveMinutes - leg.departMinutes;
            p.legs.append(leg);
            station = leg.arriveCity;
            t = leg.arriveMinutes + (lastOfDay ? 0 : roundUpTo5(random.between(30, 75)));
        }
        previousArrival = p.legs.last().arriveMinutes;
        p.flightMinutes += dayBlock;
        p.overnightCities.append(station);
        // A day with 200 minutes of flying still pays 330; one with 400 pays 400.
        p.dayPayMinutes.append(std::max(dayBlock, kMinDayPayMinutes));
    }
    p.amPm = p.legs.first().departMinutes % 1440 < 720 ? 1 : 2;
    p.departClock = clockNumber(p.legs.first().departMinutes);
    p.arriveClock = clockNumber(p.legs.last().arriveMinutes);
    const int legs = static_cast<int>(p.legs.size());
    // Both counts round up. Seven legs have 14 time fields and need 2 time records; five legs have
    // 75 characters of flight text and need 2 flight records.
    p.timeRecords = (2 * legs + kFieldsPerTimeRecord - 1) / kFieldsPerTimeRecord;
    p.flightRecords = (legs * kDescriptorWidth + kFlightTextPerRecord - 1) / kFlightTextPerRecord;
    return p;
}

// A reserve pairing holds the pilot at his domicile: a duty window and a
// day's pay for each day, no legs.
Pairing makeReservePairing(Random &random, const QString &name, const QString &domicile)
{
    Pairing p;
    p.name = name;
    p.reserve = true;
    p.days = random.between(1, 4);
    p.amPm = random.percent(50) ? 1 : 2;
    // The afternoon window ends at 2:00 after midnight, so its end is a smaller number than its
    // start.
    p.departClock = p.amPm == 1 ? 500 : 1230;
    p.arriveClock = p.amPm == 1 ? 1830 : 200;
    p.briefTime = QStringLiteral("0100");
    p.debriefTime = QStringLiteral("0030");
    for (int day = 0; day < p.days; ++day) {
        p.overnightCities.append(domicile);
        p.dayPayMinutes.append(p.days < 4 ? 360 : 300);
    }
    return p;
}

// Writes the header, the nights with their pay, the brief and debrief times, then the time and
// flight records. The reader finds its way by two counts in column 80: the second record tells how
// many time records there are, and the first time record how many flight records.
QByteArray pairingRecords(const Pairing &p, const QString &domicile, const QByteArray &lineEnd)
{
    QByteArray out;
    auto add = [&](const Record &r) { out += r.bytes() + lineEnd; };

    Record header(p.name);
    header.put(5, p.reserve ? QStringLiteral("R") : QStringLiteral("H"));
    header.put(19, QString::number(p.days));
    header.put(20, domicile);
    header.put(23, zeroPadded(p.departClock, 4));
    header.put(27, domicile);
    header.put(30, zeroPadded(p.arriveClock, 4));
    header.put(37, QString::number(p.amPm));
    header.put(38, hhmm(p.flightMinutes));
    if (!p.legs.isEmpty()) {
        header.put(46, zeroPadded(p.legs.first().flightNumber, 4));
        header.put(52, zeroPadded(p.legs.last().flightNumber, 4));
    }
    add(header);

    Record days(p.name);
    for (qsizetype d = 0; d < p.overnightCities.size(); ++d)
        days.put(6 + 7 * static_cast<int>(d),
                 p.overnightCities.at(d) + hhmm(p.dayPayMinutes.at(d)));
    days.put(80, QString::number(p.timeRecords));
    add(days);

    Record times(p.name);
    times.put(70, p.briefTime + p.debriefTime);
    add(times);

    QString timeText;
    QString flightText;
    for (const Leg &leg : p.legs) {
        // A time field is five digits and a mark. The mark is 9 on the departure that opens a
        // later day and blank elsewhere.
        timeText +=
            zeroPadded(leg.departMinutes, 5) + (leg.newDay ? QLatin1Char('9') : QLatin1Char(' '));
        timeText += zeroPadded(leg.arriveMinutes, 5) + QLatin1Char(' ');
        flightText += (leg.deadhead ? QStringLiteral("DH") : QStringLiteral("  ")) +
                      QString::number(leg.flightNumber).rightJustified(4, QLatin1Char(' ')) +
                      leg.departCity + leg.arriveCity +
                      (leg.aircraftChange ? QLatin1Char('*') : QLatin1Char(' ')) +
                      leg.aircraftType + QLatin1Char(' ');
    }
    for (int j = 0; j < p.timeRecords; ++j) {
        Record r(p.name);
        r.put(7, timeText.mid(j * 72, 72));
        if (j == 0)
            r.put(80, QString::number(p.flightRecords));
        add(r);
    }
    for (int j = 0; j < p.flightRecords; ++j) {
        Record r(p.name);
        r.put(6, flightText.mid(j * kFlightTextPerRecord, kFlightTextPerRecord));
        add(r);
    }
    return out;
}

QByteArray lineRecords(const Line &line, const QByteArray &lineEnd)
{
    QByteArray out;
    const qsizetype entries = line.pairings.size();
    // Ten pairings fit a record, so twelve need two. A line without pairings still gets one
    // record, or its number would be absent from the file.
    const qsizetype records = std::max<qsizetype>(1, (entries + 9) / 10);
    for (qsizetype r = 0; r < records; ++r) {
        Record rec(QString::number(line.number).rightJustified(6, QLatin1Char(' ')));
        rec.put(7, QString(line.type));
        for (qsizetype e = r * 10; e < std::min(entries, (r + 1) * 10); ++e) {
            // An entry is a four-character name and a two-character day. The tenth ends at column
            // 70, just before the continuation mark.
            rec.put(11 + 6 * static_cast<int>(e - r * 10),
                    line.pairings.at(e) +
                        QString::number(line.startDays.at(e)).rightJustified(2, QLatin1Char(' ')));
        }
        if (r + 1 < records)
            rec.put(71, QStringLiteral("C"));
        if (r == 0) {
            // The totals stand on the first record only: 5130 credit minutes give "08530", 85
            // hours and 30 minutes.
            rec.put(72, zeroPadded(line.creditMinutes / 60, 3) +
                            zeroPadded(line.creditMinutes % 60, 2));
            rec.put(77, hhmm(line.blockMinutes));
        }
        out += rec.bytes() + lineEnd;
    }
    return out;
}

Line makeLine(Random &random, int number, QChar type, const QList<const Pairing *> &pool,
              int daysInMonth, int minDaysOff, int maxDaysOff)
{
    Line line;
    line.number = number;
    line.type = type;
    // An empty pool has nothing to draw from, so the line keeps its number and type and stays
    // without pairings.
    if (pool.isEmpty())
        return line;
    int day = random.between(1, 4);
    // Only the start day is tested, so the last pairing may run on into the next month.
    while (day <= daysInMonth) {
        const Pairing *p = pool.at(random.below(static_cast<int>(pool.size())));
        // Ends the line instead of trying a shorter pairing, and so keeps the total within the
        // four digits of its field.
        if (line.blockMinutes + p->flightMinutes > kMaxBlockMinutes)
            break;
        line.pairings.append(p->name);
        line.startDays.append(day);
        line.blockMinutes += p->flightMinutes;
        for (int pay : p->dayPayMinutes)
            line.creditMinutes += pay;
        // A three-day pairing from day 5 with two days off puts the next start on day 10.
        day += p->days + random.between(minDaysOff, maxDaysOff);
    }
    return line;
}

QByteArray endMarker(const QByteArray &lineEnd)
{
    return Record(QStringLiteral("*END")).bytes() + lineEnd;
}

} // namespace

int Package::legCount() const
{
    int n = 0;
    for (const Pairing &p : pairings)
        n += static_cast<int>(p.legs.size());
    return n;
}

QString packageId(const Options &options)
{
    static const char monthCodes[] = "123456789ABC";
    // Months 10, 11 and 12 become A, B and C, so October for a captain's monthly bid at ATL gives
    // "CDATLA.737". Any other month number gives 0.
    const QChar month = options.month >= 1 && options.month <= 12
                            ? QLatin1Char(monthCodes[options.month - 1])
                            : QLatin1Char('0');
    return QString(options.seat) + options.round + options.domicile + month +
           QStringLiteral(".737");
}

Package generate(const Options &options)
{
    Random random(options.seed);
    Package package;
    package.packageId = packageId(options);
    const QString &domicile = options.domicile;
    const int pairingCount = std::clamp(options.pairings, 0, kMaxPairings);

    int flying = 0;
    int reserve = 0;
    for (int i = 0; i < pairingCount; ++i) {
        // The twelfth pairing of each dozen is a reserve one: 400 pairings hold 33, and fewer than
        // twelve hold none.
        if (i % 12 == 11) {
            // Given names are used up first, and generated ones go on from the same index: after
            // two given names the third is "AW02".
            const QString name = reserve < options.reserveNames.size()
                                     ? options.reserveNames.at(reserve)
                                     : reserveName(reserve);
            ++reserve;
            package.pairings.append(makeReservePairing(random, name, domicile));
        } else {
            const QString name = flying < options.flyingNames.size()
                                     ? options.flyingNames.at(flying)
                                     : flyingName(flying);
            ++flying;
            package.pairings.append(makeFlyingPairing(random, name, domicile));
        }
    }

    // The pools point into package.pairings, so that list must not grow from here on; an append
    // could move its elements and leave the pointers dangling.
    QList<const Pairing *> flyingPool;
    QList<const Pairing *> dayTripPool;
    QList<const Pairing *> reservePool;
    for (const Pairing &p : package.pairings) {
        if (p.reserve)
            reservePool.append(&p);
        else
            flyingPool.append(&p);
        if (!p.reserve && p.days == 1)
            dayTripPool.append(&p);
    }

    const int days = PackageNames::daysInMonth(options.year, options.month);
    const int lineCount = std::max(0, options.lines);
    // A tenth of the lines, rounded down, are reserve lines, so fewer than ten lines give none.
    const int reserveLines = reservePool.isEmpty() ? 0 : lineCount / 10;
    int number = 1;
    for (int i = 0; i < lineCount - reserveLines; ++i, ++number) {
        // Every eighth line is a month of day trips, long enough to need
        // continuation records.
        if (i % 8 == 7 && !dayTripPool.isEmpty())
            package.lines.append(
                makeLine(random, number, QLatin1Char('H'), dayTripPool, days, 1, 1));
        else
            package.lines.append(
                makeLine(random, number, QLatin1Char('H'), flyingPool, days, 1, 4));
    }
    for (int i = 0; i < reserveLines; ++i, ++number)
        package.lines.append(makeLine(random, number, QLatin1Char('R'), reservePool, days, 2, 3));
    // Blank lines take no draws, so asking for more of them leaves the other lines unchanged.
    // Their numbers go on from the last line.
    for (int i = 0; i < std::max(0, options.blankLines); ++i, ++number) {
        Line blank;
        blank.number = number;
        blank.type = QLatin1Char(' ');
        package.lines.append(blank);
    }

    for (const Pairing &p : package.pairings)
        package.trips += pairingRecords(p, domicile, options.lineEnd);
    package.trips += endMarker(options.lineEnd);
    for (const Line &line : package.lines)
        package.ps += lineRecords(line, options.lineEnd);
    package.ps += endMarker(options.lineEnd);
    return package;
}

std::optional<QString> writePackage(const Package &package, const QString &parentFolder)
{
    // The id becomes part of the path, so it is checked before a folder is made.
    if (!velk::isPackageId(package.packageId))
        return QStringLiteral("not a package id: %1").arg(package.packageId);
    const QString folder = QDir(parentFolder).filePath(package.packageId);
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make the folder %1").arg(folder);
    // A failure here leaves PS unwritten; a failure of PS leaves the new TRIPS in place.
    if (auto error = velk::writeFileWhole(folder + QStringLiteral("/TRIPS"), package.trips))
        return error;
    return velk::writeFileWhole(folder + QStringLiteral("/PS"), package.ps);
}

// Reads the archive's name in any letter case: "atlcpa.zip" gives the stem "ATLCP" and files such
// as "ATLCPC.TXT". A name of another form gives an empty list.
QList<File> supportFiles(const QString &archiveName)
{
    static const QRegularExpression name(QStringLiteral("^([A-Z]{3})(CP|FO)([AB])\\.ZIP$"));
    const QRegularExpressionMatch m = name.match(archiveName.toUpper());
    if (!m.hasMatch())
        return {};
    const QString stem = m.captured(1) + m.captured(2);
    const auto text = [&stem](QChar letter) { return stem + letter + QStringLiteral(".TXT"); };
    // An A before the extension means the monthly round with its four texts; otherwise the pattern
    // leaves only B, the second round with two.
    if (m.captured(3) == u"A") {
        const QByteArray header = stem.toUtf8() + " monthly bid\r";
        return {{text(u'C'), "Cover sheet of " + header},
                {text(u'S'), "Seniority list of " + header},
                {text(u'L'), "Lines of " + header},
                {text(u'P'), "Pairings of " + header}};
    }
    const QByteArray header = stem.toUtf8() + " second round\r";
    return {{text(u'N'), "Lines of " + header}, {text(u'R'), "Cover sheet of " + header}};
}

} // namespace PackageGen
