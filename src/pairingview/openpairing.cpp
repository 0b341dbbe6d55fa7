/*
 * Finds a pairing window by title and packs it into an OpenPairing, so callers need not know which
 * of two window classes it is. windowsTitled filters the application's window list, and find takes
 * the first entry that casts to either class. The result holds copies of the window's texts and
 * events, but its start date is a pointer into the window and so is good only while that window
 * lives.
 */
#include "openpairing.h"

#include <QPointer>
#include <QWidget>

#include "app/app.h"
#include "app/windowlist.h"
#include "pairingwindow.h"
#include "pairingwindowstyled.h"
#include "text/textvalue.h"

namespace openpairing {

namespace {

template <typename Window> OpenPairing describe(Window *window, const QStringList &descriptions)
{
    return OpenPairing{window,
                       window->pairingNumber,
                       &window->pairingStartDate,
                       window->currentPairing(),
                       window->iCalPairingSummary,
                       window->iCalPairingEventDate,
                       descriptions,
                       [open = QPointer<Window>(window)] {
                           // The guarded pointer turns null when the window is deleted, so a late
                           // call does nothing.
                           if (open)
                               open->pairingCalendarEvents();
                       }};
}

} // namespace

QList<QWidget *> windowsTitled(const QString &title)
{
    QList<QWidget *> found;
    for (QWidget *window : App().windows().windows()) {
        if (window->isVisible() && velk::sameText(window->windowTitle(), title))
            found.append(window);
    }
    return found;
}

std::optional<OpenPairing> find(const QString &title)
{
    for (QWidget *window : windowsTitled(title)) {
        if (auto *grid = qobject_cast<PairingWindowStyled *>(window))
            return describe(grid, grid->iCalPairingDescription);
        if (auto *listBox = qobject_cast<PairingWindow *>(window))
            return describe(listBox, {});
    }
    return std::nullopt;
}

void closeAll()
{
    for (QWidget *window : App().windows().windows()) {
        if (qobject_cast<PairingWindowStyled *>(window) || qobject_cast<PairingWindow *>(window))
            window->close();
    }
}

} // namespace openpairing
