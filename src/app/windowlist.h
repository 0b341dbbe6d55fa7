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

    // A titled document window (not a dialog, a floating window or a popup).
    static bool isDocumentWindow(const QWidget *window);

signals:
    // The order, the membership or the front window changed.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool isTracked(const QWidget *widget);
    void moveToFront(QWidget *window);
    void purge();

    QList<QPointer<QWidget>> m_windows;
};
