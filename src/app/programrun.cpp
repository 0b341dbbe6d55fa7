#include "app/programrun.h"

#include <cstdio>

#include <QApplication>
#include <QTimer>

#include "app/app.h"
#include "app/endrequests.h"
#include "app/programparts.h"
#include "widgets/messages.h"

namespace {

// A message of an end from outside: nobody is there to answer it, so it
// goes to standard error (the session's log, the terminal) and takes the
// answer of Escape, as a window closed under it would.
int toStandardError(const velk::Message &message)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(message.text));
    if (!message.detail.isEmpty())
        std::fprintf(stderr, "%s\n", qUtf8Printable(message.detail));
    std::fflush(stderr);
    return message.escapeAnswer();
}

} // namespace

int runVelk(const std::function<void(app &)> &started)
{
    // A shutdown, a logout or Ctrl+C always ends Velk: at once during the
    // start-up (nothing of the pilot's is unsaved yet), a question of it
    // unanswered; later with the pilot's work saved as Quit saves it. What
    // cannot be saved then is printed, never asked about: no message holds
    // the end.
    EndRequests endRequests;
    endRequests.endAtOnceFromNowOn();
    app application;
    installProgramParts(application);
    endRequests.listen([&application, &endRequests] {
        velk::Messages::setPresenter(toStandardError);
        application.endFromOutside(endRequests);
    });
    application.Event_Open();
    // From the first window on, the pilot's work may be unsaved: what a
    // request waits for depends on it.
    endRequests.followWork([&application] { return application.pilotsWorkUnsaved(); },
                           [](const QWidget &window) { return app::holdsPilotsWork(window); });
    if (started)
        QTimer::singleShot(0, &application, [&application, started] { started(application); });
    return QApplication::exec();
}
