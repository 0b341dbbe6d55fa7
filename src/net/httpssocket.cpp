#include "httpssocket.h"

#include <cerrno>
#include <curl/curl.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QUrl>

#include "disk/fd.h"
#include "disk/files.h"

namespace velk {

struct HttpsSocket::Request
{
    QByteArray url;
    bool post = false;
    QByteArray body;
    std::shared_ptr<const UniqueFd> file; // none: the answer is kept in memory
    int fileError = 0;                    // why there is no file to write to (errno)
    QString caFile;
    TransferLimits limits;
};

namespace {

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where a transfer's answer goes and what it has seen so far; lives on the
// worker thread for the length of one transfer.
struct Sink
{
    QByteArray *memory = nullptr;
    int file = -1;     // the open file the answer goes into
    int diskError = 0; // why the file did not take what came (errno)
    qint64 written = 0;
    qint64 limit = 0; // bytes; 0 for none
    bool tooLarge = false;
    std::function<void(qint64, qint64)> progress;
    qint64 lastReported = -1;
    TransferWatch *watch = nullptr;
    curl_off_t lastSent = 0;
};

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const qint64 bytes = qint64(size * count);
    // An answer without an announced length is counted as it comes.
    if (sink->limit > 0 && sink->written + bytes > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    sink->watch->arrived();
    if (sink->memory)
        sink->memory->append(data, bytes);
    else if ((sink->diskError = writeAll(sink->file, data, bytes)) != 0)
        return 0; // a failed write ends the transfer with CURLE_WRITE_ERROR
    sink->written += bytes;
    return size_t(bytes);
}

// The status line and headers are the answer beginning.
size_t headerArrived(char *, size_t size, size_t count, void *user)
{
    static_cast<Sink *>(user)->watch->arrived();
    return size * count;
}

// The connection is made (with its TLS handshake): from here on a silence
// counts towards a stall.
int connected(void *user, char *, char *, int, int)
{
    static_cast<Sink *>(user)->watch->heard();
    return CURL_PREREQFUNC_OK;
}

int reportProgress(void *user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t sent)
{
    auto *sink = static_cast<Sink *>(user);
    // A request still going out is no stall.
    if (sent != sink->lastSent) {
        sink->lastSent = sent;
        sink->watch->heard();
    }
    if (sink->progress && now > 0 && now != sink->lastReported) {
        sink->lastReported = now;
        sink->progress(now, total > 0 ? total : -1);
    }
    return 0;
}

// The system's CA bundle followed by the extra file, so that a private
// service's CA is trusted in addition to, not instead of, the system's.
std::optional<QByteArray> trustedCertificates(CURL *curl, const QString &extraFile, QString &why)
{
    QFile extra(extraFile);
    if (!extra.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("The CA file \"%1\" cannot be read.").arg(extraFile);
        return std::nullopt;
    }
    QByteArray bundle;
    char *systemBundle = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &systemBundle) == CURLE_OK && systemBundle) {
        QFile system(QString::fromLocal8Bit(systemBundle));
        if (system.open(QIODevice::ReadOnly))
            bundle = system.readAll() + '\n';
    }
    return bundle + extra.readAll();
}

HttpsAnswer perform(const HttpsSocket::Request &request, TransferStopper &stopper,
                    std::function<void(qint64, qint64)> progress, qint64 &announced)
{
    HttpsAnswer answer;
    announced = -1;
    CURL *curl = curl_easy_init();
    CURLM *multi = curl_multi_init();
    std::unique_ptr<CURL, void (*)(CURL *)> guard(curl, curl_easy_cleanup);
    std::unique_ptr<CURLM, CURLMcode (*)(CURLM *)> multiGuard(multi, curl_multi_cleanup);
    if (!curl || !multi) {
        answer.errorCode = CURLE_FAILED_INIT;
        answer.errorText = QStringLiteral("The transfer could not be started.");
        return answer;
    }

    TransferWatch watch(request.limits.time, request.limits.stall);
    Sink sink;
    sink.watch = &watch;
    sink.progress = std::move(progress);
    sink.limit = request.limits.bytes;
    if (!request.file && request.fileError == 0) {
        sink.memory = &answer.body;
    } else {
        // The caller's own file, emptied: an answer from before never
        // trails the new one.
        int error = request.fileError;
        if (request.file && (::ftruncate(request.file->get(), 0) != 0 ||
                             ::lseek(request.file->get(), 0, SEEK_SET) != 0))
            error = errno;
        if (!request.file || error != 0) {
            answer.errorCode = CURLE_WRITE_ERROR;
            answer.errorText = writeFailureText(diskReason(error != 0 ? error : EBADF));
            return answer;
        }
        sink.file = request.file->get();
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, headerArrived);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, connected);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    applyLimits(curl, request.limits);
    if (request.post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    if (!request.caFile.isEmpty()) {
        QString why;
        const std::optional<QByteArray> pem = trustedCertificates(curl, request.caFile, why);
        if (!pem) {
            answer.errorCode = CURLE_SSL_CACERT_BADFILE;
            answer.errorText = why;
            return answer;
        }
        curl_blob blob{const_cast<char *>(pem->constData()), size_t(pem->size()), CURL_BLOB_COPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    }

    int code = runTransfer(multi, curl, stopper, watch);
    if (sink.tooLarge)
        code = CURLE_FILESIZE_EXCEEDED;
    answer.errorCode = code;
    if (code == unfinishedCode())
        answer.errorText = transferFailureText(code);
    else if (code != CURLE_OK)
        answer.errorText = QString::fromUtf8(
            *errorBuffer ? errorBuffer : curl_easy_strerror(static_cast<CURLcode>(code)));
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        announced = length;
    const char *type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        answer.contentType = QString::fromLatin1(type);
    // Every byte checked, and stored by the disk, before the answer counts
    // as arrived: a full NFS server says so only at the sync.
    if (!sink.memory && sink.diskError == 0 && answer.errorCode == 0)
        sink.diskError = syncToDisk(sink.file);
    if (sink.diskError != 0) {
        answer.errorCode = CURLE_WRITE_ERROR;
        answer.errorText = writeFailureText(diskReason(sink.diskError));
    }
    // Nothing of an answer that broke the limit is kept.
    if (code == CURLE_FILESIZE_EXCEEDED)
        answer.body.clear();
    answer.received = sink.written;
    return answer;
}

} // namespace

