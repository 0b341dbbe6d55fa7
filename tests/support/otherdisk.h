#pragma once

#include <QString>
#include <QTemporaryDir>

namespace velktest {

// A folder on a disk other than the test profile's, where a rename into the
// profile's Trash cannot reach: a small file system mounted for the test
// when it may mount one (as root), else a folder of its own in /dev/shm when
// that is another disk without a shared Trash. What it made goes at the end,
// the mount and what the tests put in that disk's Trash included.
class OtherDisk final
{
public:
    OtherDisk();
    ~OtherDisk();
    Q_DISABLE_COPY_MOVE(OtherDisk)

    // The test's folder on that disk; empty when there is no other disk.
    QString path() const { return m_path; }
    // The disk's top folder, where it is mounted.
    QString top() const { return m_top; }
    // Whether the whole disk is the test's, so that its top folder may be
    // laid out as the test likes and the disk made read-only.
    bool ownDisk() const { return m_mounted; }
    // Why there is no other disk, for the skip message.
    QString whyNone() const { return m_whyNone; }
    bool makeReadOnly();
    // Puts the Velk folder on this disk, linked from the data home, until
    // this ends; the later tests find a Velk folder of their own again.
    bool holdDataRoot();

private:
    QTemporaryDir m_base;
    QString m_path;
    QString m_top;
    QString m_whyNone;
    bool m_mounted = false;
    bool m_holdsDataRoot = false;
};

} // namespace velktest
