#pragma once

#include <QStringList>

class QAbstractItemView;
class QWidget;

namespace velktest {

// Every label and button of a window whose text does not fit its room in
// this platform's font, and every two whose texts are drawn over each
// other; empty when every caption fits and stands apart.
QStringList textFaults(QWidget *window);

// Every cell of a list, table or tree, in every row whether scrolled into
// view or not, and every heading of its shown columns whose text does not
// fit its room in this platform's font (it would be drawn cut off, ending
// in "..."); empty when all fit.
QStringList cellFaults(const QAbstractItemView *view);

} // namespace velktest
