#include "windowlist.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

WindowList::WindowList(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
    // Windows shown before the list existed still count, in no known order.
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (isTracked(w) && w->isVisible())
            moveToFront(w);
    }
}

WindowList::~WindowList()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QList<QWidget *> WindowList::windows() const
{
    QList<QWidget *> out;
    for (const QPointer<QWidget> &w : m_windows) {
        if (w)
            out.append(w.data());
    }
    return out;
}

qsizetype WindowList::count() const
{
    return windows().size();
}

QWidget *WindowList::at(qsizetype position) const
{
    const QList<QWidget *> list = windows();
    return position >= 0 && position < list.size() ? list.at(position) : nullptr;
}

QWidget *WindowList::frontWindow() const
{
    for (const QPointer<QWidget> &w : m_windows) {
        if (w && w->isVisible())
            return w.data();
    }
    return nullptr;
}

void WindowList::bringToFront(QWidget *window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
    moveToFront(window);
}

bool WindowList::isDocumentWindow(const QWidget *window)
{
    return window && window->isWindow() && window->windowType() == Qt::Window;
}

bool WindowList::isTracked(const QWidget *widget)
{
    if (!widget || !widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

bool WindowList::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::WindowActivate) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (isTracked(widget))
            moveToFront(widget);
    }
    return false;
}

void WindowList::moveToFront(QWidget *window)
{
    purge();
    if (!m_windows.isEmpty() && m_windows.first() == window)
        return;
    const qsizetype at = m_windows.indexOf(window);
    if (at >= 0) {
        m_windows.move(at, 0);
    } else {
        m_windows.prepend(window);
        // Matched by address: a widget may still be mid-destruction here.
        connect(window, &QObject::destroyed, this, [this, window] {
            m_windows.removeIf(
                [window](const QPointer<QWidget> &w) { return w.isNull() || w.data() == window; });
            emit changed();
        });
    }
    emit changed();
}

void WindowList::purge()
{
    m_windows.removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
}
