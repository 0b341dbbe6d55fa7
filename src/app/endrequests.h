#pragma once

#include <functional>

#include <QObject>

class QSocketNotifier;

// Requests from outside the program to end it: SIGTERM (a shutdown or a
// logout), SIGHUP (the terminal or the session went away) and SIGINT
// (Ctrl+C in a terminal). Each request runs the end given to listen(), from
// whichever event loop runs, a question's or a connection's wait as well;
// none is ever dropped. Once the end has put the pilot's work on disk it
// says so (endAtOnceFromNowOn), and a request after that ends the program
// at once, whatever it is waiting for. One exists at a time. (The desktop
// session's request to save ends nothing: the application answers it.)
class EndRequests final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EndRequests)

public:
    // Catches the three signals from now on; one that comes before listen()
    // waits for it.
    EndRequests();
    // Gives the signals back their former handling.
    ~EndRequests() override;

    // Whether the signals are caught (the system gave what catching needs).
    bool catching() const { return m_catching; }
    // From now on each request runs end.
    void listen(std::function<void()> end);
    // From now on a request ends the program at once, without waiting for
    // the event loop; a request that came meanwhile ends it now.
    void endAtOnceFromNowOn();
    // Ends the program at once, with success: nothing the pilot would miss
    // is left unwritten.
    [[noreturn]] static void endNow();

private:
    void takeSignals();

    std::function<void()> m_end;
    QSocketNotifier *m_notifier = nullptr;
    bool m_catching = false;
};
