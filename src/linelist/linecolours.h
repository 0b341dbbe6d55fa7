#pragma once

#include <QColor>
#include <QStringView>

#include "sorting/groupingsort.h"

class QLabel;

// The colours of a line in the list and in the selected line's label.
namespace linelist {

// A bottom-locked (trashed) line.
inline const QColor kBottomLockedColour{139, 69, 19};
// A constrained line.
inline const QColor kConstrainedColour{190, 0, 0};

// The text colour of a line with these lock and constraint marks; invalid
// for a line shown in the ordinary colour. Brown wins over red.
QColor lineColour(QStringView lock, QStringView constraint);

// Colours the "Line" label and the line number label by the marks of the
// line whose number the label shows (black for a plain line); an empty line
// number, or one that names no line, changes nothing.
void setLineNumberColors(QLabel &staticTextLine, QLabel &lineNumber, const LineArray &allLines);

} // namespace linelist
