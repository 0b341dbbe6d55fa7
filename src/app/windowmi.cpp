#include "windowmi.h"

#include <QWidget>

#include "windowlist.h"

WindowMI::WindowMI(int index, WindowList *windows, QObject *parent)
    : QAction(parent), m_index(index), m_windows(windows)
{
    setObjectName(QStringLiteral("aWindow"));
    setCheckable(true);
    setVisible(false);
    connect(this, &QAction::triggered, this, [this] { Event_Action(); });
}

void WindowMI::Event_EnableMenu()
{
    QWidget *window = m_windows ? m_windows->at(m_index) : nullptr;
    m_window = window;
    // A title is shown as it stands, less the blanks some titles begin with
    // (" Velk"): "&" marks no access key in it. A window without a title (a
    // progress or message window) has no entry: a blank one would name
    // nothing.
    QString title = window ? window->windowTitle() : QString();
    qsizetype blanks = 0;
    while (blanks < title.size() && title.at(blanks).isSpace())
        ++blanks;
    if (!window || !window->isVisible() || blanks == title.size()) {
        setVisible(false);
        return;
    }
    setText(title.mid(blanks).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The window in front is ticked.
    setChecked(window == m_windows->frontWindow());
    setVisible(true);
    setEnabled(true);
}

bool WindowMI::Event_Action()
{
    if (m_windows && m_window)
        m_windows->bringToFront(m_window);
    return false;
}
