#include "windowsystem.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace velk {

namespace {

const WindowSystem *&inPlace()
{
    static const WindowSystem real;
    static const WindowSystem *system = &real;
    return system;
}

QMargins framedMargins(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    if (!handle || !window.isVisible())
        return {};
    return handle->frameMargins();
}

// Before a window is framed its frame is unknown: the frame of another
// window of the program is the best guess, then a title bar of the style's
// height. Platforms that draw no frames have none.
QMargins guessedMargins()
{
    const auto tops = QApplication::topLevelWidgets();
    for (const QWidget *other : tops) {
        const QMargins m = framedMargins(*other);
        if (!m.isNull())
            return m;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return {};
    constexpr int kBorder = 4;
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return {kBorder, titleBar + kBorder, kBorder, kBorder};
}

} // namespace

const WindowSystem &WindowSystem::current()
{
    return *inPlace();
}

QMargins WindowSystem::frameMargins(const QWidget &window) const
{
    const QMargins real = framedMargins(window);
    return real.isNull() ? guessedMargins() : real;
}

WindowSystem::Scoped::Scoped(const WindowSystem &system) : m_before(inPlace())
{
    inPlace() = &system;
}

WindowSystem::Scoped::~Scoped()
{
    inPlace() = m_before;
}

} // namespace velk
