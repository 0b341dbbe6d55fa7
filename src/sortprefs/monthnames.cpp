/*
 * Turns the month in a package id into readable names and into the code of the month before. The
 * free functions work only on their arguments, while the window's methods of the same names supply
 * the bid year from the settings or keep the result in the window. A month number of 0 stands for
 * an id that names no month.
 */
#include "monthnames.h"

#include "model/packagenames.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sortprefs.h"
#include "text/textvalue.h"

namespace sortprefs {

namespace {

constexpr int kDecember = 12;

QString monthCode(qint32 month)
{
    // Codes are one character long: 9 gives "9", 10 gives "A" and 12 gives "C".
    return month < 10 ? QString::number(month) : QString(QChar(u'A' + (month - 10)));
}

} // namespace

QString monthName(qint32 month)
{
    return PackageNames::monthName(month).left(3);
}

QString convertFolderName(const QString &folderName, const QString &bidYear)
{
    const QString seatCode = velk::mid(folderName, 1, 1);
    // Any other seat code leaves this empty, and the name then has two blanks in a row.
    QString seat;
    if (velk::sameText(seatCode, u"C"))
        seat = QStringLiteral("Capt");
    else if (velk::sameText(seatCode, u"F"))
        seat = QStringLiteral("FO");
    const qint32 month = PackageNames::monthFromFolder(folderName);
    // A December package with bid year "2010" is named 2009.
    const QString year =
        month == kDecember ? QString::number(qint64{velk::valInt(bidYear)} - 1) : bidYear;
    return PackageNames::domicileOf(folderName) + u' ' + seat + u' ' + monthName(month) + u' ' +
           year;
}

QString previousMonthCode(const QString &packageId)
{
    const qint32 month = PackageNames::monthFromFolder(packageId);
    if (month == 0)
        return {};
    // January wraps round to December, code "C"; November gives "A".
    return monthCode(month == 1 ? kDecember : month - 1);
}

} // namespace sortprefs

// --- The window's operations ------------------------------------------------------

QString sortPrefs::monthName(qint32 month) const
{
    return sortprefs::monthName(month);
}

QString sortPrefs::convertFolderName(const QString &folderName) const
{
    return sortprefs::convertFolderName(folderName, prefsModule::myBidYear);
}

void sortPrefs::selectPreviousMonth(const QString &packageId)
{
    // An id without a month leaves the earlier choice standing.
    if (const QString code = sortprefs::previousMonthCode(packageId); !code.isEmpty())
        previousMonth = code;
}

void sortPrefs::getOverlapData()
{
    VelkGlobals::overlapReleaseTime.clear();
    VelkGlobals::overlapData.clear();
}
