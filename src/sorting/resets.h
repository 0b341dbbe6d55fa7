#pragma once

#include <QStringList>

namespace velk {
class plistDict;
}

// Putting the pilot's ranking settings back to their cleared state. Each
// reset changes both copies of a setting: the settings globals the running
// program reads and the settings tree (the root of the settings document)
// from which the next start loads them. Neither saves the settings file nor
// re-sorts the line list: the caller does that.
namespace resets {

// The 25 sort keys offered when none is chosen, in their order.
const QStringList &defaultSortKeys();

// No sort key chosen, every key available, reserve and blank lines no
// longer forced to the bottom. "Insert Blank Lines After Locked Lines" stays.
void clearSortPrefs(velk::plistDict &root);

// Every constraint setting to its cleared value: empty texts, false switches
// with their off captions, no selected dates or cities, no start day and no
// trip-length limits. The last used overlap dates stay in memory.
void clearConstraints(velk::plistDict &root);

} // namespace resets
