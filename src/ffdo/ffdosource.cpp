/*
 * Finds the open pairing window with a given title, and gives both kinds of pairing window their
 * hooks to the FFDO windows. findSource() returns the window with its number, its trip and a
 * pointer to its start date, so a caller can write a date into the window itself. That pointer is
 * valid only while the window exists.
 */
#include "ffdosource.h"

#include <QWidget>

#include "app/app.h"
#include "app/windowlist.h"
#include "enterstartdatewindowffdo.h"
#include "ffdopairingwindow.h"
#include "framework/textvalue.h"
#include "pairingview/pairingmonth.h"
#include "pairingview/pairingwindow.h"
#include "pairingview/pairingwindowstyled.h"

namespace ffdo {

namespace {

TripsRef monthOrOwn(const QString &pairingNumber, const TripsRef &own)
{
    // The main window's month comes first; the window's own trip serves when the month has no such
    // pairing.
    const TripsRef inMonth = mainWindowMonth().find(pairingNumber);
    return inMonth ? inMonth : own;
}

} // namespace

std::optional<FFDOSource> findSource(const QString &title)
{
    std::optional<FFDOSource> found;
    // The search goes on after a match, so among pairing windows with equal titles the last in the
    // list wins.
    for (QWidget *window : App().windows().windows()) {
        // A closed window waiting for its deletion is hidden and no longer counts.
        if (!window->isVisible() || !velk::sameText(window->windowTitle(), title))
            continue;
        if (auto *styled = qobject_cast<PairingWindowStyled *>(window)) {
            found = FFDOSource{styled, styled->pairingNumber, &styled->pairingStartDate,
                               monthOrOwn(styled->pairingNumber, styled->trips1)};
        } else if (auto *listBox = qobject_cast<PairingWindow *>(window)) {
            found = FFDOSource{listBox, listBox->pairingNumber, &listBox->pairingStartDate,
                               monthOrOwn(listBox->pairingNumber, listBox->trip)};
        }
    }
    return found;
}

void install()
{
    PairingWindowStyled::HandOff &hooks = PairingWindowStyled::handOff();
    hooks.showFFDOPairingWindow = [] { FFDOPairingWindow::showInstance(); };
    hooks.showEnterStartDateWindowFFDO = [] { enterStartDateWindowFFDO::showInstance(); };
    PairingWindow::HandOff &listBox = PairingWindow::handOff();
    // Taken from the styled window's hooks, so those must be set first.
    listBox.showFFDOPairingWindow = hooks.showFFDOPairingWindow;
    listBox.showEnterStartDateWindowFFDO = hooks.showEnterStartDateWindowFFDO;
}

} // namespace ffdo
