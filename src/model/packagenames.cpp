/*
 * Takes a package id apart by character position and does the month and year arithmetic for it.
 * Positions given to velk::mid count from 1, while QString::at counts from 0, so "CDATL3" yields
 * the seat C, the domicile ATL and month 3. mainWindowName combines these pieces and also sets the
 * shared VelkGlobals::domicile, so calling it is more than a formatting step.
 */
#include "model/packagenames.h"

#include <QDate>

#include "settings/velkglobals.h"
#include "text/textvalue.h"
#include "widgets/messages.h"

namespace PackageNames {

qint32 monthFromFolder(const QString &packageId)
{
    // The sixth character is read by index below, which needs at least six characters.
    if (packageId.size() < 6)
        return 0;
    const QChar c = packageId.at(5).toUpper();
    if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c == QLatin1Char('A'))
        return 10;
    if (c == QLatin1Char('B'))
        return 11;
    if (c == QLatin1Char('C'))
        return 12;
    return 0;
}

QString domicileOf(const QString &packageId)
{
    return velk::mid(packageId, 3, 3);
}

QString mainWindowName(const QString &packageId, qint32 bidYear)
{
    // For a letter other than C or F the seat word stays empty, and the title then has two blanks
    // in a row.
    const QString seatChar = velk::mid(packageId, 1, 1);
    QString seat;
    if (velk::sameText(seatChar, u"C"))
        seat = QStringLiteral("Captain");
    else if (velk::sameText(seatChar, u"F"))
        seat = QStringLiteral("First Officer");

    const QString domicile = domicileOf(packageId);
    VelkGlobals::domicile = domicile;

    return domicile + QLatin1Char(' ') + seat + QLatin1Char(' ') +
           monthName(monthFromFolder(packageId)) + QLatin1Char(' ') + QString::number(bidYear);
}

qint32 daysInMonth(qint32 year, qint32 month)
{
    if (month < 1 || month > 12)
        return 0;
    const QDate first(year, month, 1);
    // A month in range is not enough: QDate has no year 0, for instance, and the answer is then 0.
    return first.isValid() ? first.daysInMonth() : 0;
}

qint32 bidYearFor(qint32 folderMonthNumber, const QDate &today)
{
    if (folderMonthNumber < 1 || folderMonthNumber > 12)
        return today.year();
    // Months from today's month to the package's, brought into -6 .. +5.
    int ahead = (folderMonthNumber - today.month() + 12) % 12;
    // January seen from December is 1 ahead and stays; December seen from January is 11 ahead and
    // becomes -1. July seen from January is 6 ahead and becomes -6, which is last year's.
    if (ahead > 5)
        ahead -= 12;
    const int monthIndex = today.month() - 1 + ahead; // -6 .. 16
    // Integer division rounds toward zero, so -1 / 12 would give 0; a negative index therefore
    // needs its own case. Index 12, January seen from December, gives 1.
    return today.year() + (monthIndex < 0 ? -1 : monthIndex / 12);
}

QString monthName(qint32 month)
{
    static const char *const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(names[month - 1]);
}

std::optional<velk::Date> dateFromString(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    std::optional<velk::Date> date = velk::Date::parse(text);
    if (!date)
        velk::Messages::msgBox(QStringLiteral("Invalid Date format!"));
    return date;
}

} // namespace PackageNames
