#pragma once

#include <QMargins>

class QWidget;

namespace velk {

// What the window system gives the program's windows, reached through one
// place so that tests can put their own in place.
class WindowSystem
{
public:
    WindowSystem() = default;
    virtual ~WindowSystem() = default;
    WindowSystem(const WindowSystem &) = delete;
    WindowSystem &operator=(const WindowSystem &) = delete;

    // The window system in place: the real one unless a Scoped puts another
    // there.
    static const WindowSystem &current();

    // What the window manager's frame (title bar, borders) adds around a
    // window's contents: the real margins once the window is framed, else
    // those of another framed window, else a fair guess.
    virtual QMargins frameMargins(const QWidget &window) const;

    // Puts another window system in place for as long as it lives, then
    // brings back the one that was there before.
    class Scoped
    {
    public:
        explicit Scoped(const WindowSystem &system);
        ~Scoped();
        Scoped(const Scoped &) = delete;
        Scoped &operator=(const Scoped &) = delete;

    private:
        const WindowSystem *m_before;
    };
};

} // namespace velk
