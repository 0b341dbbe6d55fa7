/*
 * Searches the application's top-level widgets for a visible error window, and repeats that search
 * to close them all.
 */
#include "hotelwindows.h"

#include <QApplication>

#include "downloads/hotelprogress.h"
#include "downloads/transferwindows.h"

namespace velktest {

FTPErrorWindow *errorWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<FTPErrorWindow *>(w); e && e->isVisible())
            return e;
    return nullptr;
}

void closeHotelWindows()
{
    hotelProgress::closeInstance();
    if (messageWindow::exists())
        messageWindow::instance()->close();
    // Ends because a closed window is no longer visible, so the next search skips it even before
    // deletion.
    while (FTPErrorWindow *e = errorWindow())
        e->close();
}

} // namespace velktest
