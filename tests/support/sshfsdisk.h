#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace velktest {

// A real sshfs disk, mounted for the test over a folder of its own through
// an SSH server of its own on 127.0.0.1 (a key made for it, no password).
// Unmounted, and its server ended, when this ends. Where no SSH server can
// run here (no sshd or sshfs, no FUSE, not root), none is mounted and
// whyNone() says why.
class SshfsDisk final
{
public:
    SshfsDisk();
    ~SshfsDisk();
    Q_DISABLE_COPY_MOVE(SshfsDisk)

    // The disk's top folder, where it is mounted; empty when it is not.
    QString path() const { return m_path; }
    // Why no disk could be mounted, for the skip message.
    QString whyNone() const { return m_whyNone; }

private:
    bool startServer(const QString &user);
    bool mount(const QString &user);
    QString said(const QString &log) const;

    QTemporaryDir m_base;
    QProcess m_server;
    QProcess m_client;
    quint16 m_port = 0;
    QString m_path;
    QString m_whyNone;
};

} // namespace velktest
