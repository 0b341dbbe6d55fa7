#include "downloads/downloadcommands.h"

#include "downloads/updateprogress.h"

void installUpdateCheck(app::Neighbours &neighbours)
{
    neighbours.hideUpdateWindow = [] { updateProgress::instance()->hide(); };
    neighbours.automaticUpdateCheckConnected = [] {
        return updateProgress::automaticCheckConnected();
    };
    neighbours.startUpdateCheck = [] { updateProgress::instance()->startManualCheck(); };
}
