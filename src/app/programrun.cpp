#include "app/programrun.h"

#include <QApplication>
#include <QTimer>

#include "app/app.h"
#include "app/endrequests.h"
#include "app/programparts.h"

int runVelk(const std::function<void(app &)> &started)
{
    // A shutdown, a logout or Ctrl+C always ends Velk: at once during the
    // start-up, a question of it unanswered; later with the pilot's work
    // saved as Quit saves it.
    EndRequests endRequests;
    app application;
    installProgramParts(application);
    endRequests.listen([&application, &endRequests] { application.endFromOutside(endRequests); });
    application.Event_Open();
    if (started)
        QTimer::singleShot(0, &application, [&application, started] { started(application); });
    return QApplication::exec();
}
