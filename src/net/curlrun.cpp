/*
 * Drives one libcurl transfer at a time on the calling thread and turns its result code into a
 * sentence for the user. runTransfer() registers the multi handle with the stopper, then
 * alternates between letting libcurl work and waiting for the network until the transfer finishes,
 * stalls or is stopped. libcurl's callbacks feed the watch on that same thread, while stop() may
 * come from another, so the stopper's state is guarded by a mutex. Limits go onto the easy handle
 * through applyLimits() before the run.
 */
#include "curlrun.h"

#include <algorithm>
#include <curl/curl.h>

#include "ftplisting.h"

namespace velk {

// The flag is never cleared, so a stopper serves one operation. Waking under the lock keeps
// detach() waiting, and with it the return of runTransfer(), so the multi handle cannot be cleaned
// up during the wakeup.
void TransferStopper::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

bool TransferStopper::stopped() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

// Testing the flag and storing the handle under one lock leaves no gap: stop() either finds a
// handle to wake or makes this answer false.
bool TransferStopper::attach(CURLM *multi)
{
    std::lock_guard lock(m_mutex);
    if (m_stopped)
        return false;
    m_multi = multi;
    return true;
}

void TransferStopper::detach()
{
    std::lock_guard lock(m_mutex);
    m_multi = nullptr;
}

// m_lastSign copies m_start, which works because m_start is declared before it in the class.
TransferWatch::TransferWatch(std::chrono::milliseconds time, std::chrono::milliseconds stall)
    : m_start(Clock::now()), m_time(time), m_stall(stall), m_lastSign(m_start)
{
}

void TransferWatch::heard()
{
    m_lastSign = Clock::now();
    m_counting = true;
}

// Counts as a sign of life too, so a callback that receives data needs no separate heard().
void TransferWatch::arrived()
{
    heard();
    m_answerBegun = true;
}

bool TransferWatch::stalled() const
{
    return msUntilStall() == 0;
}

// With a limit of 30000 ms and 12000 ms of silence this gives 18000; after 31000 ms it gives 0,
// not a negative number that could pass for the -1 of no count.
qint64 TransferWatch::msUntilStall() const
{
    if (!m_counting || m_stall.count() <= 0)
        return -1;
    const auto silent =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_lastSign);
    return std::max<qint64>(0, (m_stall - silent).count());
}

bool TransferWatch::outOfTime() const
{
    // libcurl counts from a moment later than the watch's, in whole
    // milliseconds; a little leeway keeps its rounding from mattering.
    constexpr std::chrono::milliseconds leeway(50);
    // With a limit of 60000 ms this turns true 59950 ms after the watch was made.
    return m_time.count() > 0 && Clock::now() - m_start + leeway >= m_time;
}

int runTransfer(CURLM *multi, CURL *easy, TransferStopper &stopper, TransferWatch &watch)
{
    // A stop that came before the start ends here, with nothing added to the multi handle that
    // would need removing.
    if (!stopper.attach(multi))
        return CURLE_ABORTED_BY_CALLBACK;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        stopper.detach();
        return CURLE_FAILED_INIT;
    }
    int result = CURLE_OK;
    bool stalled = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        bool done = false;
        int queued = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
                done = true;
            }
        }
        // Tested before the stall, so a transfer that has just finished keeps its own result
        // however long it was silent.
        if (done || running == 0)
            break;
        if (watch.stalled()) {
            stalled = true;
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        // The wait ends on network activity, on curl's own timers, when the
        // transfer would stall and at once when stop() wakes it.
        const qint64 untilStall = watch.msUntilStall();
        // With 400 ms left the wait is 400; with 18000 ms left, or no stall being counted, it is
        // 1000.
        const int wait =
            untilStall < 0 ? 1000 : static_cast<int>(std::min<qint64>(untilStall, 1000));
        // libcurl remembers a wakeup sent before the poll begins, so a stop() during
        // curl_multi_perform() still cuts this wait short.
        curl_multi_poll(multi, nullptr, 0, wait, nullptr);
        if (stopper.stopped()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
    }
    // Every way out of the loop passes here; once detached, a late stop() only sets its flag and
    // leaves the multi handle alone.
    stopper.detach();
    curl_multi_remove_handle(multi, easy);
    // libcurl says only that time ran out; an answer that was still coming
    // when the overall limit ended it did not stall, it did not finish.
    if (!stalled && result == CURLE_OPERATION_TIMEDOUT && watch.outOfTime() && watch.answerBegun())
        return unfinishedCode();
    return result;
}

