#pragma once

#include <functional>

// The moments the thread that takes requests to end must hear of at once,
// before the window's thread goes idle again: each save of the pilot's work
// (his bid order, the overlap data, his settings) is about to touch the
// disk, which may hold it. What is unsaved is told then, so that an edit
// and its save made in one pass are waited for.
namespace pilotsWork {

// Called by each save of the pilot's work before it touches the disk.
void aboutToSave();

// Puts `watch` in place of what aboutToSave runs; empty: nothing.
void setSaveWatch(std::function<void()> watch);

} // namespace pilotsWork
