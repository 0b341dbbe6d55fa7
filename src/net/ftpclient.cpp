#include "ftpclient.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <curl/curl.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QUrl>

#include "disk/fd.h"
#include "disk/files.h"
#include "disk/newitems.h"

namespace velk {

namespace {

enum class Outcome { Done, Cancelled, LoginFailed, TimedOut, ProtocolError, TCPError, WriteFailed };

struct Result
{
    Outcome outcome = Outcome::Done;
    QString reply; // the server's last reply line, or libcurl's text
    int code = 0;
    int timeoutSeconds = 0; // for TimedOut: the limit that ran out
    QString file = {};      // for WriteFailed: the local file the disk refused
};

// What a listing or a download has written so far, against its limit.
struct Counted
{
    QByteArray *bytes = nullptr;
    int file = -1;     // the open file a download goes into
    int diskError = 0; // why the file did not take what came (errno)
    qint64 written = 0;
    qint64 limit = 0;
    bool tooLarge = false;
    TransferWatch *watch = nullptr;
};

// The path part of an FTP address: a leading "/" means the server's root,
// which curl is told by an encoded slash; without one the path is relative
// to the folder the log-on lands in.
QString urlPath(const QString &path, bool folder)
{
    QString rest = path;
    QString prefix = QStringLiteral("/");
    if (rest.startsWith(QLatin1Char('/'))) {
        prefix = QStringLiteral("/%2F");
        rest = rest.mid(1);
    }
    QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString &part : parts)
        part = QString::fromLatin1(QUrl::toPercentEncoding(part));
    QString joined = prefix + parts.join(QLatin1Char('/'));
    if (folder && !parts.isEmpty())
        joined += QLatin1Char('/');
    if (prefix == QLatin1String("/%2F") && parts.isEmpty())
        joined = QStringLiteral("/%2F/");
    return joined;
}

// A server's reply line as a message shows it: one line of printable
// characters, cut short when long.
QString readableReply(const QString &line)
{
    constexpr qsizetype kShown = 86;
    QString text;
    text.reserve(line.size());
    for (const QChar c : line)
        text += c.isPrint() ? c : QLatin1Char(' ');
    text = text.simplified();
    if (text.size() > kShown)
        text = text.left(kShown - 3) + QStringLiteral("...");
    return text;
}

// What the pilot is told of a failed operation: the server's own refusal
// when it sent one (a reply beginning 4 or 5), otherwise what happened in
// plain words; never a reply that says nothing of the failure, such as the
// "150" that opened a transfer cut short.
QString failureText(CURLcode code, const QString &reply, qint64 sizeLimit = 0)
{
    const bool refusal = reply.size() >= 3 && (reply.at(0) == u'4' || reply.at(0) == u'5');
    switch (code) {
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_QUOTE_ERROR:
        if (refusal)
            return readableReply(reply);
        break;
    default:
        break;
    }
    return transferFailureText(code, sizeLimit);
}

// Gives the text file `fd`, open for reading and writing and written whole,
// the local line ends in place: 0, or the error. A disk that fills may
// refuse the rewrite, or take only part of it.
int toLocalLineEnds(int fd)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return errno;
    QByteArray bytes(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    bytes.replace("\r\n", "\n");
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    return writeAll(fd, bytes);
}

// A download the disk could not take: the file and the disk's own reason,
// which is no fault of the server's.
Result writeFailure(int error, const QString &file)
{
    return {Outcome::WriteFailed, diskReason(error), CURLE_WRITE_ERROR, 0, file};
}

} // namespace

// Runs the transfers of one socket on its thread; one curl handle keeps the
// logged-on connection between operations.
class FTPWorker final : public QObject
{
public:
    explicit FTPWorker(std::shared_ptr<std::atomic<int>> generation)
        : m_generation(std::move(generation))
    {
    }
    ~FTPWorker() override { drop(); }

    struct Request
    {
        int generation = 0;
        int timeout = 30;
        TransferLimits limits;     // the log-on, listings and text files
        TransferLimits fileLimits; // other files
        std::shared_ptr<TransferStopper> stopper;
        std::function<void(double, double, double)> progress;
    };

    void setAccount(const QString &host, int port, const QString &user, const QString &password)
    {
        drop();
        m_host = host;
        m_port = port;
        m_user = user;
        m_password = password;
    }

