/*
 * Runs a Python FTP server as a child process for the tests and learns its port from the first
 * line it prints. Files put into the temporary folder are served from there, and waitUntil() keeps
 * this process's event loop turning while a transfer runs.
 */
#include "ftpserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include "support/testsupport.h"

namespace velktest {

FtpServer::FtpServer(const QStringList &extraArguments)
{
    // Debian's python3-pyftpdlib belongs to the system interpreter.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    QStringList args{QStringLiteral(VELK_TOOLS "/ftpserver.py"),
                     QStringLiteral("--root"),
                     m_root.path(),
                     QStringLiteral("--user"),
                     QString::fromLatin1(kUser),
                     QStringLiteral("--password"),
                     QString::fromLatin1(kPassword)};
    args += extraArguments;
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(python, args);
    if (!m_process.waitForStarted(10000))
        return;
    // Output may arrive in pieces, so this waits for a whole line; a timeout or the child's exit
    // ends the loop.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
    }
    // Without a line the text is empty and converts to 0, which started() reports as false.
    m_port = m_process.readLine().trimmed().toInt();
}

FtpServer::~FtpServer()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void FtpServer::put(const QString &relativePath, const QByteArray &bytes) const
{
    writeFile(m_root.path() + QLatin1Char('/') + relativePath, bytes);
}

bool waitUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer guard(20000);
    while (!condition() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asked once more, so a condition met in the last round still counts.
    return condition();
}

} // namespace velktest
