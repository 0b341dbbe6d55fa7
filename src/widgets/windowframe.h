#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace velk {

// What the window manager's frame (title bar, borders) adds around a
// window's contents, as the window system in place gives it.
QMargins frameMargins(const QWidget &window);

// Bounds of a window's contents such that the whole frame, title bar and
// close button included, lies inside the available area of the screen the
// window mostly lies on (the primary screen when none): moved, and shrunk
// only where the frame cannot fit otherwise, within the window's smallest
// and largest size. A rectangle without a size takes the window's size.
QRect keptOnScreen(QRect content, const QWidget &window);
// Moves a window, never resizing it, so that its title bar and close button
// are on the screen.
void keepFrameOnScreen(QWidget &window);

} // namespace velk
