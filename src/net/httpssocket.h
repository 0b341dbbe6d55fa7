#pragma once

#include <chrono>
#include <memory>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "curlrun.h"

class QThread;

namespace velk {

// Form fields of a POST, in the order they are set.
using FormFields = QList<std::pair<QString, QString>>;

// The fields as "application/x-www-form-urlencoded": names and values
// percent-encoded (UTF-8), joined with "&", in the order given.
QByteArray encodeForm(const FormFields &fields);

// What came back from one request.
struct HttpsAnswer
{
    QByteArray body;
    long status = 0;   // the HTTP status; 0 when no answer arrived
    int errorCode = 0; // libcurl's code; 0 when the transfer completed
    QString errorText;
    QString contentType;
    qint64 received = 0; // bytes of the body that arrived

    // A complete answer with a 2xx status.
    bool ok() const { return errorCode == 0 && status >= 200 && status < 300; }
    // The wait gave up: no data arrived in time, or the whole answer did not.
    bool timedOut() const;
    // The socket was closed (Cancel) before the answer was complete.
    bool cancelled() const;
    // The answer was larger than the socket's size limit; nothing of it is used.
    bool tooLarge() const;
};

// Whether a transfer's error code says the answer ended before its
// announced length.
bool endedShort(int errorCode);

// An HTTPS client of one service: synchronous GET and form POST that keep
// the event loop running while they wait, and an asynchronous form POST
// whose answer is written into a file. Every transfer runs on a worker
// thread and reports to this object's thread by queued signals; each has an
// overall time limit and a size limit, and shutDown() ends it at once. The
// peer's certificate and host name are always verified: against the
// system's CA store, plus an optional extra CA file for a private service.
// Redirects are never followed.
class HttpsSocket final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpsSocket)

public:
    explicit HttpsSocket(QObject *parent = nullptr);
    ~HttpsSocket() override;

    // A PEM file of further certificates to trust; empty for none.
    void setCAFile(const QString &file) { m_caFile = file; }
    // How long each later transfer may take in all and how large its
    // answer may be.
    void setLimits(const TransferLimits &limits) { m_limits = limits; }
    const TransferLimits &limits() const { return m_limits; }

    // Sends a request and waits for the answer in a local event loop; the
    // wait gives up when no data has arrived for `idle`.
    HttpsAnswer get(const QString &url, std::chrono::milliseconds idle);
    HttpsAnswer post(const QString &url, const FormFields &form, std::chrono::milliseconds idle);

    // Starts a form POST whose answer body goes into the open file `file`
    // (made and held by the caller, emptied first), written through a
    // descriptor of its own of that very file and never reopened by a path;
    // returns at once. receiveProgress and downloadComplete follow. A file
    // that is not open (-1) ends the transfer at once with the disk's reason
    // for errno as it is at the call. It ends by the limits' overall time
    // or, with nothing arriving, by their stall limit.
    void postToFile(const QString &url, const FormFields &form, int file);

    // Stops a transfer in progress at once (a waiting get or post returns
    // a cancelled answer); it raises no further signals.
    void shutDown();
    bool isBusy() const { return m_worker != nullptr; }

signals:
    // Bytes of the answer body so far and the announced length (-1 when the
    // server announced none).
    void receiveProgress(qint64 received, qint64 total);
    // The asynchronous POST has ended: the answer's status, libcurl's error
    // code (0 when complete) and text, the bytes written and the announced
    // length (-1 when none).
    void downloadComplete(long status, int errorCode, const QString &errorText, qint64 bytes,
                          qint64 announced);

public:
    // One transfer's parameters (used by the worker).
    struct Request;

private:
    HttpsAnswer waitFor(Request request);
    TransferLimits limitsWaiting(std::chrono::milliseconds idle) const;
    void start(Request request);

    QString m_caFile;
    TransferLimits m_limits;
    QThread *m_worker = nullptr;
    std::shared_ptr<TransferStopper> m_stopper;
};

} // namespace velk