    Result login(const Request &r)
    {
        CURL *h = handle(r, urlPath(QString(), true), r.limits);
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        return perform(r, r.limits, Outcome::LoginFailed);
    }

    Result list(const Request &r, const QString &path, bool allFiles, QByteArray &text)
    {
        CURL *h = handle(r, urlPath(path, true), r.limits);
        if (allFiles)
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "LIST -a");
        m_counted = Counted{&text, -1, 0, 0, r.limits.bytes, false};
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &FTPWorker::toCounted);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &m_counted);
        const Result result = perform(r, r.limits, Outcome::ProtocolError);
        if (result.outcome != Outcome::Done)
            text.clear();
        return result;
    }

    Result download(const Request &r, const FTPTransfer &t, bool isText)
    {
        // Written under a temporary name and renamed when whole, so a cut
        // transfer never leaves a file that looks complete. Everything is
        // done through the folder held open and the file made new there: a
        // link put at either name meanwhile is never written through.
        const QFileInfo local(t.localFile);
        const UniqueFd dir = openFolder(local.absolutePath());
        if (!dir)
            return writeFailure(errno, t.localFile);
        const QByteArray name = QFile::encodeName(local.fileName());
        const QByteArray partName = name + ".download";
        const UniqueFd file = makeFileAfreshAt(dir.get(), partName.constData());
        if (!file)
            return writeFailure(errno, t.localFile);
        const int fd = file.get();
        // Whatever ends the download, the part goes unless it took its name,
        // and only while its name still stands for it; the file closes after.
        bool named = false;
        const auto removePart = qScopeGuard([&] {
            if (!named)
                removeIfStillNamed(dir.get(), partName.constData(), fd);
        });
        // Held while it is written and until it has its name: a Velk
        // starting meanwhile leaves it.
        if (!velk::holdWhileWritingAt(dir.get(), partName.constData(), fd))
            return writeFailure(EBUSY, t.localFile);
        const TransferLimits &limits = isText ? r.limits : r.fileLimits;
        CURL *h = handle(r, urlPath(t.remotePath, false), limits);
        curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, isText ? 1L : 0L);
        m_counted = Counted{nullptr, fd, 0, 0, limits.bytes, false};
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &FTPWorker::toCounted);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &m_counted);
        int diskError = 0;
        const Result result = perform(r, limits, Outcome::ProtocolError, &diskError);
        if (diskError)
            return writeFailure(diskError, t.localFile);
        if (result.outcome != Outcome::Done)
            return result;
        // Every byte checked, and stored by the disk, before the file takes
        // its name: a full NFS server says so only at the sync.
        if (isText)
            diskError = toLocalLineEnds(fd);
        if (!diskError)
            diskError = syncToDisk(fd);
        if (diskError)
            return writeFailure(diskError, t.localFile);
        // Takes the older file's place in one rename, which replaces it:
        // until then, and when it fails, the older file stays whole. Only
        // the file made here takes the name, never what stands at the
        // part's name in its place.
        if (!namesItem(dir.get(), partName.constData(), fd))
            return writeFailure(ENOENT, t.localFile);
        if (::renameat(dir.get(), partName.constData(), dir.get(), name.constData()) != 0)
            return writeFailure(errno, t.localFile);
        named = true;
        return result;
    }

    // Closes the connection: it lives in the multi handle's cache.
    void drop()
    {
        if (m_handle) {
            curl_easy_cleanup(m_handle);
            m_handle = nullptr;
        }
        if (m_multi) {
            curl_multi_cleanup(m_multi);
            m_multi = nullptr;
        }
    }

