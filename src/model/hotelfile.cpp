/*
 * Parses a month's hotel file into three dictionaries and works out where that file lies on disk.
 * The package id at the end of a folder path gives the file name, which is looked up in the
 * hotel-data folder; the resulting path can go straight to readHotelDrev, which passes the decoded
 * text to read. Failed steps give an empty path, and that ends as nullopt.
 */
#include "model/hotelfile.h"

#include <QFileInfo>

#include "disk/files.h"
#include "model/packagenames.h"
#include "settings/velkglobals.h"
#include "text/records.h"
#include "text/textvalue.h"

namespace HotelFile {

namespace {

// The line numbers that frame the sections.
constexpr qint64 kLastHeaderLine = 6;
constexpr qint64 kFirstListLine = 8;

void store(velk::CaseInsensitiveDict<QString> &dict, QStringView line)
{
    const qsizetype first = line.indexOf(u'=');
    if (first < 0) {
        dict.setValue(line.toString(), QString());
        return;
    }
    const QStringView rest = line.sliced(first + 1);
    // A second "=" ends the value: "12=Inn=x" stores "Inn" under "12".
    const qsizetype second = rest.indexOf(u'=');
    dict.setValue(line.first(first).toString(),
                  (second < 0 ? rest : rest.first(second)).toString());
}

} // namespace

Dictionaries read(QStringView text)
{
    Dictionaries out;
    qint64 lineNumber = 0;
    qint64 n = 0;
    velk::forEachRecord(text, [&](QStringView line) {
        ++lineNumber;
        if (lineNumber >= 2 && lineNumber <= kLastHeaderLine)
            store(out.hotelHeader, line);
        // "num" places the sections of every later line, wherever it stands
        // in the header.
        if (out.hotelHeader.hasKey(QStringLiteral("num")))
            n = velk::valInt(out.hotelHeader.value(QStringLiteral("num")));
        if (lineNumber >= kFirstListLine && lineNumber <= n + 9)
            store(out.hotelList, line);
        if (lineNumber > n + 10)
            store(out.hotelData, line);
    });
    return out;
}

QString monthNameAbbr(const QString &packageId)
{
    return PackageNames::monthName(PackageNames::monthFromFolder(packageId)).left(3);
}

QString monthFromFolderStr(const QString &packageId)
{
    const qint32 month = PackageNames::monthFromFolder(packageId);
    // Month 0 means no valid month character; without this test it would format as "00".
    return month == 0 ? QString() : velk::format(month, u"00");
}

QString fileName(const QString &packageId)
{
    if (!velk::isPackageId(packageId))
        return {};
    return QStringLiteral("P") + PackageNames::domicileOf(packageId) +
           monthFromFolderStr(packageId) + QStringLiteral(".dat");
}

QString getHotelFile(const QString &packageFolder)
{
    // A trailing slash would leave QFileInfo no file name, hiding the package id.
    const QString name = fileName(QFileInfo(packageFolder).fileName());
    if (name.isEmpty() || VelkGlobals::datFolderName.isEmpty())
        return {};
    const QString hotelFolder = velk::findInFolder(velk::dataRoot(), VelkGlobals::datFolderName);
    if (hotelFolder.isEmpty() || !QFileInfo(hotelFolder).isDir())
        return {};
    const QString found = velk::findInFolder(hotelFolder, name);
    // The composed path may name no file; readHotelDrev then returns nullopt.
    return found.isEmpty() ? hotelFolder + u'/' + name : found;
}

std::optional<Dictionaries> readHotelDrev(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    try {
        return read(velk::readMacRomanText(path));
    } catch (const velk::FileError &) {
        // A hotel file that cannot be read is as good as none: the calendar
        // and the pairing view then show no hotels.
        return std::nullopt;
    }
}

} // namespace HotelFile
