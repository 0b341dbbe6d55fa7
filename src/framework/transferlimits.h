#pragma once

#include <chrono>

#include <QtGlobal>

namespace velk {

// How long one transfer may take from start to end, and how many bytes its
// answer may bring. Every request, listing and download has both.
struct TransferLimits
{
    std::chrono::milliseconds time{60000};
    qint64 bytes = qint64(1) << 20;
};

} // namespace velk
