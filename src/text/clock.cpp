/*
 * Keeps one process-wide time source that now() asks, falling back to the system clock while it is
 * empty.
 */
#include "clock.h"

namespace velk {

namespace {
Clock &instance()
{
    static Clock clock;
    return clock;
}
} // namespace

const Clock &Clock::current()
{
    return instance();
}

void Clock::setSource(Source source)
{
    instance().m_source = std::move(source);
}

QDateTime Clock::now() const
{
    return m_source ? m_source() : QDateTime::currentDateTime();
}

} // namespace velk
