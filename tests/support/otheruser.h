#pragma once

#include <ftw.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// The pilot as an ordinary user: the tests run as root, and give the test
// profile to the user nobody while they play him.
namespace velktest {

inline constexpr uid_t kOtherUser = 65534;
inline constexpr gid_t kOtherGroup = 65534;

namespace otheruser {

inline uid_t &treeOwner()
{
    static uid_t owner = 0;
    return owner;
}

inline gid_t &treeGroup()
{
    static gid_t group = 0;
    return group;
}

} // namespace otheruser

// Gives `folder` and everything under it (a link itself, never what it
// points at) to `uid`:`gid`.
inline void giveTree(const QString &folder, uid_t uid, gid_t gid)
{
    otheruser::treeOwner() = uid;
    otheruser::treeGroup() = gid;
    ::nftw(
        QFile::encodeName(folder).constData(),
        [](const char *path, const struct stat *, int, struct FTW *) {
            (void)::lchown(path, otheruser::treeOwner(), otheruser::treeGroup());
            return 0;
        },
        16, FTW_PHYS);
}

// The test profile (HOME) is the other user's while this lives, root's
// again after.
class ProfileOfAnotherUser final
{
public:
    ProfileOfAnotherUser() { giveTree(path(), kOtherUser, kOtherGroup); }
    ~ProfileOfAnotherUser() { giveTree(path(), 0, 0); }
    ProfileOfAnotherUser(const ProfileOfAnotherUser &) = delete;
    ProfileOfAnotherUser &operator=(const ProfileOfAnotherUser &) = delete;

    static QString path() { return QDir::homePath(); }
};

// The pilot running Velk as himself, an ordinary user, with the umask
// `mask`: while it lives, the test profile is his (see
// ProfileOfAnotherUser) and every thread of this process reaches the disk
// as the user and group 65534, so that modes stop Velk as they stop him
// (root passes every mode); root again after, with the umask it had.
class AsThePilotWithUmask final
{
public:
    explicit AsThePilotWithUmask(mode_t mask) : m_mask(::umask(mask))
    {
        // Effective ids only, for every thread at once (the C library
        // passes them on); the saved root gets them back.
        if (::setegid(kOtherGroup) != 0 || ::seteuid(kOtherUser) != 0) {
            (void)::setegid(0);
            m_whyNot = QStringLiteral("this process cannot become the user 65534 (it takes root)");
            return;
        }
        // A process whose user changed is no longer its own in /proc; the
        // pilot's Velk always is.
        (void)::prctl(PR_SET_DUMPABLE, 1);
    }
    ~AsThePilotWithUmask()
    {
        (void)::seteuid(0);
        (void)::setegid(0);
        (void)::prctl(PR_SET_DUMPABLE, 1);
        ::umask(m_mask);
    }
    AsThePilotWithUmask(const AsThePilotWithUmask &) = delete;
    AsThePilotWithUmask &operator=(const AsThePilotWithUmask &) = delete;

    // Why it could not be the pilot, for the skip message; empty when it is.
    QString whyNot() const { return m_whyNot; }

private:
    ProfileOfAnotherUser m_profile;
    mode_t m_mask;
    QString m_whyNot;
};

// The mode of the item at `path` (a link itself), its permission bits
// only; -1 when there is none.
inline int modeOf(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

} // namespace velktest
