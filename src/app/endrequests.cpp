#include "app/endrequests.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe from the signal handler to the event loop: the handler writes a
// byte into [1], the loop reads [0]. Nothing else may happen in a handler.
int s_pipe[2] = {-1, -1};
std::array<struct sigaction, kSignals.size()> s_former{};
// Set once the work is on disk: the handler itself ends the program.
volatile std::sig_atomic_t s_atOnce = 0;

void onSignal(int)
{
    if (s_atOnce)
        ::_exit(0);
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request: the byte may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = saved;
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
    delete m_notifier;
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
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

void EndRequests::takeSignals()
{
    if (takeWaiting() && m_end)
        m_end();
}
