#pragma once

#include <functional>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace velktest {

// The FTP server of tools/ftpserver.py on 127.0.0.1 and a free port, serving
// a temporary folder; started by the constructor, stopped by the destructor.
class FtpServer
{
public:
    static constexpr const char *kUser = "velkupdates";
    static constexpr const char *kPassword = "quiver";

    explicit FtpServer(const QStringList &extraArguments = {});
    ~FtpServer();

    bool started() const { return m_port > 0; }
    int port() const { return m_port; }
    // The folder served as the log-on folder.
    QString root() const { return m_root.path(); }
    // Writes a file under the served folder.
    void put(const QString &relativePath, const QByteArray &bytes) const;

private:
    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
};

// Runs the event loop until the condition holds or a generous guard runs
// out; answers the condition.
bool waitUntil(const std::function<bool()> &condition);

} // namespace velktest
