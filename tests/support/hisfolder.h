#pragma once

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/otheruser.h"
#include "support/testsupport.h"

// A folder of another user's (nobody) for a Velk that works as root on
// root's own profile (the tests run as root), and root's file only root may
// read, which his links name: what root's links, or his folders inside
// root's profile, could lead such a Velk to.
namespace velktest {

class HisFolder final
{
public:
    HisFolder() : m_dir(QDir::tempPath() + QStringLiteral("/velk-his-XXXXXX"))
    {
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        QDir(m_dir.path()).mkpath(QStringLiteral("roots"));
        ::chmod(QFile::encodeName(m_dir.filePath(QStringLiteral("roots"))).constData(), 0700);
        writeFile(rootsFile(), rootsBytes());
        ::chmod(QFile::encodeName(rootsFile()).constData(), 0600);
        makeHis(path());
    }

    // His folder, 0755.
    QString path() const { return m_dir.filePath(QStringLiteral("his")); }
    // Root's 0600 file, of root's bytes, in a folder only root may enter.
    QString rootsFile() const { return m_dir.filePath(QStringLiteral("roots/file")); }
    static QByteArray rootsBytes() { return "root's own bytes, for root alone"; }

    // Makes the folder `folder` his (0755).
    static void makeHis(const QString &folder)
    {
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        ::lchown(QFile::encodeName(folder).constData(), kOtherUser, kOtherGroup);
    }
    // His link `link` to `target`.
    static void hisLink(const QString &target, const QString &link)
    {
        QFile::link(target, link);
        ::lchown(QFile::encodeName(link).constData(), kOtherUser, kOtherGroup);
    }

    // The items under `folder` (the folder itself left out, links as
    // links) that are not his: what root put there.
    static QStringList notHisUnder(const QString &folder)
    {
        s_found().clear();
        s_root() = QFile::encodeName(folder);
        ::nftw(
            s_root().constData(),
            [](const char *item, const struct stat *info, int, struct FTW *) {
                if (info->st_uid != kOtherUser && QByteArray(item) != s_root())
                    s_found().append(QFile::decodeName(item));
                return 0;
            },
            16, FTW_PHYS);
        return s_found();
    }

    // What a Velk working as root tells the pilot of a folder of his.
    static QString belongsToHim(const QString &folder)
    {
        return QStringLiteral("The folder ") + folder +
               QStringLiteral(" belongs to nobody (user 65534): start Velk as him.");
    }

private:
    static QStringList &s_found()
    {
        static QStringList found;
        return found;
    }
    static QByteArray &s_root()
    {
        static QByteArray root;
        return root;
    }

    QTemporaryDir m_dir;
};

} // namespace velktest
