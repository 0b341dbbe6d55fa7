#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "ftplisting.h"

class QThread;

namespace velk {

class FTPWorker;

// One download of a queue: the remote path and the local file.
struct FTPTransfer
{
    QString remotePath;
    QString localFile;
};

// Downloads run one after the other by FTPSocket::Perform.
class FTPQueue final
{
public:
    // Adds a download; a local file of the same name is deleted now.
    void DownloadFile(const QString &remotePath, const QString &localFile);
    const QList<FTPTransfer> &transfers() const { return m_transfers; }

private:
    QList<FTPTransfer> m_transfers;
};

// An FTP client connection on libcurl. Every operation runs on a worker
// thread; its events arrive on the thread that owns the socket, so a window
// never waits on the network and Cancel (Disconnect) always answers.
// FTPS is used whenever the server offers it; a certificate that fails
// verification ends the operation with an error, never with plain FTP.
class FTPSocket final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FTPSocket)

public:
    explicit FTPSocket(QObject *parent = nullptr);
    ~FTPSocket() override;

    // Whole seconds without an answer or data after which an operation ends
    // with TimedOut; 0 stands for 30. It also bounds the log-on.
    int Timeout = 0;

    bool LoggedIn() const { return m_loggedIn; }
    bool IsConnected() const { return m_connected; }
    bool isBusy() const { return m_busy; }

    // Drops any connection, connects and logs on.
    void Login(const QString &host, int port, const QString &user, const QString &password);
    // Lists a folder; a path without a leading "/" is relative to the
    // folder that the log-on lands in.
    void ListFiles(const QString &path, bool allFiles);
    // Downloads one file; a local file of the same name is deleted first.
    // Text files (by extension) get their CR LF line ends made local.
    void DownloadFile(const QString &remotePath, const QString &localFile);
    // Runs the queue's downloads in order, stopping at the first failure.
    void Perform(const FTPQueue &queue);
    // Ends the connection; an operation under way is abandoned silently.
    void Disconnect();
    void Close() { Disconnect(); }

    // The time-out in force, in whole seconds.
    int effectiveTimeout() const { return Timeout > 0 ? Timeout : 30; }

signals:
    void loggedIn();
    void loginFailed(const QString &response);
    void listReceived(const velk::FTPListing &listing, bool allFiles);
    void fileComplete(const QString &remotePath, const QString &localFile, bool isText);
    // Every transfer of the queue arrived whole.
    void queueCompleted();
    void transferProgress(double done, double total, double piece);
    void progressChange(const QString &task, const QString &status);
    void timedOut(const QString &response);
    // The server refused a command of a listing or download; the
    // connection stays open.
    void protocolError(const QString &response);
    // The connection is gone (or could not be made, or TLS failed).
    void tcpError(int code, const QString &text);

public:
    // Ends an operation on the socket's thread (used by the worker's hand-over).
    void settle(int outcome, const QString &reply, int code, const std::function<void()> &done);

private:
    void start(std::function<void(FTPWorker &)> job);
    void reportFailure(int outcome, const QString &reply, int code);
    std::function<void(double, double, double)> progressReporter(int gen);

    QThread *m_thread;
    FTPWorker *m_worker;
    std::shared_ptr<std::atomic<int>> m_generation;
    bool m_loggedIn = false;
    bool m_connected = false;
    bool m_busy = false;
};

} // namespace velk
