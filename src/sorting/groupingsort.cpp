/*
 * Builds a new bid order by splitting the lines into groups, sorting within the groups and joining
 * them again. DoSort picks one of two collectors, depending on whether it is given row tags, and
 * each puts a line into exactly one group. The sort passes then run over the groups that aren't
 * locked, and the result replaces the caller's list in one last step. The sorting itself comes in
 * as a SortPass, which sortPassWith makes from a LinesSorter.
 */
#include "sorting/groupingsort.h"

#include <stdexcept>

#include "model/lines.h"
#include "settings/prefsmodule.h"
#include "sorting/linessorter.h"
#include "text/checked.h"
#include "text/textvalue.h"

namespace linelist {

namespace {

// Every line belongs to one group only, so joining the groups neither loses nor repeats a line.
// The locked groups are never sorted and keep the order in which they were collected.
struct Groups
{
    LineArray topLocked;
    LineArray blank;
    LineArray unconstrained;
    LineArray constrained;
    LineArray reserve;
    LineArray bottomLocked;
};

bool isBlank(const Lines &line)
{
    return velk::sameText(line.myLineType, u" ");
}

bool isReserve(const Lines &line)
{
    return velk::sameText(line.myLineType, u"R");
}

// The lines in the list's row order.
Groups collectFromRows(const LineArray &allLines, const QList<qint32> &rowTags,
                       const GroupingOptions &options)
{
    // Every line has to be placed once, or the bid would lose or repeat lines.
    if (rowTags.size() != allLines.size())
        throw std::invalid_argument("the list does not show every line once");
    // Equal counts plus no repeated tag prove that every line is shown. For three lines, tags 0,
    // 2, 2 pass the size check but raise at the second 2.
    QList<bool> seen(allLines.size(), false);
    Groups groups;
    bool topLockedMet = false;
    for (const qint32 tag : rowTags) {
        // This checked access has to come before seen[tag], which is indexed with the same tag and
        // relies on it being in range.
        const std::shared_ptr<Lines> &line = velk::checkedAt(allLines, tag);
        if (seen[tag])
            throw std::invalid_argument("the list shows a line twice");
        seen[tag] = true;
        const QString lock = line->lock();
        // The first matching test decides, so a lock outranks line type and constraint, and a
        // blank or reserve line pulled out by an option ignores its constraint mark.
        if (velk::sameText(lock, u"L")) {
            groups.topLocked.append(line);
            topLockedMet = true;
        } else if (velk::sameText(lock, u"B")) {
            groups.bottomLocked.append(line);
        } else if (options.blankToBottom && isBlank(*line)) {
            groups.blank.append(line);
        } else if (options.blankAfterLocked && topLockedMet && isBlank(*line)) {
            // Only blank lines below the first top-locked row are taken. One above it falls
            // through to the later tests and is sorted with the constrained or unconstrained
            // lines.
            groups.blank.append(line);
        } else if (options.reserveToBottom && isReserve(*line)) {
            groups.reserve.append(line);
        } else if (line->myConstraint) {
            groups.constrained.append(line);
        } else {
            groups.unconstrained.append(line);
        }
    }
    return groups;
}

// The lines in lines-file order, as on a first fill.
Groups collectFromLines(const LineArray &allLines, const GroupingOptions &options)
{
    Groups groups;
    for (const std::shared_ptr<Lines> &line : allLines) {
        // The constraint comes first here, unlike in collectFromRows: a constrained line goes to
        // that group even if it is blank, reserve or "B". An "L" mark is not looked at, so
        // topLocked stays empty.
        if (line->myConstraint)
            groups.constrained.append(line);
        else if (options.blankToBottom && isBlank(*line))
            groups.blank.append(line);
        else if (options.reserveToBottom && isReserve(*line))
            groups.reserve.append(line);
        else if (velk::sameText(line->lock(), u"B"))
            groups.bottomLocked.append(line);
        else
            groups.unconstrained.append(line);
    }
    return groups;
}

} // namespace

SortPass sortPassWith(LinesSorter &sorter)
{
    // The sorter is captured by reference and must outlive the returned pass. Its key stays set to
    // the last one used.
    return [&sorter](const QString &key, LineArray &group) {
        sorter.setSortKey(key);
        sorter.StableSort(group);
    };
}

GroupingOptions GroupingOptions::fromSettings()
{
    // The values fill the struct by position, so their order must follow the order of its fields.
    return {prefsModule::myBlankLineCheckbox, prefsModule::myBlankLockedLineCheckbox,
            prefsModule::myReserveCheckBox};
}

void DoSort(LineArray &allLines, const QList<qint32> &rowTags, const GroupingOptions &options,
            const QStringList &sortKeys, const SortPass &sortPass)
{
    Groups groups = rowTags.isEmpty() ? collectFromLines(allLines, options)
                                      : collectFromRows(allLines, rowTags, options);

    const QString byLine = QStringLiteral("Line");
    // This first pass settles ties. With keys Pay and Points, the passes run Line, Points, Pay:
    // lines with equal pay stay in Points order, and those equal in both stay in Line order.
    sortPass(byLine, groups.unconstrained);
    sortPass(byLine, groups.constrained);
    sortPass(byLine, groups.blank);
    sortPass(byLine, groups.reserve);
    // Stable passes from the least significant key up: the first key decides.
    for (auto key = sortKeys.crbegin(); key != sortKeys.crend(); ++key) {
        sortPass(*key, groups.unconstrained);
        sortPass(*key, groups.constrained);
        sortPass(*key, groups.reserve);
    }

    // With both blank-line options on, "to bottom" took every blank line and
    // places them there, once.
    const bool blankAfterLocked =
        options.blankAfterLocked && !options.blankToBottom && !groups.topLocked.isEmpty();
    LineArray order;
    order.reserve(allLines.size());
    order += groups.topLocked;
    // The blank group is added here or further down, never in both places. If no line is
    // top-locked it is not added here, and nothing is lost: without the "to bottom" option, blank
    // lines are collected only after a top-locked one.
    if (blankAfterLocked)
        order += groups.blank;
    order += groups.unconstrained;
    order += groups.constrained;
    if (options.blankToBottom)
        order += groups.blank;
    order += groups.reserve;
    order += groups.bottomLocked;
    // Nothing before this writes to allLines, so an exception from a collector or a sort pass
    // leaves the caller's order intact.
    allLines = std::move(order);
}

} // namespace linelist
