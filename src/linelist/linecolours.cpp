#include "linelist/linecolours.h"

#include <QLabel>

#include "framework/textvalue.h"
#include "model/lines.h"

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
    // The label names a line by number; AllLines is in lines-file order here.
    const qint32 index = velk::valInt(lineNumber.text()) - 1;
    if (index < 0 || index >= allLines.size())
        return;
    const Lines &line = *allLines[index];
    QColor colour = lineColour(line.lock(), line.myConstraintString);
    if (!colour.isValid())
        colour = Qt::black;
    setTextColour(staticTextLine, colour);
    setTextColour(lineNumber, colour);
}

} // namespace linelist
