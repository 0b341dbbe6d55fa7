#include "linelist/linecolours.h"

#include <algorithm>

#include <QLabel>

#include "model/lines.h"
#include "text/textvalue.h"

namespace linelist {

namespace {

void setTextColour(QLabel &label, const QColor &colour)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

} // namespace

QColor lineColour(QStringView lock, QStringView constraint)
{
    if (velk::sameText(lock, u"B"))
        return kBottomLockedColour;
    if (velk::sameText(constraint, u"C"))
        return kConstrainedColour;
    return {};
}

void setLineNumberColors(QLabel &staticTextLine, QLabel &lineNumber, const LineArray &allLines)
{
    if (lineNumber.text().isEmpty())
        return;
    // The label names a line by its number; numbers may have gaps, so the
    // line is looked up by number, not by place.
    const qint32 number = velk::valInt(lineNumber.text());
    const auto found = std::find_if(allLines.cbegin(), allLines.cend(), [number](const auto &line) {
        return line && line->myLineNumber == number;
    });
    if (found == allLines.cend())
        return;
    const Lines &line = **found;
    QColor colour = lineColour(line.lock(), line.myConstraintString);
    if (!colour.isValid())
        colour = Qt::black;
    setTextColour(staticTextLine, colour);
    setTextColour(lineNumber, colour);
}

} // namespace linelist
