#pragma once

#include <functional>

#include <QObject>

class QSocketNotifier;

// Requests from outside the program to end it: SIGTERM (a shutdown or a
// logout), SIGHUP (the terminal or the session went away) and SIGINT
// (Ctrl+C in a terminal). The first of them ends the program once, through
// the end given to listen(), from the event loop; later ones, also while it
// ends, do nothing, so the files being written are finished. One exists at
// a time. (The desktop session's request to save ends nothing: the
// application answers it.)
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
    // From now on the first request runs end, once.
    void listen(std::function<void()> end);

private:
    void takeSignals();
    void requested();

    std::function<void()> m_end;
    QSocketNotifier *m_notifier = nullptr;
    bool m_catching = false;
    bool m_ended = false;
};
