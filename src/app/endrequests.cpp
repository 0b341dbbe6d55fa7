#include "app/endrequests.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "settings/pilotswork.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};

sigset_t requestSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals)
        sigaddset(&set, signal);
    return set;
}

// Requests this close after the first are the same request: a logout sends
// SIGTERM and SIGHUP together, a script may send two at once.
constexpr milliseconds kOneRequest(500);
// With nothing of the pilot's unsaved, the window's thread standing still
// this long is held by a disk, and nothing is worth a wait for it.
constexpr milliseconds kNothingToLose(500);
constexpr milliseconds kNothingToLoseLook(50);
// Once the pilot's work is on disk, what the end still writes (the
// windows' places) is worth this much at most.
constexpr milliseconds kAfterWorkOnDisk(1000);

// A look at the pilot's work takes about a millisecond on a large month:
// a few in a row are taken at once, a burst no more than ten a second.
constexpr double kLooksAtOnce = 5;
constexpr double kLooksPerSecond = 10;

// What the window's thread tells the taking thread is unsaved: a bit for
// each part of the pilot's work.
constexpr unsigned kMonthUnsaved = 1;
constexpr unsigned kSettingsUnsaved = 2;
constexpr unsigned kAllUnsaved = kMonthUnsaved | kSettingsUnsaved;

unsigned unsavedBits(pilotsWork::Unsaved unsaved)
{
    return (unsaved.month ? kMonthUnsaved : 0) | (unsaved.settings ? kSettingsUnsaved : 0);
}

// What an end that loses something says, by the bits of what is unsaved:
// only what was not saved is named.
constexpr std::array<const char *, 4> kGivenUp{
    "",
    "Velk was asked to end while it waited for a disk that does not answer, and ended without "
    "saving: the bid order and the overlap data keep what was last written to them.\n",
    "Velk was asked to end while it waited for a disk that does not answer, and ended without "
    "saving: the settings keep what was last written to them.\n",
    "Velk was asked to end while it waited for a disk that does not answer, and ended without "
    "saving: the bid order, the overlap data and the settings keep what was last written to "
    "them.\n",
};
constexpr std::array<const char *, 4> kAskedAgain{
    "",
    "Velk was asked again to end before it had saved, and ended without saving: the bid order "
    "and the overlap data keep what was last written to them.\n",
    "Velk was asked again to end before it had saved, and ended without saving: the settings "
    "keep what was last written to them.\n",
    "Velk was asked again to end before it had saved, and ended without saving: the bid order, "
    "the overlap data and the settings keep what was last written to them.\n",
};

// The pipe from the taking thread to the window's thread: a byte in [1]
// for each request, read from [0] by the event loop. Written and closed
// under s_pipeLock, so that no byte goes to a descriptor given anew.
int s_pipe[2] = {-1, -1};
std::mutex s_pipeLock;
// Whether an EndRequests takes the requests; without one a request has
// the signal's former effect.
bool s_listening = false;

// Whether the program is starting: holdSignals ran and no EndRequests
// took over yet. A request then ends the program at once.
bool s_starting = false;

// The files in /proc of the window's thread that the taking thread reads:
// opened on that thread before anything else (before a root Velk takes
// another user's identity, after which the kernel keeps them from the
// process's new user, and the process itself may still read them through
// the descriptors it holds). Changed under s_pipeLock.
enum WindowFile { Stat, Status, Io, Schedstat };
constexpr std::array<const char *, 4> kWindowFileNames{"stat", "status", "io", "schedstat"};
struct WindowFiles
{
    pid_t thread = 0;
    std::array<int, kWindowFileNames.size()> fds{-1, -1, -1, -1}; // by WindowFile
};
WindowFiles s_windowFiles;

