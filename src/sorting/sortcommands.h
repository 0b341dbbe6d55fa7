#pragma once

#include <functional>

namespace velk {
class plistDict;
}

// The "Sort" menu's reset commands, as the main window's handlers run them:
// each asks the pilot first and does nothing when he cancels. clearPoints
// clears the points settings and the lines' points; refill re-sorts and
// refills the line list.
namespace resets {

// "Clear Sort Prefs": clears the sort settings, then refills the list once.
// Answers whether the pilot confirmed.
bool SortClearSortPrefs(velk::plistDict &root, const std::function<void()> &refill);
// "Clear Constraints": clears the constraint settings, then refills the list.
bool sortClearConstraints(velk::plistDict &root, const std::function<void()> &refill);
// "Reset All": runs resetAll.
bool SortResetAll(velk::plistDict &root, const std::function<void()> &clearPoints,
                  const std::function<void()> &refill);

// Clears the sort settings, the constraints and the points, in this order,
// then refills the list once. A failure in one step leaves the later ones
// undone and travels on to the caller.
void resetAll(velk::plistDict &root, const std::function<void()> &clearPoints,
              const std::function<void()> &refill);

} // namespace resets
