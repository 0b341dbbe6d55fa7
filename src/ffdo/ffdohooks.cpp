/*
 * Fills the shared hand-off hooks with functions that show the FFDO windows, so install() must run
 * before those hooks are used.
 */
#include "ffdohooks.h"

#include "enterstartdatewindowffdo.h"
#include "ffdopairingwindow.h"
#include "pairingview/pairinghandoff.h"

namespace ffdo {

void install()
{
    pairinghandoff::HandOff &hooks = pairinghandoff::hooks();
    hooks.showFFDOPairingWindow = [] { FFDOPairingWindow::showInstance(); };
    hooks.showEnterStartDateWindowFFDO = [] { enterStartDateWindowFFDO::showInstance(); };
}

} // namespace ffdo
