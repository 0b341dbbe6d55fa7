#pragma once

#include <chrono>

#include <QtGlobal>

namespace velk {

// How long one transfer may take from start to end, and how many bytes its
// answer may bring. Every request, listing and download has both, and most
// have a shorter limit on how long they may go on with nothing arriving.
struct TransferLimits
{
    std::chrono::milliseconds time{60000};
    qint64 bytes = qint64(1) << 20;
    // A transfer that has moved nothing for this long has stalled and ends
    // as if out of time; zero for no such limit.
    std::chrono::milliseconds stall{0};
};

} // namespace velk
