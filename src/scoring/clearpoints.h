#pragma once

#include <functional>
#include <memory>

#include <QList>

namespace velk {
class plistDict;
}
class Lines;

// Taking the points back to nothing in one step: every points setting, every
// line's points and the points entries of the settings document. Sort keys,
// constraints and every other setting stay as they are.
namespace scoring {

// Empties every points setting of prefsModule (the pay toggle off, its
// caption "Off"). The two points dictionaries lose their entries when they
// exist and stay absent when they do not; the points calendar's dates stay.
void clearPointsSettings();

// clearPointsSettings, then every line's points to 0, then removes the twelve
// points groups from the root of the settings document (names matched
// without regard to case). Re-sorts nothing: the caller re-sorts the lists.
void clearPoints(const QList<std::shared_ptr<Lines>> &lines, velk::plistDict &root);

// The Sort menu's "Clear Points": asks first and, only when the pilot chooses
// "Clear", clears and then calls refill (re-sorting every main window's line
// list). Answers whether the pilot confirmed.
bool sortClearPoints(const QList<std::shared_ptr<Lines>> &lines, velk::plistDict &root,
                     const std::function<void()> &refill);

} // namespace scoring
