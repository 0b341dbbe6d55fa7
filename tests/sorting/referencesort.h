#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "model/lines.h"
#include "sorting/linessorter.h"

// The lines' old sorting method, kept as the reference that the program's
// sort is held to: an insertion sort over the whole group for every key,
// which moves a line in front of a predecessor only while the comparator
// answers 1 or more for (predecessor, line).
namespace velktest {

inline void insertionSortReference(LinesSorter &sorter, QList<LinesRef> &lines)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const LinesRef moving = lines[i];
        qsizetype j = i - 1;
        while (j >= 0 && sorter.Event_Compare(lines[j], moving) >= 1) {
            lines[j + 1] = lines[j];
            --j;
        }
        lines[j + 1] = moving;
    }
}

// A pass by "Line", then one pass per key from the last to the first.
inline void sortByKeysReference(LinesSorter &sorter, QList<LinesRef> &lines,
                                const QStringList &keys)
{
    sorter.setSortKey(QStringLiteral("Line"));
    insertionSortReference(sorter, lines);
    for (qsizetype i = keys.size() - 1; i >= 0; --i) {
        sorter.setSortKey(keys[i]);
        insertionSortReference(sorter, lines);
    }
}

} // namespace velktest
