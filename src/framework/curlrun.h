#pragma once

#include <mutex>

#include <QString>

#include "transferlimits.h"

typedef void CURLM;
typedef void CURL;

namespace velk {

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
    friend int runTransfer(CURLM *multi, CURL *easy, TransferStopper &stopper);
    bool attach(CURLM *multi);
    void detach();

    mutable std::mutex m_mutex;
    bool m_stopped = false;
    CURLM *m_multi = nullptr;
};

// Runs one prepared easy handle to its end through a multi handle on the
// calling thread; answers libcurl's result (CURLE_ABORTED_BY_CALLBACK when
// it was stopped). The easy handle's own limits (time, size) apply.
int runTransfer(CURLM *multi, CURL *easy, TransferStopper &stopper);

// Sets the overall time limit, the stall limit and the size limit on an
// easy handle.
void applyLimits(CURL *easy, const TransferLimits &limits);
// The stall limit in whole seconds, rounded up; 0 for none.
int stallSeconds(const TransferLimits &limits);

// What a failed transfer means, in words a pilot can act on: libcurl's
// result code, with the size limit in force for an answer that was too
// large. Empty for a transfer that did not fail.
QString transferFailureText(int curlCode, qint64 sizeLimit = 0);

// The code a transfer ends with when its answer was larger than allowed.
int tooLargeCode();
// The code a stopped transfer ends with.
int stoppedCode();
// The code of a transfer that ran out of time.
int timedOutCode();

} // namespace velk
