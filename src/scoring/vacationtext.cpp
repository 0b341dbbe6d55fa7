/*
 * Reads typed vacation dates and explains why a fully typed one is refused. Text of nothing but
 * spaces and slashes counts as empty, so a date field with only its separators gives no date.
 * whyNoDate asks vacationDate first and stays silent for an accepted date or an incomplete form.
 */
#include "scoring/vacationtext.h"

#include <QRegularExpression>

#include "model/packagenames.h"
#include "text/textvalue.h"

namespace scoring {

namespace {

constexpr int kFirstYear = 1904;

} // namespace

QString vacationText(const QString &typed)
{
    for (const QChar c : typed) {
        if (!c.isSpace() && c != QLatin1Char('/'))
            return typed;
    }
    return QString();
}

std::optional<velk::Date> vacationDate(const QString &text)
{
    const QString typed = vacationText(text);
    if (typed.isEmpty())
        return std::nullopt;
    const std::optional<velk::Date> date = velk::Date::parse(typed);
    if (!date || date->year() < kFirstYear)
        return std::nullopt;
    return date;
}

QString whyNoDate(const QString &text)
{
    static const QRegularExpression wholeForm(QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d\\d\\d\\d)$"));
    const QRegularExpressionMatch parts = wholeForm.match(text.trimmed());
    if (!parts.hasMatch() || vacationDate(text))
        return QString();
    const qint32 month = velk::valInt(parts.capturedView(1));
    const qint32 day = velk::valInt(parts.capturedView(2));
    const qint32 year = velk::valInt(parts.capturedView(3));
    // The order decides which reason is given: 13/45/1800 is told about the month, 02/30/1800
    // about the year. The month check also keeps the number passed to monthName within 1 to 12.
    if (month < 1 || month > 12)
        return QStringLiteral("There is no month %1.").arg(month);
    if (year < kFirstYear)
        return QStringLiteral("The year must be %1 or later.").arg(kFirstYear);
    return QStringLiteral("%1 %2 has no day %3.")
        .arg(PackageNames::monthName(month))
        .arg(year)
        .arg(day);
}

} // namespace scoring
