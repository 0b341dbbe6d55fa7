#pragma once

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "disk/staging.h"
#include "support/diskevents.h"

namespace velktest {

// Another Velk at work in the Velk folder `root`: its lock file
// ".velk-download.lock" held, as a running Velk holds it while it makes a
// download's folder or swaps an item there, until this ends. Made while
// this Velk holds it (from a hook), it takes it as soon as this Velk lets it
// go.
class RootHeld final
{
public:
    explicit RootHeld(const QString &root)
        : m_fd(::open(QFile::encodeName(QDir(root).filePath(QStringLiteral(".velk-download.lock")))
                          .constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd < 0)
            return;
        m_taker = std::thread([this] {
            // A lock of its own open file, which another of this process
            // keeps off as another process's would.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!m_stop && std::chrono::steady_clock::now() < until) {
                if (velk::lockWhole(m_fd) == velk::Locked::Held) {
                    m_held = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    ~RootHeld()
    {
        m_stop = true;
        if (m_taker.joinable())
            m_taker.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RootHeld(const RootHeld &) = delete;
    RootHeld &operator=(const RootHeld &) = delete;

    // Waits until it is held; false when it never was.
    bool waitHeld()
    {
        if (m_taker.joinable())
            m_taker.join();
        return m_held;
    }

private:
    int m_fd = -1;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_held = false;
    std::thread m_taker;
};

// Runs `work` while another Velk is at work in the Velk folder `root`: from
// the start (held before `work` begins), or from the moment the work has made
// its download's folder, as the new item would take its place. The other
// Velk lets go once `work` has ended. False when it never held the folder.
inline bool whileAnotherVelkIsAtWork(const QString &root, bool fromTheStart,
                                     const std::function<void()> &work)
{
    std::unique_ptr<RootHeld> other;
    std::optional<PlayedDiskEvents> events;
    if (fromTheStart) {
        other = std::make_unique<RootHeld>(root);
        if (!other->waitHeld())
            return false;
    } else {
        events.emplace().onStagingMade = [&other, &root](const QString &) {
            if (!other)
                other = std::make_unique<RootHeld>(root);
        };
    }
    work();
    events.reset();
    return other && other->waitHeld();
}

} // namespace velktest
