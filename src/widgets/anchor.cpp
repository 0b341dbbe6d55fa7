/*
 * Repositions a control as its parent is resized, so that it keeps its distances to the chosen
 * edges. lockToEdges() creates a helper that measures the control once against the design size and
 * then filters the parent's events. Each resize is worked out from those first measurements, so
 * errors don't add up.
 */
#include "anchor.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace velk {

namespace {

// Lives as a child of the control and watches the control's parent.
class EdgeLock final : public QObject
{
public:
    EdgeLock(QWidget *control, Qt::Edges edges, QSize design)
        : QObject(control), m_control(control), m_edges(edges)
    {
        const QRect g = control->geometry();
        m_left = g.left();
        m_top = g.top();
        // Margins use left plus width because QRect::right() is one pixel less. With design width
        // 282, left 184 and width 80, the right margin is 18; in a parent 382 wide, a right lock
        // gives x 284, and left and right together give width 180.
        m_right = design.width() - g.left() - g.width();
        m_bottom = design.height() - g.top() - g.height();
        m_size = g.size();
        control->parentWidget()->installEventFilter(this);
        // The parent may already differ from its design size, so the control is placed at once.
        apply(control->parentWidget()->size());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter stays on the original parent; after a reparenting its resizes no longer
        // concern the control.
        if (event->type() == QEvent::Resize && m_control && watched == m_control->parentWidget())
            apply(m_control->parentWidget()->size());
        return false;
    }

private:
    void apply(QSize parent)
    {
        int x = m_left;
        int w = m_size.width();
        if (m_edges.testFlag(Qt::RightEdge)) {
            if (m_edges.testFlag(Qt::LeftEdge))
                w = parent.width() - m_left - m_right;
            else
                x = parent.width() - m_right - w;
        }
        int y = m_top;
        int h = m_size.height();
        if (m_edges.testFlag(Qt::BottomEdge)) {
            if (m_edges.testFlag(Qt::TopEdge))
                h = parent.height() - m_top - m_bottom;
            else
                y = parent.height() - m_bottom - h;
        }
        m_control->setGeometry(x, y, qMax(0, w), qMax(0, h));
    }

    QPointer<QWidget> m_control;
    Qt::Edges m_edges;
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    QSize m_size;
};

} // namespace

void lockToEdges(QWidget *control, Qt::Edges edges, QSize designParentSize)
{
    if (control && control->parentWidget())
        new EdgeLock(control, edges, designParentSize);
}

} // namespace velk
