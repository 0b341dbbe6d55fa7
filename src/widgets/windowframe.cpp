/*
 * Fits window rectangles to a screen by working on the outer frame: margins are added to the
 * contents, a screen is chosen by overlap, and the frame's corner is clamped into the available
 * area. One path returns corrected bounds for the caller to apply, the other moves a live window
 * directly.
 */
#include "windowframe.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "windowsystem.h"

namespace velk {

namespace {

// Picks the screen with the largest overlap; on a tie the first one listed stays, and the result
// is null only when there is no primary screen either.
const QScreen *screenFor(const QRect &frame)
{
    const QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

// The frame's top left corner moved into the area; a frame larger than the
// area keeps its title bar at the area's top left.
QPoint frameTopLeftInside(const QRect &frame, const QRect &area)
{
    // In an area 1920 wide starting at 0, a frame 800 wide at 1500 moves to 1120; one 2000 wide
    // gives -80, which the outer qMax lifts to 0.
    return {qMax(area.left(), qMin(frame.left(), area.right() + 1 - frame.width())),
            qMax(area.top(), qMin(frame.top(), area.bottom() + 1 - frame.height()))};
}

} // namespace

QMargins frameMargins(const QWidget &window)
{
    return WindowSystem::current().frameMargins(window);
}

QRect keptOnScreen(QRect content, const QWidget &window)
{
    if (content.width() <= 0 || content.height() <= 0)
        content.setSize(window.size());
    const QSize minimum = window.minimumSize();
    const QSize maximum = window.maximumSize();
    content.setWidth(qBound(minimum.width(), content.width(), maximum.width()));
    content.setHeight(qBound(minimum.height(), content.height(), maximum.height()));

    const QMargins margins = frameMargins(window);
    const QScreen *screen = screenFor(content.marginsAdded(margins));
    if (!screen)
        return content;
    const QRect area = screen->availableGeometry();
    const QSize room = area.marginsRemoved(margins).size();
    // The minimum size wins over the room available, so the frame can still be larger than the
    // area here.
    content.setWidth(qMax(minimum.width(), qMin(content.width(), room.width())));
    content.setHeight(qMax(minimum.height(), qMin(content.height(), room.height())));
    const QRect frame = content.marginsAdded(margins);
    const QPoint topLeft = frameTopLeftInside(frame, area);
    content.moveTopLeft(topLeft + QPoint(margins.left(), margins.top()));
    return content;
}

void keepFrameOnScreen(QWidget &window)
{
    if (window.isMaximized() || window.isFullScreen())
        return;
    const QMargins margins = frameMargins(window);
    const QRect frame = window.geometry().marginsAdded(margins);
    const QScreen *screen = screenFor(frame);
    if (!screen)
        return;
    const QPoint topLeft = frameTopLeftInside(frame, screen->availableGeometry());
    // Shifting pos() by the difference avoids having to convert between frame and contents
    // coordinates.
    if (topLeft != frame.topLeft())
        window.move(window.pos() + (topLeft - frame.topLeft()));
}

} // namespace velk
