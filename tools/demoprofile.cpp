#include "demoprofile.h"

#include <QDir>
#include <QMap>
#include <QSet>

#include "framework/files.h"
#include "framework/textvalue.h"
#include "model/hotelfile.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/downloadnames.h"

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

std::optional<QString> writeSettings(const QString &file, const QString &packageId)
{
    velk::plist prefs(file);
    velk::plistDict &root = prefs.root();
    root.SetString(QStringLiteral("lastBidFileOpened"), packageId);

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

    QDir().mkpath(QFileInfo(file).absolutePath());
    prefs.Save();
    if (prefs.error)
        return prefs.errorMessage;
    return std::nullopt;
}

} // namespace

QByteArray hotelFile(const PackageGen::Package &package, int year, int month)
{
    // One hotel per overnight city, numbered in the cities' order.
    QMap<QString, int> hotelOf;
    for (const PackageGen::Pairing &p : package.pairings) {
        for (const QString &city : p.overnightCities)
            hotelOf.insert(city, 0);
    }
    int index = 0;
    for (auto it = hotelOf.begin(); it != hotelOf.end(); ++it)
        it.value() = ++index;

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
    for (auto it = hotelOf.cbegin(); it != hotelOf.cend(); ++it) {
        const char *name = kHotelNames[it.value() % int(std::size(kHotelNames))];
        lines.append(QStringLiteral("%1=%2 %3 (555-%4)")
                         .arg(it.value())
                         .arg(it.key(), QString::fromLatin1(name))
                         .arg(1000 + it.value()));
    }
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

std::optional<QString> write(const PackageGen::Package &package, int year, int month,
                             const QString &profile)
{
    const QString dataRoot = QDir(profile).filePath(QStringLiteral("data/Velk"));
    if (auto failure = PackageGen::writePackage(package, dataRoot))
        return failure;
    const QString hotels = QDir(dataRoot).filePath(
        DownloadNames::datFolderName(package.packageId, QString::number(year)));
    if (!QDir().mkpath(hotels))
        return QStringLiteral("could not make \"%1\"").arg(hotels);
    if (auto failure =
            velk::writeFileWhole(QDir(hotels).filePath(HotelFile::fileName(package.packageId)),
                                 hotelFile(package, year, month)))
        return failure;
    return writeSettings(QDir(profile).filePath(QStringLiteral("config/Velk.plist")),
                         package.packageId);
}

} // namespace DemoProfile
