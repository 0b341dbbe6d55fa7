#include "app/endrequests.h"

#include <array>
#include <cerrno>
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

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request: the byte may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = saved;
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

void EndRequests::takeSignals()
{
    char bytes[64];
    while (::read(s_pipe[0], bytes, sizeof bytes) > 0) {
    }
    requested();
}

void EndRequests::requested()
{
    if (m_ended || !m_end)
        return;
    m_ended = true;
    m_end();
}
