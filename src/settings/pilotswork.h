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

// Called by each save of the pilot's work before it touches the disk.
void aboutToSave();

// Called by the save of his settings once its write has returned.
void saved();

// Puts `watch` in place of what aboutToSave and saved run; empty: nothing.
void setSaveWatch(std::function<void()> watch);

} // namespace pilotsWork
