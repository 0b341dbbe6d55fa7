#include "diskevents.h"

#include <atomic>

namespace velk {

namespace {

// The events of the real disk: nothing happens, nothing is refused.
DiskEvents &realDisk()
{
    static DiskEvents events;
    return events;
}

// Workers ask (a staging folder removed in the background, an archive
// unpacked), while a test's thread puts its events in place.
std::atomic<DiskEvents *> &inForce()
{
    static std::atomic<DiskEvents *> events{&realDisk()};
    return events;
}

} // namespace

void DiskEvents::reserved(const QString &path)
{
    if (m_before)
        m_before->reserved(path);
}

bool DiskEvents::refusesNoReplace()
{
    return m_before && m_before->refusesNoReplace();
}

void DiskEvents::joinedOne()
{
    if (m_before)
        m_before->joinedOne();
}

void DiskEvents::sweepHeld(const QString &folder)
{
    if (m_before)
        m_before->sweepHeld(folder);
}

void DiskEvents::stagingMade(const QString &folder)
{
    if (m_before)
        m_before->stagingMade(folder);
}

void DiskEvents::stagingRemoval(const QString &folder)
{
    if (m_before)
        m_before->stagingRemoval(folder);
}

void DiskEvents::beforeTrashMove()
{
    if (m_before)
        m_before->beforeTrashMove();
}

void DiskEvents::extractionEnded()
{
    if (m_before)
        m_before->extractionEnded();
}

int DiskEvents::lockRefused(int fd)
{
    return m_before ? m_before->lockRefused(fd) : 0;
}

DiskEvents &DiskEvents::current()
{
    return *inForce().load(std::memory_order_acquire);
}

DiskEvents::Scope::Scope(DiskEvents &events) : m_events(events)
{
    m_events.m_before = &current();
    inForce().store(&m_events, std::memory_order_release);
}

DiskEvents::Scope::~Scope()
{
    inForce().store(m_events.m_before, std::memory_order_release);
}

} // namespace velk
