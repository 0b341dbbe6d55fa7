#include "demoprofile.h"

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include "disk/files.h"
#include "model/hotelfile.h"
#include "model/packagenames.h"
#include "model/sortorderfile.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/downloadnames.h"
#include "text/textvalue.h"
#include "textpdf.h"
#include "ziparchive.h"

namespace DemoProfile {

namespace {

const char *const kHotelNames[] = {"Airport Inn",    "Downtown Suites", "Harbor Hotel",
                                   "Lakeside Lodge", "Plaza Hotel",     "Crew Rest Inn"};

// The sort keys the sample ranks by, most significant first, and the others.
const QStringList kChosenKeys = {QStringLiteral("Points"), QStringLiteral("Days Off"),
                                 QStringLiteral("Pay")};
const QStringList kOtherKeys = {
    QStringLiteral("T234"),           QStringLiteral("Trips (Least)"),
    QStringLiteral("Trips (Most)"),   QStringLiteral("AM Then PM"),
    QStringLiteral("PM Then AM"),     QStringLiteral("Flight Time"),
    QStringLiteral("Line"),           QStringLiteral("Aircraft Changes"),
    QStringLiteral("Pay per Day"),    QStringLiteral("Pay per TAFB"),
    QStringLiteral("Pay per Hour"),   QStringLiteral("Pay per Duty Day"),
    QStringLiteral("Legs"),           QStringLiteral("Max Legs Per Day"),
    QStringLiteral("TAFB (Least)"),   QStringLiteral("TAFB (Most)"),
    QStringLiteral("Total Line Pay"),
};

// Bidding for next month closes at noon on the 9th of this one.
constexpr int kBidsCloseDay = 9;

// The release notes the demo's FTP server offers with a newer version.
constexpr const char kReleaseNotesName[] = "version99.0.0.txt";
constexpr const char kReleaseNotes[] = "Velk 99.0.0\n"
                                       "A demonstration of the update check.\n"
                                       "\n"
                                       "What is new\n"
                                       "Hotel data and updates come from the maker's FTP "
                                       "server.\n";

// The sample ranking: sort keys, constraints and points.
void writeSampleRanking(velk::plistDict &root)
{
    velk::plistDict &sort = root.child(QStringLiteral("sortParameters"));
    sort.SetList(QStringLiteral("sortSort"), kChosenKeys, 0, int(kChosenKeys.size()) - 1);
    sort.SetList(QStringLiteral("sortList"), kOtherKeys, 0, int(kOtherKeys.size()) - 1);
    sort.SetBoolean(QStringLiteral("ReserveLineCheckBox"), true);
    sort.SetBoolean(QStringLiteral("BlankLineCheckBox"), true);

    // Lines with fewer than 11 days off or more than 4 aircraft changes
    // fall below the others.
    root.child(QStringLiteral("constraint Days Off"))
        .SetString(QStringLiteral("daysOffPopupMenu"), QStringLiteral("11"));
    root.child(QStringLiteral("constraint Aircraft Changes"))
        .SetString(QStringLiteral("acChangesPopupMenu"), QStringLiteral("4"));

    // Days off, mornings and three-day trips earn points.
    root.child(QStringLiteral("points Days Off"))
        .SetString(QStringLiteral("pointsDaysOffEditfield"), QStringLiteral("10"));
    root.child(QStringLiteral("points AMPM"))
        .SetString(QStringLiteral("pointsAMEditfield"), QStringLiteral("25"));
    root.child(QStringLiteral("points Trip Length"))
        .SetString(QStringLiteral("pointsThreeDaysEF"), QStringLiteral("5"));
}

// The settings file: the sample ranking when the file is new, the package
// when it was just written, the FTP server when one is given.
std::optional<QString> writeSettings(const QString &file, const QString &packageId, bool newPackage,
                                     const QString &ftpServer, QStringList &notes)
{
    const bool fresh = !QFileInfo::exists(file);
    velk::plist prefs(file);
    // A new file starts empty; an existing one that cannot be read is the
    // pilot's and is not written over.
    if (prefs.error && !fresh)
        return prefs.errorMessage;
    prefs.error = false;
    velk::plistDict &root = prefs.root();
    if (fresh) {
        writeSampleRanking(root);
        notes.append(QStringLiteral("made the settings with the sample ranking"));
    } else {
        notes.append(QStringLiteral("kept the settings"));
    }
    if (fresh || newPackage)
        root.SetString(QStringLiteral("lastBidFileOpened"), packageId);
    if (!ftpServer.isEmpty()) {
        velk::plistDict &services = root.child(QStringLiteral("makerServices"));
        services.SetString(QStringLiteral("updateServerHost"), ftpServer);
        services.SetString(QStringLiteral("updateServerAccount"), QLatin1String(kFtpUser));
        services.SetString(QStringLiteral("updateServerPassword"), QLatin1String(kFtpPassword));
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return QStringLiteral("could not make \"%1\"").arg(QFileInfo(file).absolutePath());
    prefs.Save();
    if (prefs.error)
        return prefs.errorMessage;
    return std::nullopt;
}

// The bid year a package folder's "Sort Order" keeps; 0 when it keeps none.
int storedBidYear(const QString &folder)
{
    const QString file = velk::findInFolder(folder, QStringLiteral("Sort Order"));
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly))
        return 0;
    const std::optional<velk::SortOrderContents> contents = velk::decodeSortOrder(in.readAll());
    return contents ? contents->bidYear : 0;
}

// The support files New Bid brings with a package of this kind (its cover
// sheet, seniority list, lines and pairings texts) that the folder lacks.
std::optional<QString> writeSupportFiles(const QString &packageId, const QString &folder,
                                         QStringList &notes)
{
    QStringList written;
    for (const PackageGen::File &file :
         PackageGen::supportFiles(DownloadNames::textPacketZip(packageId))) {
        if (!velk::findInFolder(folder, file.first).isEmpty())
            continue;
        if (auto failure = velk::writeFileWhole(QDir(folder).filePath(file.first), file.second))
            return failure;
        written.append(file.first);
    }
    if (!written.isEmpty())
        notes.append(
            QStringLiteral("wrote %1 in %2").arg(written.join(QStringLiteral(", ")), folder));
    return std::nullopt;
}

// The package folder: kept when it is there for this month, else written;
// either way with the support files of its kind.
std::optional<QString> writePackageOnce(const PackageGen::Package &package, int year,
                                        const QString &dataRoot, bool &written, QStringList &notes)
{
    const QString folder = QDir(dataRoot).filePath(package.packageId);
    written = false;
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("TRIPS")))) {
        const int stored = storedBidYear(folder);
        if (stored <= 0 || stored == year) {
            notes.append(QStringLiteral("kept %1 and its bid order").arg(folder));
            return writeSupportFiles(package.packageId, folder, notes);
        }
        // The same month of another year: the pilot's old work goes to the
        // Trash, never away.
        if (!QFile::moveToTrash(folder))
            return QStringLiteral(
                       "\"%1\" holds the month of %2 and could not be moved to the Trash")
                .arg(folder)
                .arg(stored);
        notes.append(
            QStringLiteral("moved %1 (the month of %2) to the Trash").arg(folder).arg(stored));
    }
    if (auto failure = PackageGen::writePackage(package, dataRoot))
        return failure;
    written = true;
    notes.append(QStringLiteral("wrote %1").arg(folder));
    return writeSupportFiles(package.packageId, folder, notes);
}

