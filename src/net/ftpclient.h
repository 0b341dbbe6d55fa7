#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "curlrun.h"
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
// never waits on the network and Cancel (Disconnect) ends the operation at
// once. Each operation has an overall time limit and a size limit besides
// the time-out without an answer.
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
    // with TimedOut, however slowly data keeps coming before; 0 stands for
    // 30. It also bounds the log-on. A shorter stall limit in the
    // operation's limits takes its place.
    int Timeout = 0;
    // The log-on, a listing and a text file: how long each may take in all
    // and how large it may be. An operation past its time ends with
    // TimedOut, an answer past its size with ProtocolError.
    TransferLimits Limits;
    // Any other file (an archive, a PDF).
    TransferLimits FileLimits{std::chrono::minutes(10), qint64(256) << 20};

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
    // The whole seconds after which the last TimedOut came: the time-out
    // without an answer, or the overall time limit of the operation.
    int lastTimeoutSeconds() const { return m_lastTimeout; }
    // Whether the last TimedOut came from the overall limit while a listing
    // or file was still arriving, rather than from the server falling silent.
    bool lastTimeoutUnfinished() const { return m_lastTimeoutUnfinished; }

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
    // The server refused a command of a listing or download (its reply
    // line), or a transfer failed on its way (what happened, in plain
    // words); the connection stays open.
    void protocolError(const QString &response);
    // The local disk could not take a download: the local file and the
    // disk's own words ("No space left on device"); nothing of it is kept
    // and the connection stays open.
    void writeFailed(const QString &localFile, const QString &reason);
    // The connection is gone (or could not be made, or TLS failed).
    void tcpError(int code, const QString &text);

public:
    // Ends an operation on the socket's thread (used by the worker's hand-over).
    void settle(int outcome, const QString &reply, int code, int timeoutSeconds,
                const QString &file, const std::function<void()> &done);

private:
    void start(std::function<void(FTPWorker &)> job);
    void reportFailure(int outcome, const QString &reply, int code, int timeoutSeconds,
                       const QString &file);
    std::function<void(double, double, double)> progressReporter(int gen);

    // Stops the operation under way and answers the stopper of the next.
    std::shared_ptr<TransferStopper> nextOperation();

    QThread *m_thread;
    FTPWorker *m_worker;
    std::shared_ptr<std::atomic<int>> m_generation;
    std::shared_ptr<TransferStopper> m_stopper;
    int m_lastTimeout = 0;
    bool m_lastTimeoutUnfinished = false;
    bool m_loggedIn = false;
    bool m_connected = false;
    bool m_busy = false;
};

} // namespace velk
