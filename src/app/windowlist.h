#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// The application's open windows from the frontmost to the backmost, hidden
// windows included, for the Window menu, Close Window and menu dispatch. A
// top-level window joins when it is first shown, moves to the front when it
// is shown again or activated, and leaves when it is destroyed.
class WindowList final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowList)

public:
    explicit WindowList(QObject *parent = nullptr);
    ~WindowList() override;

    QList<QWidget *> windows() const;
    qsizetype count() const;
    // The window at a position from the front; none past the end.
    QWidget *at(qsizetype position) const;
    // The frontmost visible window; none when no window is visible.
    QWidget *frontWindow() const;
    // Shows a window and brings it to the front.
    void bringToFront(QWidget *window);

    // The window the pilot works in: the one with the keyboard focus, else
    // the frontmost visible one; none when no window is visible.
    QWidget *focusWindow() const;

    // A titled document window (not a dialog, a floating window or a popup).
    static bool isDocumentWindow(const QWidget *window);
    // A window that shows the application's menu bar.
    static bool carriesMenuBar(const QWidget *window);
    // Marks a help or information window, which has no menu bar of its own:
    // it closes when the last window that carries the menu bar closes, so
    // that it is never left open without a way to the menus.
    static void setClosesWithMenuBar(QWidget *window);
    static bool closesWithMenuBar(const QWidget *window);

signals:
    // The order, the membership or the front window changed.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool isTracked(const QWidget *widget);
    void moveToFront(QWidget *window);
    void purge();
    // Before the last window with the menu bar closes (and saves), the
    // windows that close with it close.
    void closeWindowsLeftWithoutMenuBar(const QWidget *closing);

    QList<QPointer<QWidget>> m_windows;
};
