#pragma once

// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <QByteArray>
#include <QList>
#include <QString>

#include "support/fusedisk.h"

namespace velktest {

// While it lives, the data home (and with it the data root "Velk" and the
// Trash) is the folder given, such as a test's FUSE disk.
class DataHomeAt
{
public:
    explicit DataHomeAt(const QString &folder) : m_before(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", folder.toLocal8Bit());
    }
    ~DataHomeAt() { qputenv("XDG_DATA_HOME", m_before); }
    DataHomeAt(const DataHomeAt &) = delete;
    DataHomeAt &operator=(const DataHomeAt &) = delete;

private:
    QByteArray m_before;
};

// While it lives, the settings folder (XDG_CONFIG_HOME) is the folder given,
// such as a test's full FUSE disk; a settings document loaded meanwhile is
// saved there.
class ConfigHomeAt
{
public:
    explicit ConfigHomeAt(const QString &folder) : m_before(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", folder.toLocal8Bit());
    }
    ~ConfigHomeAt() { qputenv("XDG_CONFIG_HOME", m_before); }
    ConfigHomeAt(const ConfigHomeAt &) = delete;
    ConfigHomeAt &operator=(const ConfigHomeAt &) = delete;

private:
    QByteArray m_before;
};

// While it lives, the settings folder is a FUSE disk of its own that holds
// `settings` as "Velk.plist" and is then full: every later write there
// fails with "No space left on device" (disk().path() is empty when none
// could be mounted: skip the test).
class FullSettingsFolder
{
public:
    explicit FullSettingsFolder(const QByteArray &settings)
        : m_disk(FuseDisk::Sync::Writes, settings.size())
    {
        if (m_disk.path().isEmpty())
            return;
        writeFile(file(), settings);
        m_home.emplace(m_disk.path());
    }
    FullSettingsFolder(const FullSettingsFolder &) = delete;
    FullSettingsFolder &operator=(const FullSettingsFolder &) = delete;

    const FuseDisk &disk() const { return m_disk; }
    // The settings file on the disk.
    QString file() const { return m_disk.path() + QStringLiteral("/Velk.plist"); }

private:
    FuseDisk m_disk;
    std::optional<ConfigHomeAt> m_home;
};

// While it lives, the data home is a FUSE disk of its own (disk().path() is
// empty when none could be mounted: skip the test).
class DataHomeOnDisk
{
public:
    // A disk with room for all that notes every file it takes bytes for.
    DataHomeOnDisk() : m_disk(FuseDisk::noting()) {}
    // A disk with room for all that answers a sync as `sync` says.
    explicit DataHomeOnDisk(FuseDisk::Sync sync) : m_disk(sync) {}
    // A disk that fills `at` bytes into `file`, one that a disk with room for
    // all took; what fails while it lives is traced by `name` and `at`.
    DataHomeOnDisk(const FuseDisk::Written &file, qint64 at, const std::string &name)
        : m_trace(std::in_place, __FILE__, __LINE__,
                  name + ", full after byte " + std::to_string(at)),
          m_disk(FuseDisk::Sync::Writes, file.before + at)
    {
    }
    DataHomeOnDisk(const DataHomeOnDisk &) = delete;
    DataHomeOnDisk &operator=(const DataHomeOnDisk &) = delete;

    // Where a disk is made to fill in a file of `bytes` bytes: at its first
    // byte, in its middle and at its last byte.
    static QList<qint64> fillPoints(qint64 bytes) { return {0, bytes / 2, bytes - 1}; }

    const FuseDisk &disk() const { return m_disk; }
    // The files the disk took bytes for whose path from its top folder
    // `picked` picks, in the order it first took them.
    QList<FuseDisk::Written> written(const std::function<bool(const QString &)> &picked) const
    {
        QList<FuseDisk::Written> files;
        for (const FuseDisk::Written &w : m_disk.written()) {
            if (picked(w.path))
                files.append(w);
        }
        return files;
    }

private:
    std::optional<::testing::ScopedTrace> m_trace;
    FuseDisk m_disk;
    DataHomeAt m_home{m_disk.path()};
};

} // namespace velktest
