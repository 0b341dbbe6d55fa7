#pragma once

#include <functional>

#include <QDateTime>

namespace velk {

// The time of day, reached through one place so that tests can set it.
class Clock
{
public:
    using Source = std::function<QDateTime()>;

    static const Clock &current();
    // Replaces the time source (tests); an empty source restores the system clock.
    static void setSource(Source source);

    QDateTime now() const;

private:
    Source m_source;
};

} // namespace velk
