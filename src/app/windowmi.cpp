#include "windowmi.h"

#include <QWidget>

#include "windowlist.h"

WindowMI::WindowMI(int index, WindowList *windows, QObject *parent)
    : QAction(parent), m_index(index), m_windows(windows)
{
    setObjectName(QStringLiteral("aWindow"));
    setVisible(false);
    connect(this, &QAction::triggered, this, [this] { Event_Action(); });
}

void WindowMI::Event_EnableMenu()
{
    QWidget *window = m_windows ? m_windows->at(m_index) : nullptr;
    m_window = window;
    if (!window || !window->isVisible()) {
        setVisible(false);
        return;
    }
    // A title is shown as it stands: "&" marks no access key in it.
    setText(window->windowTitle().replace(QLatin1Char('&'), QStringLiteral("&&")));
    setVisible(true);
    setEnabled(true);
}

bool WindowMI::Event_Action()
{
    if (m_windows && m_window)
        m_windows->bringToFront(m_window);
    return false;
}
