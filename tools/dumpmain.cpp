// velk-dump: opens a bid package folder as the main window does at bid open
// and prints the month as one JSON document, with the constraint marks, the
// order by sort keys and the line list's first fill (the saved bid order, or
// the grouping that the settings make of the month).
//   velk-dump PACKAGE_FOLDER [--settings Velk.plist] [--vacation FROM[:TO] ...]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>

#include "monthdump.h"
#include "plist/plist.h"
#include "scoring/vacation.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "text/textvalue.h"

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
                        "year that puts the month nearest today, as Velk takes it)."),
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

    std::optional<qint32> year;
    if (parser.isSet(QStringLiteral("year")))
        year = velk::valInt(parser.value(QStringLiteral("year")));
    QJsonObject out;
    try {
        out = MonthDump::openAndDump(folder, year);
    } catch (const MonthDump::NotAPackage &e) {
        return fail(QString::fromStdString(e.what()));
    } catch (const std::exception &e) {
        return fail(QStringLiteral("openBid method: ") + QString::fromLocal8Bit(e.what()));
    }
    QTextStream(stdout) << QJsonDocument(out).toJson();
    return 0;
}
