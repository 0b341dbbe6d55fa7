// velk-dump: opens a bid package folder as the main window does at bid open
// and prints the month as one JSON document, with the constraint marks and the
// order by sort keys that the settings make of it.
//   velk-dump PACKAGE_FOLDER [--settings Velk.plist] [--vacation FROM[:TO] ...]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>

#include "framework/files.h"
#include "framework/textvalue.h"
#include "model/bidmonth.h"
#include "model/packagenames.h"
#include "monthdump.h"
#include "plist/plist.h"
#include "scoring/commute.h"
#include "scoring/vacation.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sorting/constraintpasses.h"
#include "sorting/linessorter.h"

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "velk-dump: " << message << '\n';
    return 1;
}

// "FROM" or "FROM:TO" as one vacation block; none when a date does not read.
std::optional<scoring::VacationBlock> vacationPeriod(const QString &text)
{
    const QStringList ends = text.split(QLatin1Char(':'));
    if (ends.size() > 2)
        return std::nullopt;
    const auto from = velk::Date::parse(ends.first());
    const auto to = velk::Date::parse(ends.last());
    if (!from || !to)
        return std::nullopt;
    return scoring::expandVacationPeriod(*from, *to);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velk-dump"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Opens a bid package folder as Velk does at bid open and prints the "
                       "month, its pairings and its lines as JSON."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("The package folder (TRIPS and PS)."));
    parser.addOptions({
        {QStringLiteral("settings"),
         QStringLiteral("A settings file (Velk.plist); defaults otherwise."),
         QStringLiteral("file")},
        {QStringLiteral("vacation"),
         QStringLiteral("A vacation period FROM[:TO] (YYYY-MM-DD); up to five."),
         QStringLiteral("period")},
        {QStringLiteral("year"),
         QStringLiteral("Year of the bid month (default: the Sort Order file's, else the "
                        "settings' last bid year, else this year)."),
         QStringLiteral("y")},
    });
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return fail(QStringLiteral("give one package folder; see --help"));
    const QString folder = QDir(positional.first()).absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("no such folder: ") + folder);

    // Without a settings file every setting gets its default, as at a first start.
    QTemporaryDir scratch;
    const QString settingsPath = parser.isSet(QStringLiteral("settings"))
                                     ? parser.value(QStringLiteral("settings"))
                                     : scratch.filePath(QStringLiteral("Velk.plist"));
    const bool given = parser.isSet(QStringLiteral("settings"));
    if (given && !QFileInfo(settingsPath).isFile())
        return fail(QStringLiteral("no such settings file: ") + settingsPath);
    velk::plist prefs(settingsPath);
    if (given && prefs.error)
        return fail(prefs.errorMessage);
    prefsModule::loadPrefsFromPlist(prefs.root());

    const QStringList periods = parser.values(QStringLiteral("vacation"));
    if (periods.size() > 5)
        return fail(QStringLiteral("at most five vacation periods"));
    QList<velk::Date> *blocks[] = {&VelkGlobals::vacationBlock1, &VelkGlobals::vacationBlock2,
                                   &VelkGlobals::vacationBlock3, &VelkGlobals::vacationBlock4,
                                   &VelkGlobals::vacationBlock5};
    for (qsizetype i = 0; i < periods.size(); ++i) {
        const auto block = vacationPeriod(periods[i]);
        if (!block)
            return fail(QStringLiteral("not a vacation period: ") + periods[i]);
        *blocks[i] = *block;
    }

    BidMonth month;
    QJsonArray sortedLineNumbers;
    month.selectedBidDataFolder = folder;
    month.sortOrderFolder = folder;
    month.folderMonthNumber = PackageNames::monthFromFolder(QFileInfo(folder).fileName());
    if (month.folderMonthNumber == 0)
        return fail(QStringLiteral("the folder's name is not a package id: ") + folder);
    try {
        month.readTripsFile(velk::findInFolder(folder, QStringLiteral("TRIPS")));
        month.readPSFile(velk::findInFolder(folder, QStringLiteral("PS")));
        if (parser.isSet(QStringLiteral("year")))
            month.bidYear = velk::valInt(parser.value(QStringLiteral("year")));
        if (month.bidYear == 0)
            month.bidYear = velk::valInt(prefsModule::myBidYear);
        if (month.bidYear == 0)
            month.bidYear = QDate::currentDate().year();
        month.bidMonth = PackageNames::monthName(month.folderMonthNumber);
        month.mainWindowName(QFileInfo(folder).fileName());
        month.computeLineValues();
        // The marks of a re-sort under these settings, whatever "Sort Order" stored.
        constraints::clearMarks(month.AllLines);
        constraints::runConstraintPasses(month.AllLines, scoring::constraintCommutable);
        QList<LinesRef> sorted = month.AllLines;
        LinesSorter sorter;
        sortLinesByKeys(sorter, sorted, VelkGlobals::sortSortItems);
        for (const LinesRef &line : std::as_const(sorted))
            sortedLineNumbers.append(line->myLineNumber);
    } catch (const std::exception &e) {
        return fail(QStringLiteral("openBid method: ") + QString::fromLocal8Bit(e.what()));
    }

    QJsonObject out = MonthDump::dumpMonth(month);
    // The lines by the settings' sort keys alone, ties by line number; the
    // line list's grouping (locks, constrained, blank and reserve lines) is
    // not applied.
    out.insert(u"sortKeys", QJsonArray::fromStringList(VelkGlobals::sortSortItems));
    out.insert(u"sortedLineNumbers", sortedLineNumbers);
    QTextStream(stdout) << QJsonDocument(out).toJson();
    return 0;
}
