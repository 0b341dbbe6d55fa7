#pragma once

#include <chrono>
#include <functional>
#include <sys/types.h>

#include <QObject>

#include "settings/pilotswork.h"

class QSocketNotifier;
class QTimer;
class QWidget;

// Requests from outside the program to end it: SIGTERM (a shutdown or a
// logout), SIGHUP (the terminal or the session went away) and SIGINT
// (Ctrl+C in a terminal). They are blocked in every thread from the first
// line of main (holdSignals), which starts the thread of their own that
// takes them and waits for nothing else, so that a request is seen at once
// whatever the window's thread is doing: a call on a disk that does not
// answer cannot hold it back. The programs Velk starts get them unblocked
// (a fork handler; the desktop's opener, which Qt starts without the
// handlers, unblocks them itself). The hangup the kernel sends in Velk's own
// name as Velk, leading its session, gives up its terminal is no request
// (ownHangupComes).
//
// Until an EndRequests exists (the start-up: who Velk works as is judged,
// Qt starts), a request ends the program at once, whatever the start waits
// on. Then each request runs the end given to listen() on the window's
// thread, from whichever event loop runs, a question's or a connection's
// wait as well. The taking thread knows beforehand what of the pilot's is
// unsaved (followWork): his month's bid order with the overlap data, his
// settings. Any input in a window that holds his work, and a command that
// may change it (workMayChange), counts as a change of both at once, before
// it is handled; each save of his work tells what is unsaved before it
// touches the disk, the settings' save again once they are written; and
// the window's thread looks as it goes idle. Events that change nothing
// (timers, painting, a pointer that moves), and commands that change
// nothing of his, leave it as it was, however many come and whatever they
// wait on. From the request on, the taking thread watches the window's
// thread:
// - Nothing of his unsaved: the program ends once the window's thread has
//   done no work for half a second (a call on a disk that does not answer
//   holds it), within a second of the request.
// - Something unsaved: the end saves it, and the program waits for the
//   disk as long as the disk answers. Work is any call of the window's
//   thread that returns and any time it runs; time during which the
//   program itself was stopped does not count. Only once the thread has
//   done no work for the bound (30 seconds) does the program end at once,
//   with status 1, saying on standard error which of his work was not
//   saved (the bid order and the overlap data, the settings, or all three)
//   and keeps what was last written. Nothing half-written takes a file's
//   place.
// - Once the end has saved what it could (endAtOnceFromNowOn), and during
//   the start-up, a request ends the program at once; after the end's save
//   the program ends within a second, whatever it still does, with the
//   status the end gave (1 where the disk refused something of his).
// - A second request, half a second or more after the first (a logout's
//   SIGTERM and SIGHUP, sent together, are one), ends the program at once,
//   whatever it is doing; when something of his was still unsaved, it says
//   on standard error what, and ends with status 1.
// One exists at a time. (The desktop session's request to save ends
// nothing: the application answers it.)
class EndRequests final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EndRequests)

public:
    // The first statement of main, before Qt or any other thread starts:
    // blocks the three signals in this thread and so in every thread it
    // starts, unblocks them in each program started from then on, and
    // starts the thread that takes them. Until an EndRequests exists, a
    // request ends the program at once. This thread is the window's: what
    // the taking thread reads of it in /proc is opened now.
    static void holdSignals();

    // Takes the requests from now on (the taking thread starts with the
    // first); one that comes before listen() waits for it.
    EndRequests();
    // A request that comes later has the signal's former effect.
    ~EndRequests() override;

    // Whether the requests are taken (the system gave a thread).
    bool taking() const { return m_taking; }
    // From now on each request runs end.
    void listen(std::function<void()> end);
    // From now on the taking thread knows what of the pilot's is unsaved
    // (`unsaved` answers it): input in a window for which `holdsWork`
    // answers true, and a command that may change his work (workMayChange),
    // count as all of it unsaved at once; each save of his work, and the
    // window's thread as it goes idle after an event that may have changed
    // something, look. A burst of events is looked at a few times a second,
    // and keeps what was told meanwhile. Until the first look, and when the
    // answer throws, all of it is unsaved. Ends the start-up's ending at
    // once.
    void followWork(std::function<pilotsWork::Unsaved()> unsaved,
                    std::function<bool(const QWidget &window)> holdsWork = {});
    // A command that may change the pilot's work begins: all of it counts
    // as unsaved until the next look. On the window's thread.
    static void workMayChange();
    // From now on a request ends the program at once with `status`, without
    // waiting for the event loop; a request that came meanwhile ends it now.
    void endAtOnceFromNowOn(int status = 0);
    // Ends the program at once with `status`: 0 where nothing the pilot
    // would miss is left unwritten.
    [[noreturn]] static void endNow(int status = 0);
    // How long the window's thread may do no work while something of the
    // pilot's is unsaved and a request waits for it (30 seconds unless
    // set); with `givenUp`, an end the taking thread would make (the bound
    // passed, a second request) runs it on that thread with what would be
    // said (empty when nothing would be), instead of ending the program.
    static void setWindowBound(std::chrono::milliseconds bound,
                               std::function<void(const char *)> givenUp = {});
    // The kernel is about to send the terminal's foreground group, Velk's
    // own, a hangup in Velk's name: Velk, leading its session, gives up its
    // terminal. The next hangup sent in Velk's own name is no request to
    // end. Before the call that makes the kernel send it.
    static void ownHangupComes();
    // The thread that takes the requests, for a test that sends one to it
    // from within its own process (where the signals are not blocked in
    // every thread); 0 before the first EndRequests.
    static pid_t takingThread();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeSignals();
    // Tells the taking thread whether something of the pilot's is unsaved,
    // when it may have changed since it last told.
    void tellWork();
    // The same at once, whatever the looks taken lately.
    void tellWorkNow();
    // What of the pilot's is unsaved now; unsure, all of it.
    pilotsWork::Unsaved workUnsaved() const;
    // Something of the pilot's may have changed: unsaved until the next
    // look.
    void markUnsaved();

    std::function<void()> m_end;
    std::function<pilotsWork::Unsaved()> m_unsaved;
    std::function<bool(const QWidget &)> m_holdsWork;
    QSocketNotifier *m_notifier = nullptr;
    bool m_taking = false;
    bool m_workMayHaveChanged = false;
    // The looks at the work the window's thread may take at once: a burst
    // of events (a transfer's progress, a held key) is looked at a few
    // times a second, and until then counts as unsaved.
    double m_looks = 0;
    std::chrono::steady_clock::time_point m_looked;
    QTimer *m_lookLater = nullptr;
};