// A limit of zero leaves its option untouched. A stall limit of 5000 ms gives a connect limit of
// 10000, one of 30000 stays 30000.
void applyLimits(CURL *easy, const TransferLimits &limits)
{
    if (limits.time.count() > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.time.count()));
    // Connecting (with the TLS handshake) gets at least ten seconds of its
    // own, so that a busy machine is not taken for a silent server.
    if (limits.stall.count() > 0)
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::max<qint64>(limits.stall.count(), 10000)));
    // An announced length over the limit ends the transfer before its body;
    // the writers count what arrives without one.
    if (limits.bytes > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.bytes));
}

int stallSeconds(const TransferLimits &limits)
{
    const qint64 ms = limits.stall.count();
    // 1500 ms becomes 2 and 1 ms becomes 1: rounding down would turn a short limit into 0, which
    // means none. The cap is one day, 86400.
    return ms <= 0 ? 0 : static_cast<int>(std::min<qint64>((ms + 999) / 1000, 24 * 3600));
}

int tooLargeCode()
{
    return CURLE_FILESIZE_EXCEEDED;
}

QString writeFailureText(const QString &diskReason)
{
    QString text = transferFailureText(CURLE_WRITE_ERROR);
    // Drops the sentence's full stop to append the reason, so the write error text must keep
    // ending in exactly one.
    if (!diskReason.isEmpty())
        text = text.chopped(1) + QStringLiteral(": ") + diskReason + QLatin1Char('.');
    return text;
}

int writeErrorCode()
{
    return CURLE_WRITE_ERROR;
}

int stoppedCode()
{
    return CURLE_ABORTED_BY_CALLBACK;
}

int timedOutCode()
{
    return CURLE_OPERATION_TIMEDOUT;
}

int unfinishedCode()
{
    // Beyond libcurl's own codes, so that it is never taken for one of them.
    return 1000 + CURLE_OPERATION_TIMEDOUT;
}

QString transferFailureText(int curlCode, qint64 sizeLimit)
{
    // Tested before the cast below, because this value lies outside CURLcode.
    if (curlCode == unfinishedCode())
        return QStringLiteral("The transfer did not finish in time.");
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
        return {};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("The server's address could not be found. Check the internet "
                              "connection.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("The server could not be reached. It may be down, or the internet "
                              "connection may be out.");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("The server did not answer in time.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("The server's certificate could not be verified, so the "
                              "connection was not trusted and nothing was sent.");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("The server closed the connection without answering.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("The connection was lost before the answer was complete.");
    case CURLE_FILESIZE_EXCEEDED:
        // Without a limit above zero, the default, the sentence names no size.
        return sizeLimit > 0 ? QStringLiteral("The server's answer was larger than %1, so it "
                                              "was not accepted.")
                                   .arg(FormatBytes(static_cast<double>(sizeLimit)))
                             : QStringLiteral("The server's answer was too large, so it was not "
                                              "accepted.");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("What arrived could not be written to the disk.");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("The transfer was cancelled.");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("The server refused the log-on.");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("The file is not on the server.");
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return QStringLiteral("The server would not send the file.");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("The server's address is not one Velk may use.");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("The server sent the request elsewhere.");
    default:
        return QStringLiteral("The transfer failed: %1.")
            .arg(QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(curlCode))));
    }
}

} // namespace velk
