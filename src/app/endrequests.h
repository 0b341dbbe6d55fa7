#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include <QObject>

class QSocketNotifier;

// Requests from outside the program to end it: SIGTERM (a shutdown or a
// logout), SIGHUP (the terminal or the session went away) and SIGINT
// (Ctrl+C in a terminal). Each request runs the end given to listen(), from
// whichever event loop runs, a question's or a connection's wait as well;
// none is ever dropped. Once the end has put the pilot's work on disk it
// says so (endAtOnceFromNowOn), and a request after that ends the program
// at once, whatever it is waiting for. A request that the window's thread
// does not take, or whose end does not go on (a call on a disk that does
// not answer holds that thread), still ends the program: once the thread
// has done nothing for a bound (no read or write of it returned, no time
// used), what was not saved is said on standard error and the program ends
// at once; a save that goes on is never cut short, and nothing half-written
// takes a file's place. One exists at a time. (The desktop session's
// request to save ends nothing: the application answers it.)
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
    // How long the window's thread may do nothing while a request waits for
    // it (5 seconds unless set); with `givenUp`, that bound passed runs it on
    // the watch's thread with what would be said, instead of the end.
    static void setWindowBound(std::chrono::milliseconds bound,
                               std::function<void(const char *)> givenUp = {});

private:
    void takeSignals();

    std::function<void()> m_end;
    QSocketNotifier *m_notifier = nullptr;
    std::thread m_watch;
    bool m_catching = false;
};