private:
    CURL *handle(const Request &r, const QString &path, const TransferLimits &limits)
    {
        if (!m_multi)
            m_multi = curl_multi_init();
        if (!m_handle)
            m_handle = curl_easy_init();
        else
            curl_easy_reset(m_handle);
        m_request = &r;
        m_reply.clear();
        m_seen = -1;
        CURL *h = m_handle;
        const QByteArray url = QStringLiteral("ftp://%1:%2%3")
                                   .arg(m_host.contains(QLatin1Char(':'))
                                            ? QLatin1Char('[') + m_host + QLatin1Char(']')
                                            : m_host)
                                   .arg(m_port)
                                   .arg(path)
                                   .toUtf8();
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        m_userBytes = m_user.toUtf8();
        m_passwordBytes = m_password.toUtf8();
        curl_easy_setopt(h, CURLOPT_USERNAME, m_userBytes.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, m_passwordBytes.constData());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &FTPWorker::toReply);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &FTPWorker::onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        applyLimits(h, limits);
        // No reply and no data for that long ends the operation: the
        // socket's time-out, or the stall limit when that is shorter. The
        // watch counts it from the last reply or byte (perform); these bound
        // the connection and each wait for a reply as well.
        const long idle = idleSeconds(r, limits);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, idle);
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, idle);
        return h;
    }

    static int idleSeconds(const Request &r, const TransferLimits &limits)
    {
        const int stall = stallSeconds(limits);
        return stall > 0 ? std::min(r.timeout, stall) : r.timeout;
    }

    static int overallSeconds(const TransferLimits &limits)
    {
        return static_cast<int>((limits.time.count() + 999) / 1000);
    }

    Result perform(const Request &r, const TransferLimits &limits, Outcome refusal,
                   int *diskError = nullptr)
    {
        // The time-out counts from the start and starts again at every reply
        // line and every piece of data.
        TransferWatch watch(limits.time, std::chrono::seconds(idleSeconds(r, limits)));
        watch.heard();
        m_watch = &watch;
        m_counted.watch = &watch;
        int ran = CURLE_FAILED_INIT;
        if (m_multi && m_handle)
            ran = runTransfer(m_multi, m_handle, *r.stopper, watch);
        m_request = nullptr;
        m_watch = nullptr;
        const bool tooLarge = m_counted.tooLarge;
        if (diskError)
            *diskError = m_counted.diskError;
        m_counted = Counted();
        if (ran == unfinishedCode()) {
            // Still arriving when the operation's own limit ran out: cut
            // off, so the connection is not used again.
            drop();
            return {Outcome::TimedOut, m_reply, ran, overallSeconds(limits)};
        }
        CURLcode code = tooLarge ? CURLE_FILESIZE_EXCEEDED : static_cast<CURLcode>(ran);
        if (code == CURLE_OK)
            return {Outcome::Done, m_reply, 0};
        const QString text = failureText(code, m_reply);
        if (code == CURLE_ABORTED_BY_CALLBACK || r.generation != *m_generation)
            return {Outcome::Cancelled, text, static_cast<int>(code)};
        switch (code) {
        case CURLE_LOGIN_DENIED:
            return {refusal == Outcome::LoginFailed ? Outcome::LoginFailed : Outcome::TCPError,
                    text, static_cast<int>(code)};
        case CURLE_OPERATION_TIMEDOUT: {
            // Which limit ran out: the whole operation's, or the one without
            // an answer.
            const int seconds = watch.outOfTime() ? overallSeconds(limits) : idleSeconds(r, limits);
            // The operation was cut off: the connection is not used again.
            drop();
            return {Outcome::TimedOut, m_reply, static_cast<int>(code), seconds};
        }
        case CURLE_FILESIZE_EXCEEDED:
            drop();
            return {Outcome::ProtocolError,
                    failureText(code, {}, refusal == Outcome::LoginFailed ? 0 : limits.bytes),
                    static_cast<int>(code)};
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_FTP_COULDNT_RETR_FILE:
        case CURLE_FTP_COULDNT_SET_TYPE:
        case CURLE_PARTIAL_FILE:
        case CURLE_QUOTE_ERROR:
        case CURLE_WRITE_ERROR:
            if (refusal == Outcome::ProtocolError)
                return {Outcome::ProtocolError, text, static_cast<int>(code)};
            break;
        default:
            break;
        }
        // Anything else (no connection, a dropped one, TLS that failed its
        // check) leaves no usable connection.
        drop();
        return {Outcome::TCPError, text, static_cast<int>(code)};
    }

    // Keeps a listing in memory or writes a file, up to the limit; past it
    // the transfer ends.
    static size_t toCounted(char *data, size_t size, size_t count, void *target)
    {
        auto *counted = static_cast<Counted *>(target);
        const auto bytes = static_cast<qint64>(size * count);
        if (counted->limit > 0 && counted->written + bytes > counted->limit) {
            counted->tooLarge = true;
            return 0;
        }
        counted->written += bytes;
        counted->watch->arrived();
        if (counted->bytes) {
            counted->bytes->append(data, static_cast<qsizetype>(bytes));
            return size * count;
        }
        // A piece the disk takes only in part ends the transfer, with the
        // disk's reason.
        counted->diskError = writeAll(counted->file, data, bytes);
        return counted->diskError ? 0 : size * count;
    }

    // Keeps the server's last reply line ("550 No such file").
    static size_t toReply(char *data, size_t size, size_t count, void *self)
    {
        const QString line =
            QString::fromUtf8(data, static_cast<qsizetype>(size * count)).trimmed();
        auto *w = static_cast<FTPWorker *>(self);
        if (w->m_watch)
            w->m_watch->heard();
        if (line.size() >= 3 && line.at(0).isDigit() && line.at(1).isDigit() &&
            line.at(2).isDigit())
            w->m_reply = line;
        return size * count;
    }

    static int onProgress(void *self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
    {
        auto *w = static_cast<FTPWorker *>(self);
        if (!w->m_request || w->m_request->generation != *w->m_generation)
            return 1;
        if (dlnow != w->m_seen && w->m_request->progress) {
            const double piece =
                w->m_seen < 0 ? static_cast<double>(dlnow) : static_cast<double>(dlnow - w->m_seen);
            w->m_seen = dlnow;
            w->m_request->progress(static_cast<double>(dlnow), static_cast<double>(dltotal), piece);
        }
        return 0;
    }

    std::shared_ptr<std::atomic<int>> m_generation;
    CURLM *m_multi = nullptr;
    CURL *m_handle = nullptr;
    Counted m_counted;
    TransferWatch *m_watch = nullptr;
    const Request *m_request = nullptr;
    curl_off_t m_seen = -1;
    QString m_host;
    int m_port = 21;
    QString m_user;
    QString m_password;
    QByteArray m_userBytes;
    QByteArray m_passwordBytes;
    QString m_reply;
};

