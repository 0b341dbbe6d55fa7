#pragma once

#include <QSize>
#include <Qt>

class QWidget;

namespace velk {

// Keeps a control's distances to the chosen edges of its parent as the parent
// is resized, the way the fixed-position windows lock their controls. The
// distances come from the control's geometry within a parent of the given
// design size; an edge left out keeps the control's size on that axis.
void lockToEdges(QWidget *control, Qt::Edges edges, QSize designParentSize);

} // namespace velk
