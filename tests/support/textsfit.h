#pragma once

#include <QStringList>

class QWidget;

namespace velktest {

// Every label and button of a window whose text does not fit its room in
// this platform's font, and every two whose texts are drawn over each
// other; empty when every caption fits and stands apart.
QStringList textFaults(QWidget *window);

} // namespace velktest
