#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

class Lines;
class LinesSorter;

// The line list's grouping sort: the bid order that its first fill and every
// re-sort give the month's lines. It is pure logic over the lines, so that
// the tools print the order the pilot sees without a window.
namespace linelist {

using LineArray = QList<std::shared_ptr<Lines>>;

// The three sort options that pull lines out as groups.
struct GroupingOptions
{
    bool blankToBottom = false;    // "Force Blank Lines to Bottom"
    bool blankAfterLocked = false; // "Insert Blank Lines After Locked Lines"
    bool reserveToBottom = false;  // "Force Reserve Lines to Bottom"

    // The options as the settings hold them.
    static GroupingOptions fromSettings();
};

// Sorts one group in place, stably, by one sort key.
using SortPass = std::function<void(const QString &key, LineArray &group)>;

// The pass of the program: sorter's key set to the key, then its StableSort.
SortPass sortPassWith(LinesSorter &sorter);

// Puts the month's lines into the new bid order. rowTags is the list's bid
// order as indices of allLines (lines-file order); when it is empty the lines
// are grouped from allLines itself. Top-locked lines come first and
// bottom-locked lines last, each in their order; the blank, unconstrained,
// constrained and reserve groups are sorted by "Line" and then by each sort
// key from the last to the first (the blank group by "Line" only).
//
// allLines is written only at the end: a failure (a row tag that names no
// line, rows that do not show every line once, a failing sort) raises and
// leaves it as it was.
void DoSort(LineArray &allLines, const QList<qint32> &rowTags, const GroupingOptions &options,
            const QStringList &sortKeys, const SortPass &sortPass);

} // namespace linelist