void FTPQueue::DownloadFile(const QString &remotePath, const QString &localFile)
{
    QFile::remove(localFile);
    m_transfers.append({remotePath, localFile});
}

FTPSocket::FTPSocket(QObject *parent)
    : QObject(parent), m_thread(new QThread(this)),
      m_generation(std::make_shared<std::atomic<int>>(0))
{
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_worker = new FTPWorker(m_generation);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

FTPSocket::~FTPSocket()
{
    ++*m_generation;
    if (m_stopper)
        m_stopper->stop();
    m_thread->quit();
    m_thread->wait();
}

void FTPSocket::start(std::function<void(FTPWorker &)> job)
{
    m_busy = true;
    QMetaObject::invokeMethod(m_worker, [w = m_worker, job = std::move(job)] { job(*w); });
}

void FTPSocket::reportFailure(int outcome, const QString &reply, int code, int timeoutSeconds,
                              const QString &file)
{
    switch (static_cast<Outcome>(outcome)) {
    case Outcome::WriteFailed:
        emit writeFailed(file, reply);
        return;
    case Outcome::LoginFailed:
        m_loggedIn = m_connected = false;
        emit loginFailed(reply);
        return;
    case Outcome::ProtocolError:
        emit protocolError(reply);
        return;
    case Outcome::TimedOut:
        m_loggedIn = m_connected = false;
        m_lastTimeout = timeoutSeconds > 0 ? timeoutSeconds : effectiveTimeout();
        m_lastTimeoutUnfinished = code == unfinishedCode();
        emit timedOut(reply);
        return;
    default:
        m_loggedIn = m_connected = false;
        emit tcpError(code, reply);
        return;
    }
}

// Hands a worker's result to the socket's thread; a result of an operation
// that Disconnect or a new Login has abandoned is dropped there.
template <typename Done>
static void deliver(FTPSocket *socket, const std::shared_ptr<std::atomic<int>> &generation, int gen,
                    const Result &r, Done done)
{
    QMetaObject::invokeMethod(socket, [socket, generation, gen, r, done] {
        if (gen != *generation)
            return;
        socket->settle(static_cast<int>(r.outcome), r.reply, r.code, r.timeoutSeconds, r.file,
                       done);
    });
}

void FTPSocket::settle(int outcome, const QString &reply, int code, int timeoutSeconds,
                       const QString &file, const std::function<void()> &done)
{
    m_busy = false;
    if (static_cast<Outcome>(outcome) == Outcome::Done)
        done();
    else
        reportFailure(outcome, reply, code, timeoutSeconds, file);
}

std::shared_ptr<TransferStopper> FTPSocket::nextOperation()
{
    if (m_stopper)
        m_stopper->stop();
    m_stopper = std::make_shared<TransferStopper>();
    return m_stopper;
}

std::function<void(double, double, double)> FTPSocket::progressReporter(int gen)
{
    return [this, gen, generation = m_generation](double done, double total, double piece) {
        QMetaObject::invokeMethod(this, [this, gen, generation, done, total, piece] {
            if (gen == *generation)
                emit transferProgress(done, total, piece);
        });
    };
}

void FTPSocket::Login(const QString &host, int port, const QString &user, const QString &password)
{
    const int gen = ++*m_generation;
    m_loggedIn = false;
    m_connected = true;
    emit progressChange(QStringLiteral("Logging In..."), QStringLiteral("Opening Connection"));
    FTPWorker::Request request{gen, effectiveTimeout(), Limits, FileLimits, nextOperation(), {}};
    start([this, request, host, port, user, password, g = m_generation](FTPWorker &w) {
        w.setAccount(host, port, user, password);
        const Result r = w.login(request);
        deliver(this, g, request.generation, r, [this] {
            m_loggedIn = true;
            emit loggedIn();
        });
    });
}

void FTPSocket::ListFiles(const QString &path, bool allFiles)
{
    if (!m_loggedIn || m_busy)
        return;
    FTPWorker::Request request{*m_generation, effectiveTimeout(), Limits,
                               FileLimits,    nextOperation(),    {}};
    start([this, request, path, allFiles, g = m_generation](FTPWorker &w) {
        QByteArray text;
        const Result r = w.list(request, path, allFiles, text);
        const FTPListing listing = FTPListing::parse(QString::fromUtf8(text));
        deliver(this, g, request.generation, r,
                [this, listing, allFiles] { emit listReceived(listing, allFiles); });
    });
}

void FTPSocket::DownloadFile(const QString &remotePath, const QString &localFile)
{
    if (!m_loggedIn || m_busy)
        return;
    QFile::remove(localFile);
    const int gen = *m_generation;
    FTPWorker::Request request{gen,        effectiveTimeout(), Limits,
                               FileLimits, nextOperation(),    progressReporter(gen)};
    const FTPTransfer t{remotePath, localFile};
    emit progressChange(QStringLiteral("Downloading"), QFileInfo(remotePath).fileName());
    start([this, request, t, g = m_generation](FTPWorker &w) {
        const bool isText = isTextTransferName(t.remotePath);
        const Result r = w.download(request, t, isText);
        deliver(this, g, request.generation, r,
                [this, t, isText] { emit fileComplete(t.remotePath, t.localFile, isText); });
    });
}

void FTPSocket::Perform(const FTPQueue &queue)
{
    if (!m_loggedIn || m_busy)
        return;
    const int gen = *m_generation;
    FTPWorker::Request request{gen,        effectiveTimeout(), Limits,
                               FileLimits, nextOperation(),    progressReporter(gen)};
    auto status = [this, gen, g = m_generation](const QString &name) {
        QMetaObject::invokeMethod(this, [this, gen, g, name] {
            if (gen == *g)
                emit progressChange(QStringLiteral("Downloading"), name);
        });
    };
    start([this, request, status, transfers = queue.transfers(), g = m_generation](FTPWorker &w) {
        Result r;
        for (const FTPTransfer &t : transfers) {
            status(QFileInfo(t.remotePath).fileName());
            r = w.download(request, t, isTextTransferName(t.remotePath));
            if (r.outcome != Outcome::Done)
                break;
        }
        deliver(this, g, request.generation, r, [this] { emit queueCompleted(); });
    });
}

void FTPSocket::Disconnect()
{
    ++*m_generation;
    // The operation under way ends now, not at its next progress report.
    if (m_stopper)
        m_stopper->stop();
    m_loggedIn = m_connected = m_busy = false;
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->drop(); });
}

} // namespace velk
