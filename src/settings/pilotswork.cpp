/*
 * Routes both save notifications to one replaceable callback, kept in a function-local static that
 * exists from first use; while it is empty, either call does nothing.
 */
#include "settings/pilotswork.h"

#include <utility>

namespace pilotsWork {

namespace {

std::function<void()> &saveWatch()
{
    static std::function<void()> watch;
    return watch;
}

} // namespace

void aboutToSave()
{
    if (const std::function<void()> &watch = saveWatch())
        watch();
}

void saved()
{
    aboutToSave();
}

void setSaveWatch(std::function<void()> watch)
{
    saveWatch() = std::move(watch);
}

} // namespace pilotsWork