// From now on the window's thread is `thread`.
void watchWindowThread(pid_t thread)
{
    if (s_windowFiles.thread == thread)
        return;
    for (int &fd : s_windowFiles.fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    s_windowFiles.thread = thread;
    for (size_t i = 0; i < kWindowFileNames.size(); ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%d/%s", int(thread), kWindowFileNames[i]);
        s_windowFiles.fds[i] = ::open(path, O_RDONLY | O_CLOEXEC);
    }
}

// The EndRequests that follows the pilot's work, on the window's thread.
EndRequests *s_following = nullptr;

// What the window's thread tells the taking thread: whether a request ends
// the program at once, and with which status; what of the pilot's work is
// unsaved (kMonthUnsaved, kSettingsUnsaved).
std::atomic<bool> s_atOnce{false};
std::atomic<int> s_atOnceStatus{0};
std::atomic<unsigned> s_unsaved{kAllUnsaved};
// The requests sent on to the window's thread, and those whose end it ran
// to its return.
std::atomic<unsigned> s_asked{0};
std::atomic<unsigned> s_ended{0};
std::atomic<milliseconds::rep> s_bound{milliseconds(30000).count()};
std::function<void(const char *)> s_givenUp;
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<unsigned>::is_always_lock_free);

std::once_flag s_started;
std::atomic<pid_t> s_taker{0};
// Whether a hangup in Velk's own name is to come that is no request.
std::atomic<bool> s_ownHangup{false};

