#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "disk/diskevents.h"

namespace velktest {

// The disk events a test plays, each given as a function (or, for the
// renames, as a flag), in force while this lives; what it does not play goes
// on as before it.
class PlayedDiskEvents final : public velk::DiskEvents
{
public:
    PlayedDiskEvents() { m_scope.emplace(*this); }
    ~PlayedDiskEvents() override { m_scope.reset(); }

    // What is played, set before the work that meets it begins.
    // Renames act as on a disk that cannot rename without the risk of
    // replacing.
    bool noReplaceRefused = false;
    std::function<void(const QString &path)> onReserved;
    std::function<void()> onJoinedOne;
    std::function<void(const QString &folder)> onSweepHeld;
    std::function<void(const QString &folder)> onStagingMade;
    std::function<void()> onBeforeTrashMove;
    std::function<int(int fd)> onLockRefused;

    bool refusesNoReplace() override
    {
        return noReplaceRefused || velk::DiskEvents::refusesNoReplace();
    }
    void reserved(const QString &path) override
    {
        if (onReserved)
            onReserved(path);
        else
            velk::DiskEvents::reserved(path);
    }
    void joinedOne() override
    {
        if (onJoinedOne)
            onJoinedOne();
        else
            velk::DiskEvents::joinedOne();
    }
    void sweepHeld(const QString &folder) override
    {
        if (onSweepHeld)
            onSweepHeld(folder);
        else
            velk::DiskEvents::sweepHeld(folder);
    }
    void stagingMade(const QString &folder) override
    {
        if (onStagingMade)
            onStagingMade(folder);
        else
            velk::DiskEvents::stagingMade(folder);
    }
    void beforeTrashMove() override
    {
        if (onBeforeTrashMove)
            onBeforeTrashMove();
        else
            velk::DiskEvents::beforeTrashMove();
    }
    int lockRefused(int fd) override
    {
        return onLockRefused ? onLockRefused(fd) : velk::DiskEvents::lockRefused(fd);
    }

private:
    std::optional<Scope> m_scope;
};

} // namespace velktest
