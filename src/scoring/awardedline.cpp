/*
 * Checks that exactly one row of a list is selected and flips the mark of the line with that row's
 * tag.
 */
#include "scoring/awardedline.h"

#include "model/lines.h"
#include "widgets/messages.h"

namespace scoring {

qint32 markAwardedLine(const QList<ListRow> &rows, const QList<std::shared_ptr<Lines>> &allLines)
{
    qint32 markedLineCellTag = -1;
    if (rows.isEmpty()) {
        velk::Messages::msgBox(QStringLiteral("There are no lines to Mark."));
        return markedLineCellTag;
    }
    qsizetype selected = 0;
    // Runs through all rows to tell one selection from several, so the last selected tag is kept.
    for (const ListRow &row : rows) {
        if (row.selected) {
            ++selected;
            markedLineCellTag = row.cellTag;
        }
    }
    if (selected == 0) {
        velk::Messages::msgBox(QStringLiteral("You must select a line to Mark ."));
        return markedLineCellTag;
    }
    if (selected > 1) {
        velk::Messages::msgBox(QStringLiteral("You may only select one line to Mark."));
        return markedLineCellTag;
    }
    // Goes on after a match, so lines sharing the tag would all flip.
    for (const auto &line : allLines) {
        if (line->myCellTag == markedLineCellTag)
            line->myMarkedLine = !line->myMarkedLine;
    }
    return markedLineCellTag;
}

} // namespace scoring
