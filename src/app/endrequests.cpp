#include "app/endrequests.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QSocketNotifier>

namespace {

constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe from the signal handler to the event loop: the handler writes a
// byte into [1], the loop reads [0]. Nothing else may happen in a handler.
int s_pipe[2] = {-1, -1};
std::array<struct sigaction, kSignals.size()> s_former{};
// Set once the work is on disk: the handler itself ends the program.
std::atomic<int> s_atOnce{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The watch over the window's thread: the handler counts each request and
// wakes the watch through [1] of its own pipe; the window's thread counts
// those whose end it ran to its return. A request the window's thread does
// not take (a call on a disk that does not answer holds it), or whose end
// stands still, ends the program once that thread has done nothing for the
// bound: no read or write of it returned and it used no time.
int s_wake[2] = {-1, -1};
std::atomic<unsigned> s_asked{0};
std::atomic<unsigned> s_ended{0};
std::atomic<bool> s_stop{false};
static_assert(std::atomic<unsigned>::is_always_lock_free);
pid_t s_window = 0;
std::atomic<std::chrono::milliseconds::rep> s_bound{std::chrono::milliseconds(5000).count()};
std::function<void(const char *)> s_givenUp;

constexpr char kGivenUp[] =
    "Velk was asked to end while it waited for a disk that does not answer, and ended without "
    "saving: the bid order, the overlap data and the settings keep what was last written to "
    "them.\n";

void onSignal(int)
{
    if (s_atOnce)
        ::_exit(0);
    const int saved = errno;
    s_asked.fetch_add(1);
    const char byte = 1;
    // A full pipe already holds a request: the byte may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    [[maybe_unused]] const ssize_t woken = ::write(s_wake[1], &byte, 1);
    errno = saved;
}

// The numbers of /proc's file `name` of the window's thread that grow while
// it works: the bytes and calls of its reads and writes that returned
// ("io"), its page faults and its time in the program and in the system
// ("stat").
std::vector<unsigned long long> workOfWindow(const char *name)
{
    const std::string path = "/proc/self/task/" + std::to_string(s_window) + '/' + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char text[1024] = {};
    const ssize_t length = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (length <= 0)
        return {};
    std::vector<unsigned long long> numbers;
    if (std::strcmp(name, "stat") == 0) {
        // After the name in parentheses, field 3 (the state) on: its page
        // faults are fields 10 to 13, its times 14 and 15.
        const char *at = std::strrchr(text, ')');
        for (int field = 3; at && field <= 15; ++field) {
            at = std::strchr(at + 1, ' ');
            if (at && field >= 10)
                numbers.push_back(std::strtoull(at + 1, nullptr, 10));
        }
        return numbers;
    }
    for (const char *at = text; (at = std::strchr(at, ':')); ++at)
        numbers.push_back(std::strtoull(at + 1, nullptr, 10));
    return numbers;
}

std::vector<unsigned long long> windowWork()
{
    std::vector<unsigned long long> work = workOfWindow("io");
    const std::vector<unsigned long long> times = workOfWindow("stat");
    work.insert(work.end(), times.begin(), times.end());
    return work;
}

[[noreturn]] void giveUp()
{
    // The pilot's work is on disk: the end is as a second request's.
    if (s_atOnce)
        ::_exit(0);
    [[maybe_unused]] const ssize_t said = ::write(STDERR_FILENO, kGivenUp, sizeof kGivenUp - 1);
    ::_exit(1);
}

void watchWindow()
{
    using Clock = std::chrono::steady_clock;
    std::optional<std::vector<unsigned long long>> last;
    Clock::time_point since;
    for (;;) {
        const std::chrono::milliseconds bound(s_bound.load());
        const bool waiting = s_ended.load() < s_asked.load();
        pollfd wake{s_wake[0], POLLIN, 0};
        const auto look =
            std::clamp(bound / 10, std::chrono::milliseconds(10), std::chrono::milliseconds(250));
        ::poll(&wake, 1, waiting ? int(look.count()) : -1);
        char bytes[64];
        while (::read(s_wake[0], bytes, sizeof bytes) > 0) {
        }
        if (s_stop.load())
            return;
        if (s_ended.load() >= s_asked.load()) {
            last.reset();
            continue;
        }
        std::vector<unsigned long long> work = windowWork();
        if (!last || work != *last) {
            last = std::move(work);
            since = Clock::now();
        } else if (Clock::now() - since >= bound) {
            if (s_givenUp) {
                s_givenUp(kGivenUp);
                last.reset();
                s_ended.store(s_asked.load());
                continue;
            }
            giveUp();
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

EndRequests::EndRequests()
{
    if (s_pipe[0] >= 0 || ::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    if (::pipe2(s_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(s_pipe[0]);
        ::close(s_pipe[1]);
        s_pipe[0] = s_pipe[1] = -1;
        return;
    }
    s_window = ::gettid();
    s_asked = 0;
    s_ended = 0;
    s_stop = false;
    m_watch = std::thread(watchWindow);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes of the program's files go on.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &s_former[i]);
    m_catching = true;
}

EndRequests::~EndRequests()
{
    if (!m_catching)
        return;
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &s_former[i], nullptr);
    s_atOnce = 0;
    s_stop = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t woken = ::write(s_wake[1], &byte, 1);
    m_watch.join();
    delete m_notifier;
    for (int *pipe : {s_pipe, s_wake}) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        pipe[0] = pipe[1] = -1;
    }
}

void EndRequests::listen(std::function<void()> end)
{
    m_end = std::move(end);
    if (m_catching && !m_notifier) {
        m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &EndRequests::takeSignals);
    }
}

void EndRequests::endAtOnceFromNowOn()
{
    if (!m_catching)
        return;
    s_atOnce = 1;
    if (takeWaiting())
        endNow();
}

void EndRequests::endNow()
{
    // What the program printed reaches its reader; nothing else is written.
    std::fflush(nullptr);
    ::_exit(0);
}

void EndRequests::setWindowBound(std::chrono::milliseconds bound,
                                 std::function<void(const char *)> givenUp)
{
    s_bound = bound.count();
    s_givenUp = std::move(givenUp);
}

void EndRequests::takeSignals()
{
    const unsigned asked = s_asked.load();
    if (takeWaiting() && m_end)
        m_end();
    // The requests that had come are taken and their end has run; one that
    // came meanwhile is taken next.
    if (s_ended.load() < asked)
        s_ended.store(asked);
}
