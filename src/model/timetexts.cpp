#include "model/timetexts.h"

#include "framework/textvalue.h"

namespace {
constexpr qint64 kMinutesPerDay = 1440;
}

QString clockText(qint64 minutes)
{
    const qint64 ofDay = ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    return velk::format(static_cast<double>(ofDay / 60), u"0#") +
           velk::format(static_cast<double>(ofDay % 60), u"00");
}

QString durationText(qint64 minutes)
{
    if (minutes < 0)
        return QStringLiteral("-") + durationText(-minutes);
    return velk::format(static_cast<double>(minutes / 60), u"#") +
           velk::format(static_cast<double>(minutes % 60), u"00");
}