QString assetsFolder(const QString &profile)
{
    return QDir(profile).filePath(QStringLiteral("ftp/Velk/assets"));
}

// The hotel files offered so far, one folder per month, from which the
// months' archives are made.
QString offeredHotelsFolder(const QString &profile)
{
    return QDir(profile).filePath(QStringLiteral("ftp-hotels"));
}

// One hotel per overnight city of a package, numbered in the cities' order.
QMap<QString, int> hotelsOf(const PackageGen::Package &package)
{
    QMap<QString, int> hotelOf;
    for (const PackageGen::Pairing &p : package.pairings) {
        for (const QString &city : p.overnightCities)
            hotelOf.insert(city, 0);
    }
    int index = 0;
    for (auto it = hotelOf.begin(); it != hotelOf.end(); ++it)
        it.value() = ++index;
    return hotelOf;
}

// The hotel list's text of a hotel: its city, name and telephone.
QString hotelText(const QString &city, int index)
{
    const char *name = kHotelNames[index % int(std::size(kHotelNames))];
    return QStringLiteral("%1 %2 (555-%3)").arg(city, QString::fromLatin1(name)).arg(1000 + index);
}

// The FTP server's folder made afresh for the month: the month's hotel
// archive, named as the hotel download asks for it, the hotel list, and the
// release notes of a newer version.
std::optional<QString> writeFtpRoot(const QString &profile, const PackageGen::Package &package,
                                    int year, int month)
{
    const QString assets = assetsFolder(profile);
    // The server's files are the demo's own, made afresh for the month.
    QDir(assets).removeRecursively();
    QDir(offeredHotelsFolder(profile)).removeRecursively();
    if (!QDir().mkpath(assets))
        return QStringLiteral("could not make \"%1\"").arg(assets);
    if (auto failure = offerHotelData(profile, package, year, month))
        return failure;
    if (auto failure = velk::writeFileWhole(QDir(assets).filePath(QStringLiteral("Hotlist.pdf")),
                                            hotelListPdf(package)))
        return failure;
    return velk::writeFileWhole(QDir(assets).filePath(QLatin1String(kReleaseNotesName)),
                                QByteArray(kReleaseNotes));
}

} // namespace

