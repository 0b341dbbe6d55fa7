#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

namespace printexport {

// Names a control after itself, puts it at its design place and sets its
// font's point size; answers the control.
template <typename W> W *placeControl(W *widget, const QString &name, const QRect &where, int size)
{
    widget->setObjectName(name);
    widget->setGeometry(where);
    QFont font = widget->font();
    font.setPointSize(size);
    widget->setFont(font);
    return widget;
}

} // namespace printexport
