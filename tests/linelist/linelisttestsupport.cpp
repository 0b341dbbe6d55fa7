/*
 * Plays a pilot's mouse on a list box and makes the lines that fill it. A gesture turns row
 * numbers into viewport pixels through rowCentre and rowRect, then sends a press, any moves and a
 * release. Events are delivered synchronously, so the list's handlers have run when a gesture
 * returns. The list must be laid out first, or its row rectangles mean nothing.
 */
#include "linelisttestsupport.h"

#include <cstdlib>

#include <QApplication>
#include <QMouseEvent>

#include "linelist/brixlistbox.h"
#include "model/lines.h"
#include "sorting/linessorter.h"

namespace velktest {

namespace {

// A press carries its button in both button and held, a move has only held, and a release has only
// button.
void send(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::MouseButtons held, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void ListDriver::press(QWidget *widget, QPoint at)
{
    send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

void ListDriver::click(int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QWidget *viewport = m_list.viewport();
    const QPoint at = rowCentre(row);
    send(viewport, QEvent::MouseButtonPress, at, button, button, modifiers);
    send(viewport, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
}

// With six rows, drag(1, 5) drops just above row 5, and the line lands in row 4 because its old
// row closes up.
void ListDriver::drag(int pressRow, int dropBefore)
{
    QWidget *viewport = m_list.viewport();
    const QPoint start = rowCentre(pressRow);
    int y = 0;
    // One pixel inside the row's top edge, so the pointer is nearest the gap before it.
    if (dropBefore < m_list.ListCount())
        y = m_list.rowRect(dropBefore).top() + 1;
    else
        y = m_list.rowRect(m_list.ListCount() - 1).bottom() - 1;
    // Far enough sideways to pass the drag distance while still on the pressed row: with a
    // distance of 10, x is 10 + 10 + 20 = 40.
    const int x = start.x() + QApplication::startDragDistance() + 20;
    send(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(viewport, QEvent::MouseMove, start + QPoint(1, 0), Qt::NoButton, Qt::LeftButton,
         Qt::NoModifier);
    send(viewport, QEvent::MouseMove, QPoint(x, start.y()), Qt::NoButton, Qt::LeftButton,
         Qt::NoModifier);
    send(viewport, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    send(viewport, QEvent::MouseButtonRelease, QPoint(x, y), Qt::LeftButton, Qt::NoButton,
         Qt::NoModifier);
}

void ListDriver::handDrag(int pressRow, int dropBefore)
{
    QWidget *viewport = m_list.viewport();
    const QPoint start = rowCentre(pressRow);
    const int end = dropBefore < m_list.ListCount()
                        ? m_list.rowRect(dropBefore).top() + 1
                        : m_list.rowRect(m_list.ListCount() - 1).bottom() - 1;
    send(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    const int step = end > start.y() ? 3 : -3;
    QPoint at = start;
    while (at.y() != end) {
        // The last step is shortened to land on end exactly; otherwise y could step over it and
        // the loop would not stop. From 50 to 58 it goes 53, 56, 58.
        at.setY(std::abs(end - at.y()) < 3 ? end : at.y() + step);
        send(viewport, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    }
    send(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

QPoint ListDriver::rowCentre(int row) const
{
    return QPoint(10, m_list.rowRect(row).center().y());
}

std::shared_ptr<Lines> makeLine(int number, QChar type)
{
    // The number is right-aligned in six characters with the type as the seventh; padding to 70
    // keeps the closing field at a fixed place, for 80 characters in all.
    QString record = QStringLiteral("%1").arg(number, 6) + type;
    record = record.leftJustified(70, QLatin1Char(' ')) + QStringLiteral(" 080300745");
    return std::make_shared<Lines>(record);
}

void sortByKey(const QString &key, QList<std::shared_ptr<Lines>> &group)
{
    LinesSorter sorter;
    sorter.setSortKey(key);
    // Equal keys keep their order, so sorting by several keys takes one call each, the least
    // important first.
    sorter.StableSort(group);
}

} // namespace velktest