// In a program started from Velk (after fork, before its exec), the three
// signals act as they do anywhere.
void unblockInChild()
{
    const sigset_t set = requestSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// The numbers of the window's thread in /proc that grow while it works: its
// switches off the processor (each call that waited and returned adds
// one), its page faults, its time in the program and in the system, the
// calls and bytes of its reads and writes, and its time on the processor
// to the nanosecond where the kernel keeps it. A thread held in a call on
// a disk that does not answer changes none of them.
struct Work
{
    static constexpr size_t kMost = 32;
    std::array<unsigned long long, kMost> numbers{};
    size_t count = 0;

    bool operator==(const Work &other) const = default;

    void add(unsigned long long number)
    {
        if (count < kMost)
            numbers[count++] = number;
    }
};

// Reads the file `which` of the window's thread into `text` as it stands
// now; its length.
size_t readOfWindow(WindowFile which, char (&text)[2048])
{
    const int fd = s_windowFiles.fds[which];
    const ssize_t length = fd < 0 ? 0 : ::pread(fd, text, sizeof text - 1, 0);
    text[std::max<ssize_t>(length, 0)] = '\0';
    return size_t(std::max<ssize_t>(length, 0));
}

Work windowWork()
{
    Work work;
    char text[2048];
    if (readOfWindow(Stat, text) > 0) {
        // After the name in parentheses, field 3 (the state) on: its page
        // faults are fields 10 to 13, its times 14 and 15.
        const char *at = std::strrchr(text, ')');
        for (int field = 3; at && field <= 15; ++field) {
            at = std::strchr(at + 1, ' ');
            if (at && field >= 10)
                work.add(std::strtoull(at + 1, nullptr, 10));
        }
    }
    if (readOfWindow(Status, text) > 0) {
        for (const char *key : {"\nvoluntary_ctxt_switches:", "\nnonvoluntary_ctxt_switches:"}) {
            if (const char *at = std::strstr(text, key))
                work.add(std::strtoull(at + std::strlen(key), nullptr, 10));
        }
    }
    if (readOfWindow(Io, text) > 0) {
        for (const char *at = text; (at = std::strchr(at, ':')); ++at)
            work.add(std::strtoull(at + 1, nullptr, 10));
    }
    if (readOfWindow(Schedstat, text) > 0) {
        char *at = text;
        for (int field = 0; field < 3; ++field)
            work.add(std::strtoull(at, &at, 10));
    }
    return work;
}

// The watch of the window's thread from a request on, on the taking thread.
class Watch
{
public:
    // A request taken at `now`.
    void request(int signal, Clock::time_point now)
    {
        if (s_starting) {
            // Nothing of the pilot's is open yet, whatever the start waits
            // on.
            ::_exit(0);
        }
        if (!s_listening) {
            formerEffect(signal);
            return;
        }
        if (s_atOnce.load()) {
            end(s_atOnceStatus.load(), "");
            return;
        }
        const bool unfinished = s_ended.load() < s_asked.load();
        if (unfinished && m_first && now - *m_first >= kOneRequest) {
            endLosing(kAskedAgain);
            return;
        }
        if (!unfinished || !m_first)
            start(now);
        s_asked.fetch_add(1);
        const char byte = 1;
        // A full pipe already holds a request: the byte may be dropped.
        [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    }

    bool watching() const { return m_first.has_value(); }

    // How long the taking thread waits for a request before it looks again.
    milliseconds look() const
    {
        if (s_unsaved.load() == 0 || s_atOnce.load())
            return kNothingToLoseLook;
        return std::clamp(milliseconds(s_bound.load()) / 10, milliseconds(10), milliseconds(250));
    }

    // Looks at the window's thread at `now`; ends the program when nothing
    // is worth a longer wait for it.
    void lookAt(Clock::time_point now)
    {
        if (!m_first)
            return;
        if (!s_listening || (s_ended.load() >= s_asked.load() && !s_atOnce.load())) {
            m_first.reset();
            return;
        }
        // Only time in steps this thread saw counts: a stop of the whole
        // program (SIGSTOP, a debugger) is one step, not its length.
        const Clock::duration step = std::min<Clock::duration>(now - m_looked, look() * 2);
        m_looked = now;
        if (s_atOnce.load()) {
            m_afterWorkOnDisk += step;
            if (m_afterWorkOnDisk >= kAfterWorkOnDisk)
                end(s_atOnceStatus.load(), "");
            return;
        }
        const Work work = windowWork();
        if (!m_sampled || work != m_work) {
            m_work = work;
            m_sampled = true;
            m_still = {};
            return;
        }
        m_still += step;
        if (m_still >= (s_unsaved.load() != 0 ? milliseconds(s_bound.load()) : kNothingToLose))
            endLosing(kGivenUp);
    }

private:
    void start(Clock::time_point now)
    {
        m_first = now;
        m_looked = now;
        m_sampled = false;
        m_still = {};
        m_afterWorkOnDisk = {};
    }

    // Ends the program without saving: with status 1, saying which of
    // `said` names what is unsaved, where something is; else with success.
    void endLosing(const std::array<const char *, 4> &said)
    {
        const unsigned unsaved = s_unsaved.load() & kAllUnsaved;
        end(unsaved != 0 ? 1 : 0, said[unsaved]);
    }

    // Ends the program with `status`, saying `said` first; nothing else is
    // written (a buffer flushed now might wait on the very disk). A test's
    // hand-over takes it instead, and the requests count as ended.
    void end(int status, const char *said)
    {
        if (s_givenUp) {
            s_givenUp(said);
            s_ended.store(s_asked.load());
            m_first.reset();
            return;
        }
        if (*said) {
            [[maybe_unused]] const ssize_t written =
                ::write(STDERR_FILENO, said, std::strlen(said));
        }
        ::_exit(status);
    }

    // A request that no EndRequests takes acts as the signal would have
    // without them: this thread lets it through to itself.
    static void formerEffect(int signal)
    {
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        ::syscall(SYS_tgkill, ::getpid(), ::gettid(), signal);
        ::pthread_sigmask(SIG_BLOCK, &one, nullptr);
    }

    std::optional<Clock::time_point> m_first; // the first unfinished request
    Clock::time_point m_looked;
    Work m_work;
    bool m_sampled = false;
    Clock::duration m_still{};
    Clock::duration m_afterWorkOnDisk{};
};

// The taking thread: it waits for the three signals and for nothing else,
// and watches the window's thread while a request is unfinished.
void takeRequests()
{
    const sigset_t set = requestSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    s_taker.store(::gettid());
    s_taker.notify_all();
    Watch watch;
    for (;;) {
        siginfo_t info;
        int signal = -1;
        if (watch.watching()) {
            const auto look = std::chrono::duration_cast<std::chrono::nanoseconds>(watch.look());
            const timespec wait{time_t(look.count() / 1000000000), long(look.count() % 1000000000)};
            signal = ::sigtimedwait(&set, &info, &wait);
        } else {
            signal = ::sigwaitinfo(&set, &info);
        }
        // The one hangup the kernel sends in Velk's own name as Velk,
        // leading root's session, gives up its terminal (ownHangupComes) is
        // no request to end. A process's kill names that process, and the
        // kernel lets no process queue such a signal in another's name.
        if (signal == SIGHUP && info.si_code == SI_USER && info.si_pid == ::getpid() &&
            s_ownHangup.exchange(false))
            signal = 0;
        const Clock::time_point now = Clock::now();
        {
            const std::lock_guard lock(s_pipeLock);
            if (signal > 0)
                watch.request(signal, now);
            watch.lookAt(now);
        }
    }
}

// Takes the requests waiting in the pipe; whether there were any.
bool takeWaiting()
{
    bool any = false;
    char bytes[64];
    while (::read(s_pipe[0], bytes, sizeof bytes) > 0)
        any = true;
    return any;
}

} // namespace

namespace {

// Starts the taking thread, once; whether it runs.
bool startTaking()
{
    try {
        std::call_once(s_started, [] { std::thread(takeRequests).detach(); });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

} // namespace

void EndRequests::holdSignals()
{
    const sigset_t set = requestSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    ::pthread_atfork(nullptr, nullptr, unblockInChild);
    {
        const std::lock_guard lock(s_pipeLock);
        s_starting = true;
        watchWindowThread(::gettid());
    }
    if (!startTaking()) {
        // No thread takes them: they act on this one as they always do.
        const std::lock_guard lock(s_pipeLock);
        s_starting = false;
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }
}

EndRequests::EndRequests()
{
    {
        const std::lock_guard lock(s_pipeLock);
        if (s_listening || ::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        watchWindowThread(::gettid());
        s_asked = 0;
        s_ended = 0;
        s_atOnce = false;
        s_atOnceStatus = 0;
        s_unsaved = kAllUnsaved;
        s_listening = true;
        s_starting = false;
    }
    if (!startTaking()) {
        const std::lock_guard lock(s_pipeLock);
        s_listening = false;
        ::close(s_pipe[0]);
        ::close(s_pipe[1]);
        s_pipe[0] = s_pipe[1] = -1;
        return;
    }
    s_taker.wait(0);
    m_taking = true;
}

EndRequests::~EndRequests()
{
    if (!m_taking)
        return;
    if (s_following == this) {
        s_following = nullptr;
        pilotsWork::setSaveWatch({});
    }
    delete m_notifier;
    const std::lock_guard lock(s_pipeLock);
    s_listening = false;
    s_atOnce = false;
    for (int &fd : s_pipe) {
        ::close(fd);
        fd = -1;
    }
}

void EndRequests::listen(std::function<void()> end)
{
    m_end = std::move(end);
    if (m_taking && !m_notifier) {
        m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &EndRequests::takeSignals);
    }
}

namespace {

// Input by which the pilot may change something: a key, a click, a turn of
// the wheel, a drop, a shortcut, a window closed.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Events that change nothing of the pilot's, however many come: a pointer
// that moves, painting, the timers (the clock, the countdown, a window's
// place kept on screen).
bool changesNothing(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::LayoutRequest:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::StyleAnimationUpdate:
    case QEvent::Timer:
    case QEvent::ZeroTimerEvent:
        return true;
    default:
        return false;
    }
}

} // namespace

void EndRequests::followWork(std::function<pilotsWork::Unsaved()> unsaved,
                             std::function<bool(const QWidget &window)> holdsWork)
{
    m_unsaved = std::move(unsaved);
    m_holdsWork = std::move(holdsWork);
    if (!m_taking)
        return;
    // What happened since the thread last went idle is looked at before it
    // waits again; input that may change the pilot's work counts as a
    // change at once (see eventFilter), and each save of his work tells
    // what is unsaved before it touches the disk.
    s_following = this;
    QCoreApplication::instance()->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &EndRequests::tellWork);
    m_lookLater = new QTimer(this);
    m_lookLater->setSingleShot(true);
    connect(m_lookLater, &QTimer::timeout, this, &EndRequests::tellWork);
    // What a save tells holds until the thread goes idle again, which looks
    // at what the rest of the pass changed.
    pilotsWork::setSaveWatch([this] {
        if (QThread::currentThread() == thread())
            s_unsaved = unsavedBits(workUnsaved());
    });
    m_looks = kLooksAtOnce;
    m_looked = Clock::now();
    tellWorkNow();
    s_atOnce = false;
}

void EndRequests::workMayChange()
{
    if (s_following && QThread::currentThread() == s_following->thread())
        s_following->markUnsaved();
}

void EndRequests::markUnsaved()
{
    s_unsaved = kAllUnsaved;
    m_workMayHaveChanged = true;
}

bool EndRequests::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (changesNothing(type))
        return QObject::eventFilter(watched, event);
    m_workMayHaveChanged = true;
    // Input in a window that holds the pilot's work counts as a change
    // before it is handled: an edit and its save in one pass, the save held
    // by a disk, are waited for.
    if (isInput(type) && watched->isWidgetType() && m_holdsWork &&
        m_holdsWork(*static_cast<QWidget *>(watched)->window()))
        markUnsaved();
    return QObject::eventFilter(watched, event);
}

