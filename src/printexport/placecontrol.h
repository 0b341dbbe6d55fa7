#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

namespace printexport {

enum class FontUnit { Point, Pixel };

// Names a control after itself, puts it at its design place and sets its
// font's size in points (or pixels); answers the control.
template <typename W>
W *placeControl(W *widget, const QString &name, const QRect &where, int size,
                FontUnit unit = FontUnit::Point)
{
    widget->setObjectName(name);
    widget->setGeometry(where);
    QFont font = widget->font();
    if (unit == FontUnit::Pixel)
        font.setPixelSize(size);
    else
        font.setPointSize(size);
    widget->setFont(font);
    return widget;
}

} // namespace printexport
