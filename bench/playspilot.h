#pragma once

// Who a benchmark's disk work runs as: root on root's own folders, where
// every way Velk opens is judged, or the pilot on his, as a Velk started as
// root works on each profile. The pilot is the unprivileged user 65534,
// played by the calling thread's file-system ids.
#include <ftw.h>
#include <string>
#include <sys/fsuid.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace velkbench {

inline constexpr uid_t kPilot = 65534;

class PlaysPilot
{
public:
    // Where `pilot`, gives `folder` and all in it to him and plays him on
    // this thread until this ends; otherwise works as the process does.
    PlaysPilot(bool pilot, const QString &folder) : m_pilot(pilot)
    {
        if (!pilot)
            return;
        if (::geteuid() != 0) {
            m_whyNot = "only root may play the pilot";
            return;
        }
        ::nftw(
            QFile::encodeName(folder).constData(),
            [](const char *item, const struct stat *, int, struct FTW *) {
                return ::lchown(item, kPilot, kPilot);
            },
            16, FTW_PHYS);
        ::setfsgid(kPilot);
        ::setfsuid(kPilot);
    }
    ~PlaysPilot()
    {
        if (m_pilot && m_whyNot.empty()) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    PlaysPilot(const PlaysPilot &) = delete;
    PlaysPilot &operator=(const PlaysPilot &) = delete;

    bool plays() const { return m_whyNot.empty(); }
    const std::string &whyNot() const { return m_whyNot; }

private:
    bool m_pilot;
    std::string m_whyNot;
};

} // namespace velkbench