QByteArray encodeForm(const FormFields &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

bool endedShort(int errorCode)
{
    return errorCode == CURLE_PARTIAL_FILE;
}

bool HttpsAnswer::timedOut() const
{
    return errorCode == CURLE_OPERATION_TIMEDOUT || errorCode == unfinishedCode();
}

bool HttpsAnswer::cancelled() const
{
    return errorCode == CURLE_ABORTED_BY_CALLBACK;
}

bool HttpsAnswer::tooLarge() const
{
    return errorCode == CURLE_FILESIZE_EXCEEDED;
}

HttpsSocket::HttpsSocket(QObject *parent) : QObject(parent)
{
    initialiseCurl();
}

HttpsSocket::~HttpsSocket()
{
    shutDown();
}

HttpsAnswer HttpsSocket::get(const QString &url, std::chrono::milliseconds idle)
{
    return waitFor({url.toUtf8(), false, {}, {}, 0, m_caFile, limitsWaiting(idle)});
}

HttpsAnswer HttpsSocket::post(const QString &url, const FormFields &form,
                              std::chrono::milliseconds idle)
{
    return waitFor({url.toUtf8(), true, encodeForm(form), {}, 0, m_caFile, limitsWaiting(idle)});
}

TransferLimits HttpsSocket::limitsWaiting(std::chrono::milliseconds idle) const
{
    // The request's own wait for data takes the place of the stall limit.
    TransferLimits limits = m_limits;
    if (idle.count() > 0)
        limits.stall = idle;
    return limits;
}

HttpsAnswer HttpsSocket::waitFor(Request request)
{
    shutDown();
    auto stopper = std::make_shared<TransferStopper>();
    auto answer = std::make_shared<HttpsAnswer>();
    QThread *worker = QThread::create([request, stopper, answer] {
        qint64 announced = -1;
        *answer = perform(request, *stopper, {}, announced);
    });
    m_worker = worker;
    m_stopper = stopper;
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    // The window stays live (repaints, Cancel) while the answer is awaited;
    // shutDown() from a handler ends the transfer, and with it this wait.
    loop.exec();
    if (m_worker == worker) {
        worker->wait();
        delete worker;
        m_worker = nullptr;
    }
    if (stopper->stopped() && answer->errorCode == CURLE_OK)
        answer->errorCode = CURLE_ABORTED_BY_CALLBACK;
    return *answer;
}

void HttpsSocket::postToFile(const QString &url, const FormFields &form, int file)
{
    // A descriptor of the socket's own of the very file: the caller may
    // close his meanwhile.
    int error = errno;
    auto own = std::make_shared<const UniqueFd>(file < 0 ? -1 : ::fcntl(file, F_DUPFD_CLOEXEC, 0));
    if (file >= 0)
        error = errno;
    if (!own->valid())
        own.reset();
    start({url.toUtf8(), true, encodeForm(form), own, own ? 0 : (error != 0 ? error : EBADF),
           m_caFile, m_limits});
}

void HttpsSocket::start(Request request)
{
    shutDown();
    auto stopper = std::make_shared<TransferStopper>();
    m_stopper = stopper;
    QThread *worker = QThread::create([this, request, stopper] {
        // Reports are posted only while the socket has not been closed; a
        // report already on its way is dropped when it arrives after shutDown().
        auto progress = [this, stopper](qint64 received, qint64 total) {
            stopper->report([&] {
                QMetaObject::invokeMethod(
                    this,
                    [this, stopper, received, total] {
                        if (!stopper->stopped())
                            emit receiveProgress(received, total);
                    },
                    Qt::QueuedConnection);
            });
        };
        qint64 announced = -1;
        const HttpsAnswer answer = perform(request, *stopper, progress, announced);
        stopper->report([&] {
            QMetaObject::invokeMethod(
                this,
                [this, stopper, answer, announced] {
                    if (stopper->stopped())
                        return;
                    shutDown();
                    emit downloadComplete(answer.status, answer.errorCode, answer.errorText,
                                          answer.received, announced);
                },
                Qt::QueuedConnection);
        });
    });
    m_worker = worker;
    worker->start();
}

void HttpsSocket::shutDown()
{
    if (m_stopper)
        m_stopper->stop();
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
}

} // namespace velk
