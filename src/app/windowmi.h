#pragma once

#include <QAction>
#include <QPointer>

class WindowList;
class QWidget;

// A member of the Window menu, all named "aWindow": the member with index i
// stands for the window at position i of the front-to-back window list. It
// shows that window's title while the window is visible, ticked when the
// window is in front, and brings it to the front when chosen.
class WindowMI final : public QAction
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowMI)

public:
    WindowMI(int index, WindowList *windows, QObject *parent);

    int index() const { return m_index; }
    // Brings the member up to date with the window at its position.
    void Event_EnableMenu();
    // Brings the member's window to the front; the command goes no further
    // (it answers false, and nothing else handles "aWindow").
    bool Event_Action();

private:
    int m_index;
    QPointer<WindowList> m_windows;
    // The window the caption stands for, so that a choice brings that window
    // even when the order changed while the menu was open.
    QPointer<QWidget> m_window;
};
