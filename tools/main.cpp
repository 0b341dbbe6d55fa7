// velk-packagegen: writes a generated bid package folder.
//   velk-packagegen --out <folder> [--pairings N] [--lines N] [--month M] ...
//   velk-packagegen --demo-profile <profile> [--ftp-server 127.0.0.1:PORT]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTextStream>

#include "demoprofile.h"
#include "disk/files.h"
#include "model/packagenames.h"
#include "packagegen.h"
#include "text/clock.h"

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "velk-packagegen: " << message << '\n';
    return 1;
}

// Reads a whole-number option between low and high, both included. An option not given counts as
// success and leaves value at the default the caller put there. Text that is no number, such as
// "12x", or a number out of range answers false, also with value untouched.
bool readNumber(const QCommandLineParser &parser, const QString &name, int low, int high,
                int &value)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int v = parser.value(name).toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    value = v;
    return true;
}

// A one-character option; anything longer gives a character that no
// package id accepts.
QChar oneCharacter(const QString &value)
{
    // An empty value gives the question mark too. Lower case is raised, so "--seat f" reads as F.
    return value.size() == 1 ? value.at(0).toUpper() : QLatin1Char('?');
}

} // namespace

// Settles the options before it generates anything: the mode, the numbers, the year that may
// depend on the month, then the id. An option refused on the way ends the run with no package
// folder made.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velk-packagegen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a generated bid package (TRIPS and PS) into a folder named by its "
                       "package id."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("out"), QStringLiteral("Folder in which the package folder is made."),
         QStringLiteral("folder")},
        {QStringLiteral("demo-profile"),
         QStringLiteral("Profile folder: readies the demo on the month open for bids (its "
                        "package with the texts New Bid brings with it, and its hotel data, "
                        "under <profile>/data/Velk, a settings file that "
                        "opens it ranked, the FTP server's files under <profile>/ftp); what the "
                        "pilot changed in an earlier demo is kept."),
         QStringLiteral("profile")},
        {QStringLiteral("ftp-server"),
         QStringLiteral("With --demo-profile: the demo FTP server's host and port, written into "
                        "the profile's settings."),
         QStringLiteral("host:port")},
        {QStringLiteral("pairings"), QStringLiteral("Number of pairings (default 400)."),
         QStringLiteral("n")},
        {QStringLiteral("lines"), QStringLiteral("Number of lines (default 300)."),
         QStringLiteral("n")},
        {QStringLiteral("blank-lines"), QStringLiteral("Blank lines after the others (default 0)."),
         QStringLiteral("n")},
        {QStringLiteral("month"),
         QStringLiteral("Bid month 1-12 (default next month; for the demo, the month open for "
                        "bids)."),
         QStringLiteral("m")},
        {QStringLiteral("year"),
         QStringLiteral("Year of the bid month (default: the month's coming one)."),
         QStringLiteral("y")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the generator (default 1)."),
         QStringLiteral("s")},
        {QStringLiteral("domicile"), QStringLiteral("Three-letter domicile (default ATL)."),
         QStringLiteral("code")},
        {QStringLiteral("seat"), QStringLiteral("C captain or F first officer (default C)."),
         QStringLiteral("seat")},
        {QStringLiteral("round"), QStringLiteral("D monthly or B second round (default D)."),
         QStringLiteral("round")},
    });
    // Ends the program itself on --help or on an option it does not know, so the code below sees
    // only options declared above.
    parser.process(app);

    const bool demo = parser.isSet(QStringLiteral("demo-profile"));
    // The two flags are equal when both options are given or neither is, so one comparison refuses
    // both cases.
    if (demo == parser.isSet(QStringLiteral("out")))
        return fail(QStringLiteral("give either --out or --demo-profile"));

    if (!demo && parser.isSet(QStringLiteral("ftp-server")))
        return fail(QStringLiteral("--ftp-server goes with --demo-profile"));

    // The bid month defaults to next month, the month a pilot bids for now;
    // the demo takes the month whose bidding is still ahead.
    const QDate today = velk::Clock::current().now().date();
    PackageGen::Options options;
    // Set before the numbers are read, so that --month can replace it. addMonths keeps to the end
    // of a shorter month: from 31 January it gives a day in February, not March. From December it
    // gives month 1, and the year is worked out further down.
    options.month = demo ? DemoProfile::demoMonth(today).month : today.addMonths(1).month();

    // readNumber works on int, so the seed is read into one and limited to 2147483647, the largest
    // 32-bit int. The later cast to unsigned then keeps its value.
    int seed = 1;
    // The calls stop at the first one that fails. The month has to be final after this step, since
    // the default year below is derived from it.
    if (!readNumber(parser, QStringLiteral("pairings"), 0, PackageGen::kMaxPairings,
                    options.pairings) ||
        !readNumber(parser, QStringLiteral("lines"), 0, 100000, options.lines) ||
        !readNumber(parser, QStringLiteral("blank-lines"), 0, 100000, options.blankLines) ||
        !readNumber(parser, QStringLiteral("month"), 1, 12, options.month) ||
        !readNumber(parser, QStringLiteral("year"), 1904, 9999, options.year) ||
        !readNumber(parser, QStringLiteral("seed"), 0, 2147483647, seed))
        return fail(QStringLiteral("a number is missing or out of range; see --help"));
    // Without a year, the month's year is the one Velk gives a package of
    // that month opened today.
    if (!parser.isSet(QStringLiteral("year")))
        options.year = PackageNames::bidYearFor(options.month, today);
    options.seed = static_cast<quint32>(seed);
    if (parser.isSet(QStringLiteral("domicile")))
        options.domicile = parser.value(QStringLiteral("domicile")).toUpper();
    if (parser.isSet(QStringLiteral("seat")))
        options.seat = oneCharacter(parser.value(QStringLiteral("seat")));
    if (parser.isSet(QStringLiteral("round")))
        options.round = oneCharacter(parser.value(QStringLiteral("round")));

    // The id becomes a folder name, so it must be a well-formed package id.
    const QString id = PackageGen::packageId(options);
    // Checked ahead of generate, so a seat such as "X" ends the run before any pairing is drawn.
    if (!velk::isPackageId(id))
        return fail(
            QStringLiteral("\"%1\" is not a package id (seat C/F, round D/B, three letters)")
                .arg(id));

    const PackageGen::Package package = PackageGen::generate(options);
    if (demo) {
        const DemoProfile::Outcome outcome = DemoProfile::prepare(
            package, options.year, options.month, parser.value(QStringLiteral("demo-profile")),
            parser.value(QStringLiteral("ftp-server")));
        QTextStream out(stdout);
        // The notes are put out before the failure is tested, so a run that stops partway still
        // tells what it had done.
        for (const QString &note : outcome.notes)
            out << note << '\n';
        if (!outcome.failure.isEmpty())
            return fail(outcome.failure);
        return 0;
    }
    const QString parent = parser.value(QStringLiteral("out"));
    // writePackage answers a reason only on failure; an empty optional means that both files were
    // written.
    if (auto error = PackageGen::writePackage(package, parent))
        return fail(*error);

    // The path names the folder just written, since generate builds the package's own id from the
    // same options. The line count includes reserve and blank lines.
    QTextStream(stdout) << "Wrote " << QDir(parent).filePath(id) << " (" << package.pairings.size()
                        << " pairings, " << package.lines.size() << " lines)\n";
    return 0;
}