QByteArray hotelFile(const PackageGen::Package &package, int year, int month)
{
    const QMap<QString, int> hotelOf = hotelsOf(package);

    QMap<QString, const PackageGen::Pairing *> pairings;
    for (const PackageGen::Pairing &p : package.pairings)
        pairings.insert(p.name, &p);

    const QString monthDigits = velk::format(month, u"00");
    QStringList lines = {
        QStringLiteral("Velk sample hotel data"),
        // The list runs from line 8 to line num + 9: two lines more than num.
        QStringLiteral("num=%1").arg(hotelOf.size() - 2),
        QStringLiteral("base=") + velk::mid(package.packageId, 3, 3),
        QStringLiteral("month=") + monthDigits,
        QStringLiteral("year=%1").arg(year),
        QStringLiteral("version=1"),
        QStringLiteral("[hotels]"),
    };
    for (auto it = hotelOf.cbegin(); it != hotelOf.cend(); ++it)
        lines.append(QString::number(it.value()) + u'=' + hotelText(it.key(), it.value()));
    lines.append(QStringLiteral("[pairings]"));
    QSet<QString> written;
    for (const PackageGen::Line &line : package.lines) {
        for (qsizetype i = 0; i < line.pairings.size() && i < line.startDays.size(); ++i) {
            const PackageGen::Pairing *p = pairings.value(line.pairings[i]);
            if (!p || p->days < 2)
                continue;
            const QString key = p->name + monthDigits + velk::format(line.startDays[i], u"00");
            if (written.contains(key))
                continue;
            written.insert(key);
            QStringList nights;
            for (int night = 0; night < p->days - 1 && night < p->overnightCities.size(); ++night)
                nights.append(QString::number(hotelOf.value(p->overnightCities[night])));
            lines.append(key + u'=' + nights.join(u','));
        }
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

QByteArray hotelListPdf(const PackageGen::Package &package)
{
    const QMap<QString, int> hotelOf = hotelsOf(package);
    QStringList lines;
    for (auto it = hotelOf.cbegin(); it != hotelOf.cend(); ++it)
        lines.append(hotelText(it.key(), it.value()));
    return TextPdf::pdfOf(QStringLiteral("Velk sample hotel list"), lines);
}

std::optional<QString> offerHotelData(const QString &profile, const PackageGen::Package &package,
                                      int year, int month)
{
    const QString folderName =
        DownloadNames::datFolderName(package.packageId, QString::number(year));
    const QDir offered(QDir(offeredHotelsFolder(profile)).filePath(folderName));
    if (!offered.mkpath(QStringLiteral(".")))
        return QStringLiteral("could not make \"%1\"").arg(offered.path());
    if (auto failure =
            velk::writeFileWhole(offered.filePath(HotelFile::fileName(package.packageId)),
                                 hotelFile(package, year, month)))
        return failure;
    QList<std::pair<QString, QByteArray>> files;
    for (const QString &name : offered.entryList(QDir::Files, QDir::Name)) {
        QFile file(offered.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("could not read \"%1\"").arg(file.fileName());
        files.append({name, file.readAll()});
    }
    QString why;
    const QByteArray archive = ToolZip::zipOf(files, why);
    if (archive.isEmpty())
        return why;
    const QString assets = assetsFolder(profile);
    if (!QDir().mkpath(assets))
        return QStringLiteral("could not make \"%1\"").arg(assets);
    return velk::writeFileWhole(QDir(assets).filePath(folderName + QStringLiteral(".zip")),
                                archive);
}

BidMonth demoMonth(const QDate &today)
{
    const QDate bidFor = today.addMonths(today.day() < kBidsCloseDay ? 1 : 2);
    return {bidFor.month(), PackageNames::bidYearFor(bidFor.month(), today)};
}

Outcome prepare(const PackageGen::Package &package, int year, int month, const QString &profile,
                const QString &ftpServer)
{
    Outcome outcome;
    const QString dataRoot = QDir(profile).filePath(QStringLiteral("data/Velk"));
    const QString bidYear = QString::number(year);
    const QByteArray hotels = hotelFile(package, year, month);
    const auto failed = [&outcome](const QString &why) {
        outcome.failure = why;
        return outcome;
    };

    bool newPackage = false;
    if (auto failure = writePackageOnce(package, year, dataRoot, newPackage, outcome.notes))
        return failed(*failure);

    // The hotel data the package was made with, unless the month has some.
    const QString hotelFolder =
        QDir(dataRoot).filePath(DownloadNames::datFolderName(package.packageId, bidYear));
    const QString hotelName = HotelFile::fileName(package.packageId);
    if (newPackage || velk::findInFolder(hotelFolder, hotelName).isEmpty()) {
        if (!QDir().mkpath(hotelFolder))
            return failed(QStringLiteral("could not make \"%1\"").arg(hotelFolder));
        if (auto failure = velk::writeFileWhole(QDir(hotelFolder).filePath(hotelName), hotels))
            return failed(*failure);
        outcome.notes.append(QStringLiteral("wrote %1").arg(hotelFolder));
    }

    if (auto failure = writeSettings(QDir(profile).filePath(QStringLiteral("config/Velk.plist")),
                                     package.packageId, newPackage, ftpServer, outcome.notes))
        return failed(*failure);

    if (auto failure = writeFtpRoot(profile, package, year, month))
        return failed(*failure);
    return outcome;
}

} // namespace DemoProfile