void EndRequests::tellWork()
{
    if (!m_workMayHaveChanged || !m_unsaved)
        return;
    const Clock::time_point now = Clock::now();
    m_looks =
        std::min(kLooksAtOnce,
                 m_looks + std::chrono::duration<double>(now - m_looked).count() * kLooksPerSecond);
    m_looked = now;
    if (m_looks < 1) {
        // What was told stays until the next look: a change marked meanwhile
        // counts as unsaved until then.
        if (!m_lookLater->isActive())
            m_lookLater->start(int(std::ceil((1 - m_looks) * 1000 / kLooksPerSecond)));
        return;
    }
    m_looks -= 1;
    tellWorkNow();
}

void EndRequests::tellWorkNow()
{
    m_workMayHaveChanged = false;
    s_unsaved = unsavedBits(workUnsaved());
}

pilotsWork::Unsaved EndRequests::workUnsaved() const
{
    try {
        return m_unsaved();
    } catch (...) {
        // Unsure: all of it unsaved.
        return pilotsWork::Unsaved::all();
    }
}

void EndRequests::endAtOnceFromNowOn(int status)
{
    if (!m_taking)
        return;
    s_atOnceStatus = status;
    s_atOnce = true;
    if (takeWaiting())
        endNow(status);
}

void EndRequests::endNow(int status)
{
    // What the program printed reaches its reader; nothing else is written.
    std::fflush(nullptr);
    ::_exit(status);
}

void EndRequests::setWindowBound(std::chrono::milliseconds bound,
                                 std::function<void(const char *)> givenUp)
{
    s_bound = bound.count();
    s_givenUp = std::move(givenUp);
}

void EndRequests::ownHangupComes()
{
    s_ownHangup.store(true);
}

pid_t EndRequests::takingThread()
{
    return s_taker.load();
}

void EndRequests::takeSignals()
{
    const unsigned asked = s_asked.load();
    if (takeWaiting() && m_end) {
        // The end goes by what is unsaved now, not at the last idle.
        if (m_unsaved)
            tellWorkNow();
        m_end();
    }
    // The requests that had come are taken and their end has run; one that
    // came meanwhile is taken next.
    if (s_ended.load() < asked)
        s_ended.store(asked);
}
