#pragma once

#include <chrono>
#include <mutex>

#include <QString>

#include "transferlimits.h"

typedef void CURLM;
typedef void CURL;

namespace velk {

class TransferWatch;

// Ends a transfer that runs on another thread at once: the transfer's wait
// for the network is woken and the transfer gives up. Shared by the thread
// that runs the transfer and the one that may stop it.
class TransferStopper final
{
public:
    // Any thread; may be called before, during or after the transfer.
    void stop();
    bool stopped() const;
    // Runs `report` unless stop() has been called, holding off stop() while
    // it runs: once stop() has returned, no report of the transfer is made.
    template <typename Report> void report(Report &&report)
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopped)
            report();
    }

private:
    friend int runTransfer(CURLM *multi, CURL *easy, TransferStopper &stopper,
                           TransferWatch &watch);
    bool attach(CURLM *multi);
    void detach();

    mutable std::mutex m_mutex;
    bool m_stopped = false;
    CURLM *m_multi = nullptr;
};

// Keeps the time of one transfer's last sign of life against its stall
// limit, and whether its answer has begun to arrive. A stall is a span of
// the limit with nothing at all: a slow answer that keeps coming is none,
// however slow. Used on the thread that runs the transfer, by its callbacks.
class TransferWatch final
{
public:
    // `time`: the overall limit; `stall`: how long the transfer may go with
    // nothing happening (zero for no such limit).
    TransferWatch(std::chrono::milliseconds time, std::chrono::milliseconds stall);

    // Something came or went (the connection was made, a reply line, bytes
    // sent): the stall's span starts again. Silence before the first sign
    // of life is left to the connect limit.
    void heard();
    // Bytes of the answer arrived.
    void arrived();

    bool answerBegun() const { return m_answerBegun; }
    // Whether the transfer has gone the stall limit with nothing happening.
    bool stalled() const;
    // How long the transfer may yet go without a sign of life before it has
    // stalled; -1 when no stall is being counted.
    qint64 msUntilStall() const;
    // Whether the overall limit has run out since the watch was made.
    bool outOfTime() const;

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point m_start;
    std::chrono::milliseconds m_time;
    std::chrono::milliseconds m_stall;
    Clock::time_point m_lastSign;
    bool m_counting = false;
    bool m_answerBegun = false;
};

// Runs one prepared easy handle to its end through a multi handle on the
// calling thread; answers libcurl's result (CURLE_ABORTED_BY_CALLBACK when
// it was stopped). The easy handle's own limits (time, size) apply, and the
// watch's stall limit: a transfer that stalls ends with
// CURLE_OPERATION_TIMEDOUT, one whose overall limit ran out after its answer
// had begun with unfinishedCode().
int runTransfer(CURLM *multi, CURL *easy, TransferStopper &stopper, TransferWatch &watch);

// Sets the overall time limit, the connect limit and the size limit on an
// easy handle; the stall limit is the watch's, in runTransfer.
void applyLimits(CURL *easy, const TransferLimits &limits);
// The stall limit in whole seconds, rounded up; 0 for none.
int stallSeconds(const TransferLimits &limits);

// What a failed transfer means, in words a pilot can act on: libcurl's
// result code, with the size limit in force for an answer that was too
// large. Empty for a transfer that did not fail.
QString transferFailureText(int curlCode, qint64 sizeLimit = 0);

// What a transfer whose answer the disk could not take means: the disk's
// own reason ("No space left on device") after the words of
// transferFailureText for a write error.
QString writeFailureText(const QString &diskReason);
// The code a transfer ends with when what arrived could not be written.
int writeErrorCode();

// The code a transfer ends with when its answer was larger than allowed.
int tooLargeCode();
// The code a stopped transfer ends with.
int stoppedCode();
// The code of a transfer that ran out of time with nothing arriving.
int timedOutCode();
// The code of a transfer whose overall time limit ran out while its answer
// was still arriving; not one of libcurl's codes.
int unfinishedCode();

} // namespace velk
