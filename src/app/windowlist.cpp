/*
 * Keeps the front-to-back order of the top-level windows by watching the application's events.
 * Show and WindowActivate events reach moveToFront() through eventFilter(), which reorders
 * m_windows and emits changed() when something moved. The entries are QPointers: readers skip
 * those that have turned null, and purge() drops them at the next move. The filter also reacts to
 * Close events, to take the marked windows along with the last visible one that carries the menu
 * bar.
 */
#include "windowlist.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include "widgets/windowframe.h"

namespace {

const char *const kClosesWithMenuBar = "velkClosesWithMenuBar";

} // namespace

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
    // qApp is null once the application object is gone, which this list may outlive.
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
    // Positions count from 0, so with three live windows 0 to 2 are valid; the test is needed
    // because QList::at() does not accept others.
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
    // Activation may arrive later from the window system; moving the window here makes the order
    // right as soon as this returns.
    moveToFront(window);
}

QWidget *WindowList::focusWindow() const
{
    QWidget *active = QApplication::activeWindow();
    // An active window that is not in the list falls through to the frontmost visible one.
    if (active && active->isVisible() && windows().contains(active))
        return active;
    return frontWindow();
}

bool WindowList::isDocumentWindow(const QWidget *window)
{
    // windowType() leaves out the hint flags, so this exact comparison rules out Qt::Dialog and
    // Qt::Tool whatever their hints.
    return window && window->isWindow() && window->windowType() == Qt::Window;
}

bool WindowList::carriesMenuBar(const QWidget *window)
{
    const auto *main = qobject_cast<const QMainWindow *>(window);
    // menuWidget() only looks, whereas menuBar() would create an empty bar on a main window that
    // has none.
    const QWidget *bar = main ? main->menuWidget() : nullptr;
    return bar && bar->objectName() == QLatin1String("MenuBar1");
}

void WindowList::setClosesWithMenuBar(QWidget *window)
{
    window->setProperty(kClosesWithMenuBar, true);
}

bool WindowList::closesWithMenuBar(const QWidget *window)
{
    return window && window->property(kClosesWithMenuBar).toBool();
}

void WindowList::closeWindowsLeftWithoutMenuBar(const QWidget *closing)
{
    // This is a copy, so the close() calls below may change m_windows without disturbing the
    // loops.
    const QList<QWidget *> open = windows();
    // The closing window is still visible at this point, so it is excluded by address; otherwise
    // it would count as the remaining menu bar.
    for (const QWidget *w : open) {
        if (w != closing && w->isVisible() && carriesMenuBar(w))
            return;
    }
    for (QWidget *w : open) {
        if (w != closing && w->isVisible() && closesWithMenuBar(w))
            w->close();
    }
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
    // A filter on qApp sees events for objects of other kinds too; this test is what makes the
    // static_cast below valid.
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if ((type == QEvent::Show || type == QEvent::WindowActivate) && isTracked(widget))
        moveToFront(widget);
    // The widget is the timer's context object, so the delayed call is dropped if the widget is
    // destroyed first.
    if (type == QEvent::Show && isTracked(widget)) {
        // The window manager frames a window after it shows; only then is
        // the frame known that must stay on the screen.
        QTimer::singleShot(0, widget, [widget] { velk::keepFrameOnScreen(*widget); });
    }
    if (type == QEvent::Close && widget->isWindow() && carriesMenuBar(widget))
        closeWindowsLeftWithoutMenuBar(widget);
    // False lets the event go on to its receiver; the list only observes.
    return false;
}

void WindowList::moveToFront(QWidget *window)
{
    purge();
    // A Show followed by WindowActivate for the same window thus emits changed() once.
    if (!m_windows.isEmpty() && m_windows.first() == window)
        return;
    const qsizetype at = m_windows.indexOf(window);
    if (at >= 0) {
        // With A, B, C in the list, moving C gives C, A, B; the others keep their relative order.
        m_windows.move(at, 0);
    } else {
        // Only a window not yet listed gets here, so a later move does not connect its destroyed
        // signal again.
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
