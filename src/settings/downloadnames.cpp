/*
 * Cuts a package id into characters by position and rebuilds them into file names, a packet id and
 * a folder name. The builders return strings and keep no state; the two setters call them and
 * overwrite the shared VelkGlobals and prefsModule values. Nothing here checks the id's form.
 */
#include "downloadnames.h"

#include "model/packagenames.h"
#include "prefsmodule.h"
#include "text/textvalue.h"
#include "velkglobals.h"

namespace DownloadNames {

namespace {

bool monthlyRound(const QString &packageId)
{
    // Positions count from 1, so this is the second character; anything but "D", even a missing
    // character, counts as the second round.
    return velk::sameText(velk::mid(packageId, 2, 1), u"D");
}

} // namespace

QString seatCode(const QString &packageId)
{
    const QString seat = velk::mid(packageId, 1, 1);
    if (velk::sameText(seat, u"C"))
        return QStringLiteral("CP");
    if (velk::sameText(seat, u"F"))
        return QStringLiteral("FO");
    return {};
}

QString textPacketZip(const QString &packageId)
{
    return PackageNames::domicileOf(packageId) + seatCode(packageId) +
           (monthlyRound(packageId) ? QStringLiteral("A") : QStringLiteral("B")) +
           QStringLiteral(".ZIP");
}

QString bidAwards(const QString &packageId)
{
    return PackageNames::domicileOf(packageId) + seatCode(packageId) +
           (monthlyRound(packageId) ? QStringLiteral("M") : QStringLiteral("W")) +
           QStringLiteral(".TXT");
}

QString submitBidPacketID(const QString &packageId, const QString &bidYear)
{
    const qint32 month = PackageNames::monthFromFolder(packageId);
    // The year goes in unpadded, so the caller must pass all four digits; only the month is
    // padded, 1 becoming "01".
    return PackageNames::domicileOf(packageId) + bidYear + velk::format(month, u"00") +
           (monthlyRound(packageId) ? QStringLiteral("4") : QStringLiteral("5"));
}

QString datFolderName(const QString &packageId, const QString &bidYear)
{
    return PackageNames::monthName(PackageNames::monthFromFolder(packageId)).left(3) +
           bidYear.right(2) + QStringLiteral("DrevDatFiles");
}

void setDownloadNames(const QString &packageId)
{
    VelkGlobals::newBidFolderName = packageId;
    VelkGlobals::newBidDataFile = packageId;
    VelkGlobals::textPacketZip = textPacketZip(packageId);
    VelkGlobals::bidAwards = bidAwards(packageId);
    // Only the dot goes: CDDAL1.737 gives CDDAL1737.ZIP.
    VelkGlobals::newBidZip = QString(packageId).remove(u'.') + QStringLiteral(".ZIP");
    // Needs textPacketZip set above; dropping the four characters of ".ZIP" turns DALCPA.ZIP into
    // DALCPA.
    VelkGlobals::textPacket = VelkGlobals::textPacketZip.chopped(4);
}

void setSubmitBidValues(const QString &packageId, const QString &bidYear)
{
    VelkGlobals::submitBidBase = PackageNames::domicileOf(packageId);
    VelkGlobals::submitBidSeat = seatCode(packageId);
    // An unknown seat clears the position, so that none is left over from the package opened
    // before.
    if (VelkGlobals::submitBidSeat == u"CP")
        prefsModule::myPosition = QStringLiteral("CAPT");
    else if (VelkGlobals::submitBidSeat == u"FO")
        prefsModule::myPosition = QStringLiteral("FO");
    else
        prefsModule::myPosition.clear();
    VelkGlobals::submitBidBidround =
        monthlyRound(packageId) ? QStringLiteral("Round 1") : QStringLiteral("Round 2");
    VelkGlobals::submitBidPacketID = submitBidPacketID(packageId, bidYear);
}

} // namespace DownloadNames
