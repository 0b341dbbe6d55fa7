#include "openpairing.h"

#include <QPointer>
#include <QWidget>

#include "app/app.h"
#include "app/windowlist.h"
#include "framework/textvalue.h"
#include "pairingmonth.h"
#include "pairingwindow.h"
#include "pairingwindowstyled.h"

namespace openpairing {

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
        if (auto *grid = qobject_cast<PairingWindowStyled *>(window)) {
            return OpenPairing{grid,
                               grid->pairingNumber,
                               &grid->pairingStartDate,
                               grid->currentPairing(),
                               grid->iCalPairingSummary,
                               grid->iCalPairingEventDate,
                               grid->iCalPairingDescription,
                               [w = QPointer(grid)] {
                                   if (w)
                                       w->pairingCalendarEvents();
                               }};
        }
        if (auto *listBox = qobject_cast<PairingWindow *>(window)) {
            return OpenPairing{listBox,
                               listBox->pairingNumber,
                               &listBox->pairingStartDate,
                               listBox->currentPairing(),
                               listBox->iCalPairingSummary,
                               listBox->iCalPairingEventDate,
                               {},
                               [w = QPointer(listBox)] {
                                   if (w)
                                       w->pairingCalendarEvents();
                               }};
        }
    }
    return std::nullopt;
}

} // namespace openpairing
