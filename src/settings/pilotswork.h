#pragma once

#include <functional>

// The moments the thread that takes requests to end must hear of at once,
// before the window's thread goes idle again: each save of the pilot's work
// (his bid order, the overlap data, his settings) is about to touch the
// disk, which may hold it, and the settings' save has put them on disk.
// What is unsaved is told then, so that an edit and its save made in one
// pass are waited for, and a later save held by another disk does not
// count the settings as unsaved.
namespace pilotsWork {

// What of the pilot's work is unsaved.
struct Unsaved
{
    // The open month's bid order, and with it the overlap data written
    // beside it.
    bool month = false;
    // His own settings.
    bool settings = false;

    bool any() const { return month || settings; }
    bool operator==(const Unsaved &) const = default;
    // Unsure what: all of it.
    static constexpr Unsaved all() { return {true, true}; }
};

// Called by each save of the pilot's work before it touches the disk.
void aboutToSave();

// Called by the save of his settings once its write has returned.
void saved();

// Puts `watch` in place of what aboutToSave and saved run; empty: nothing.
void setSaveWatch(std::function<void()> watch);

} // namespace pilotsWork
