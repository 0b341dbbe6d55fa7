#pragma once

#include <optional>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A deterministic generator of bid packages: a pairings file "TRIPS" and a
// lines file "PS" in the airline's 80-character record formats, for tests,
// the demo profile and the benchmarks. The same options always give the same
// bytes, on every platform.
namespace PackageGen {

// The most pairings one package can name uniquely.
inline constexpr int kMaxPairings = 20000;

struct Options
{
    int pairings = 400;
    // Lines of pairings and reserve lines; about one in ten is a reserve line
    // when the package has reserve pairings.
    int lines = 300;
    // Blank lines appended after the others.
    int blankLines = 0;
    int year = 2010;
    int month = 3;
    quint32 seed = 1;
    // Names of the flying and of the reserve pairings in file order, in place
    // of the generated ones as far as they go; a reserve name carries W, X, Y
    // or Z as its second character.
    QStringList flyingNames;
    QStringList reserveNames;
    QString domicile = QStringLiteral("ATL");
    QChar seat = QLatin1Char('C');
    QChar round = QLatin1Char('D');
    // Record separator: CR, LF or CRLF.
    QByteArray lineEnd = QByteArrayLiteral("\r\n");
};

// What the generator meant each leg to say.
struct Leg
{
    int departMinutes = 0; // from 00:00 of the pairing's first day
    int arriveMinutes = 0;
    QString departCity;
    QString arriveCity;
    int flightNumber = 0;
    bool deadhead = false;
    bool aircraftChange = false;
    QChar aircraftType;
    bool newDay = false; // begins a duty day after the first
};

struct Pairing
{
    QString name;
    int days = 0;
    bool reserve = false;
    int amPm = 1;        // 1 morning, 2 afternoon
    int departClock = 0; // HHMM as a number
    int arriveClock = 0;
    int flightMinutes = 0; // block of the legs that are not deadheads
    QString briefTime;     // HHMM
    QString debriefTime;
    QStringList overnightCities; // one per paid day
    QList<int> dayPayMinutes;
    QList<Leg> legs;
    int timeRecords = 0;
    int flightRecords = 0;
};

struct Line
{
    int number = 0;
    QChar type; // 'H', 'R' or a blank
    QStringList pairings;
    QList<int> startDays;
    int creditMinutes = 0;
    int blockMinutes = 0;
};

struct Package
{
    QString packageId;
    QList<Pairing> pairings; // in file order
    QList<Line> lines;       // in file order
    QByteArray trips;
    QByteArray ps;

    int legCount() const;
};

// "CDATL3.737" for a captain's monthly bid in Atlanta for March.
QString packageId(const Options &options);

// Builds a package; sizes are clamped to 0..kMaxPairings pairings and to
// non-negative line counts. The month must be 1 to 12.
Package generate(const Options &options);

// Writes the package's folder (named by its package id) with "TRIPS" and
// "PS" into parentFolder. Answers the reason on failure. The folder is made
// only when the id is a well-formed package id.
std::optional<QString> writePackage(const Package &package, const QString &parentFolder);

// A file of an archive: its name and bytes.
using File = std::pair<QString, QByteArray>;

// The files of the support archive New Bid fetches with a package, by the
// archive's name (domicile, seat code "CP" or "FO", "A" monthly or "B"
// second round, ".ZIP"; without regard to case): a monthly round's cover
// sheet (C), seniority list (S), lines (L) and pairings (P) texts, a second
// round's lines (N) and cover sheet (R), each named by the domicile, the
// seat code, its letter and ".TXT". None for a name of another form.
QList<File> supportFiles(const QString &archiveName);

} // namespace PackageGen
