#include "scoring/vacationtext.h"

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

} // namespace scoring
