/*
 * Runs an HTTPS server on the loopback address that plays a bid service and can be told to
 * misbehave for a chosen request. A GET hands out a token, LOGON trades it for a session, and the
 * other requests need that session. Each request passes through answer(), which makes the body,
 * and reply(), which sends it or puts a fault in its place. Handlers run on the server's own
 * threads, so the accounts, tokens, faults and record of requests are guarded by m_mutex. start()
 * returns once the server runs; stop() first wakes the handlers that wait, then joins the thread.
 */
#include "webbidservice.h"

#include <httplib.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include "demoprofile.h"
#include "disk/files.h"
#include "model/packagenames.h"
#include "packagegen.h"
#include "webbidcertificate.h"
#include "ziparchive.h"

namespace WebBidService {

namespace {

// The plus signs must go before the percent-decoding, or an encoded plus would become a space too:
// a+b%2Bc gives "a b+c".
QString decode(const QByteArray &part)
{
    QByteArray text = part;
    text.replace('+', ' ');
    return QUrl::fromPercentEncoding(text);
}

// Splits before it decodes, so an encoded & or = stays inside its value. Order and repeated names
// are kept; a part without = becomes a name with an empty value.
QList<std::pair<QString, QString>> decodeForm(const QByteArray &body)
{
    QList<std::pair<QString, QString>> fields;
    // Splitting an empty body would give one empty part and so a field without a name.
    if (body.isEmpty())
        return fields;
    for (const QByteArray &pair : body.split('&')) {
        // Only the first = separates, so K=a=b gives K the value a=b.
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            fields.append({decode(pair), QString()});
        else
            fields.append({decode(pair.left(eq)), decode(pair.mid(eq + 1))});
    }
    return fields;
}

// The prefix followed by a random 64-bit number in hexadecimal.
QString token(const char *prefix)
{
    return QString::fromLatin1(prefix) +
           QString::number(QRandomGenerator::global()->generate64(), 16);
}

QByteArray errorPage(int status, const char *title)
{
    return QStringLiteral("<html><head><title>%1 %2</title></head><body><h1>%2</h1>"
                          "<p>The proxy server received an invalid response (HTTP/1.1 %1).</p>"
                          "</body></html>")
        .arg(status)
        .arg(QString::fromLatin1(title))
        .toUtf8();
}

// Bytes that are no package text: the same ones at every run.
QByteArray noise(qsizetype size)
{
    // The fixed seed is what makes the bytes repeat from run to run.
    QRandomGenerator random(39);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// A package file cut off halfway through, in the middle of a record.
QByteArray cutInARecord(const QByteArray &file)
{
    // Looks for the first record end from the middle on and keeps 40 bytes more. Ten records of 80
    // characters with CRLF are 820 bytes: the search from 410 finds the newline at 491, and 532
    // bytes remain, six records and half of the seventh.
    const qsizetype recordEnd = file.indexOf('\n', file.size() / 2);
    return file.left(recordEnd < 0 ? file.size() / 2 : recordEnd + 1 + 40);
}

// The pairings file without the records of one pairing.
QByteArray withoutPairing(const QByteArray &trips, const QString &name)
{
    // Each part gets its newline back, and the one too many at the end is chopped off, so the file
    // ends as it did. An empty name keeps everything, since every record starts with an empty
    // string.
    QByteArray out;
    for (const QByteArray &record : trips.split('\n')) {
        if (name.isEmpty() || !record.startsWith(name.toLatin1()))
            out += record + '\n';
    }
    out.chop(1);
    return out;
}

} // namespace

// The first field of the name wins. A missing field and an empty one look alike here; has() tells
// them apart.
QString Received::field(const QString &name) const
{
    for (const auto &[key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

bool Received::has(const QString &name) const
{
    for (const auto &field : fields) {
        if (field.first == name)
            return true;
    }
    return false;
}

Server::Server(QString folder) : m_folder(std::move(folder)) {}

// A std::thread that is still joinable when destroyed ends the program, so the server is stopped
// first.
Server::~Server()
{
    stop();
}

// The port is known only after start() has bound it.
QString Server::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString Server::certificateFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("webbid-cert.pem"));
}

// Answers the reason on failure. The order matters: the certificate file is written before the
// server listens, so a client that can connect can also read it.
std::optional<QString> Server::start(int port)
{
    if (!QDir().mkpath(m_folder))
        return QStringLiteral("cannot make the folder %1").arg(m_folder);
    Certificate certificate;
    if (auto why = certificate.make(QStringLiteral("127.0.0.1"), m_expired))
        return why;
    if (auto why = velk::writeFileWhole(certificateFile(), certificate.pem()))
        return why;
    // The server's TLS context takes its own references to the certificate and key, so the local
    // Certificate may go at the end of start().
    m_server = std::make_unique<httplib::SSLServer>(certificate.x509(), certificate.key());
    if (!m_server->is_valid())
        return QStringLiteral("the HTTPS server could not be set up");
    // A client on a busy machine may take seconds between the steps of its
    // TLS handshake (it reads its CA certificates after its hello) and
    // before its request. The service waits for it well beyond the client's
    // own limit on connecting (ten seconds at least), so that a slow client
    // is ended by its own limits, never by the service closing on it.
    constexpr int patience = 30; // seconds
    m_server->set_read_timeout(patience, 0);
    m_server->set_keep_alive_timeout(patience);
    m_server->Get(kPath, [this](const httplib::Request &request, httplib::Response &response) {
        answer(request, response, true);
    });
    m_server->Post(kPath, [this](const httplib::Request &request, httplib::Response &response) {
        answer(request, response, false);
    });
    // Binding happens on the caller's thread, so a port in use is reported here and host() is
    // right as soon as start() returns. Port 0 takes any free one; a failure leaves -1.
    m_port = port == 0 ? m_server->bind_to_any_port("127.0.0.1")
                       : (m_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (m_port <= 0)
        return QStringLiteral("cannot listen on 127.0.0.1");
    // Listening blocks until the server is stopped, so it gets a thread of its own.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop before the server runs would go unnoticed and leave it running.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::nullopt;
}

// The flag and the wake-up come first: a handler still waiting in answer() or in a slow reply
// would otherwise keep the server's threads busy and the join below waiting. Does no harm when the
// server was never started or is already stopped.
void Server::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_released.notify_all();
    if (m_server)
        m_server->stop();
    // The thread uses m_server, so it must have ended before the server is destroyed.
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
}

// The first account changes the rule of logon(): without accounts every non-empty user ID and
// password pass, afterwards only the pairs added here do.
void Server::addAccount(const QString &userID, const QString &password)
{
    std::lock_guard lock(m_mutex);
    m_accounts[userID] = password;
}

// The request is the value of the REQUEST field, or "GET" for a GET. A new fault replaces the
// earlier one of the same request.
void Server::setFault(const QString &request, Fault fault)
{
    std::lock_guard lock(m_mutex);
    m_faults[request] = fault;
    // An earlier release() would otherwise let the newly held requests straight through.
    if (fault == Fault::Hold)
        m_releasedAll = false;
}

// The size serves the Oversized and Unannounced replies and the large entry of a package archive;
// the start is used by the two replies only.
void Server::setOversize(qint64 bytes, const QByteArray &start)
{
    std::lock_guard lock(m_mutex);
    m_oversize = bytes;
    m_oversizeStart = start;
}

void Server::setTrickle(const QByteArray &text, std::chrono::milliseconds interval)
{
    std::lock_guard lock(m_mutex);
    m_trickle = text;
    m_trickleInterval = interval;
}

// Polled by the endless and oversized replies between pieces, so that they end when the server
// stops. It takes m_mutex itself.
bool Server::stopping() const
{
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

void Server::setPackageSize(int pairings, int lines)
{
    m_pairings = pairings;
    m_lines = lines;
}

// With a profile set, package() also offers the hotel data of each package it makes.
void Server::setDemoProfile(const QString &profile)
{
    // velk-packagegen makes the demo's month at the generator's own sizes.
    const PackageGen::Options demo;
    // The generator's defaults are 400 pairings and 300 lines.
    setPackageSize(demo.pairings, demo.lines);
    m_demoProfile = profile;
}

// Includes requests that were refused, held or given a fault, since answer() records each one
// before it acts on it.
QList<Received> Server::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

// True while at least one request of this kind waits in answer(), so a caller can tell that it has
// arrived before calling release().
bool Server::isHolding(const QString &request) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_holding.find(request);
    return it != m_holding.end() && it->second > 0;
}

// Lets go of the held requests of every kind, and later ones pass too until setFault() sets a Hold
// again.
void Server::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_releasedAll = true;
    }
    m_released.notify_all();
}

// Takes m_mutex itself, so callers ask outside their own locked blocks. A request without an entry
// has no fault.
Fault Server::faultOf(const QString &request) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_faults.find(request);
    return it == m_faults.end() ? Fault::None : it->second;
}

// Records the request, waits if it is held, makes the honest body and leaves the sending to
// reply(). Errors of the service are ordinary text answers that begin with ERROR, not HTTP error
// codes.
void Server::answer(const httplib::Request &request, httplib::Response &response, bool isGet)
{
    Received received;
    received.body = QByteArray::fromStdString(request.body);
    received.fields = decodeForm(received.body);
    // A GET carries no REQUEST field, so it goes under the name "GET" in the record and in the
    // faults.
    received.request = isGet ? QStringLiteral("GET") : received.field(QStringLiteral("REQUEST"));
    {
        std::lock_guard lock(m_mutex);
        m_received.append(received);
    }

    const Fault fault = faultOf(received.request);
    if (fault == Fault::Hold) {
        std::unique_lock lock(m_mutex);
        // A count and not a flag, since several requests of one kind can wait at once. The wait
        // gives up the mutex, so release(), stop() and other requests can go on.
        ++m_holding[received.request];
        m_released.wait(lock, [this] { return m_releasedAll || m_stopping; });
        --m_holding[received.request];
    }
    // An answer that comes a little at a time begins at once, however long
    // the whole of it would take to make.
    if (fault == Fault::Drip || fault == Fault::Trickle) {
        // The body stays empty: reply() has its own text for both faults. The session is not
        // checked on this path.
        reply(received.request, {}, QStringLiteral("text/plain"), response);
        return;
    }

    QByteArray body;
    QString type = QStringLiteral("text/plain");
    QString why;
    const QString name = received.field(QStringLiteral("NAME"));
    if (isGet) {
        // The client must send this token back as CREDENTIALS with its LOGON.
        body = token("P").toUtf8();
        std::lock_guard lock(m_mutex);
        m_prelogon.insert(QString::fromUtf8(body));
    } else if (received.request == u"LOGON") {
        // Checked apart from the session below, because the CREDENTIALS of a logon hold the token
        // of the GET and not yet a session.
        body = logon(received);
    } else {
        bool known = false;
        {
            std::lock_guard lock(m_mutex);
            known = m_sessions.count(received.field(QStringLiteral("CREDENTIALS"))) > 0;
        }
        if (!known) {
            body = "ERROR Your session has expired. Please log on again.";
        } else if (received.request == u"ZIPPACKET") {
            body = package(name, why);
            type = QStringLiteral("application/zip");
        } else if (received.request == u"TXTPACKET") {
            body = textPacket(name, why);
            type = name.endsWith(u".ZIP", Qt::CaseInsensitive) ? QStringLiteral("application/zip")
                                                               : type;
        } else if (received.request == u"UPLOAD_BID") {
            body = receipt(received);
        } else {
            body = "ERROR Unknown request.";
        }
        // A filled reason means that no file was made, so it replaces the body.
        if (!why.isEmpty())
            body = "ERROR " + why.toUtf8();
    }
    reply(received.request, body, type, response);
}

void Server::reply(const QString &request, const QByteArray &body, const QString &type,
                   httplib::Response &response)
{
    // The fault is read again here, so one set while the request was held decides how it is
    // answered.
    switch (faultOf(request)) {
    case Fault::Refuse:
        response.set_content(m_refusal.toStdString(), "text/plain");
        return;
    case Fault::ServerError:
        response.status = 500;
        response.set_content(errorPage(500, "Internal Server Error").toStdString(), "text/html");
        return;
    case Fault::ErrorPage:
        response.set_content(errorPage(502, "Bad Gateway").toStdString(), "text/html");
        return;
    case Fault::Empty:
        response.set_content(std::string(), "text/plain");
        return;
    case Fault::EmptyArchive:
        // Only the end record: an archive without entries (libzip writes none).
        response.set_content(std::string("PK\x05\x06", 4) + std::string(18, '\0'),
                             "application/zip");
        return;
    case Fault::EscapingArchive: {
        QString why;
        // The entry's name leads out of the folder into which the archive is unpacked, which a
        // client has to refuse.
        const QByteArray zip =
            ToolZip::zipOf({{QStringLiteral("../escape.txt"), QByteArray("out")}}, why);
        response.set_content(zip.toStdString(), "application/zip");
        return;
    }
    case Fault::DamagedArchive:
        // Begins with the signature of a ZIP entry but has no directory, so a look at the first
        // bytes alone takes it for an archive.
        response.set_content(std::string("PK\x03\x04", 4) + " not really an archive",
                             "application/zip");
        return;
    case Fault::Page:
        response.set_content("<html><head><title>Web Bid</title></head><body><h1>Down for "
                             "maintenance</h1><p>Bidding opens again at 0600Z.</p></body></html>",
                             "text/html");
        return;
    case Fault::Redirect:
        response.status = 302;
        // The target is on this same service, so following it needs no other host.
        response.set_header("Location",
                            QStringLiteral("https://%1/elsewhere").arg(host()).toStdString());
        response.set_content("Moved", "text/plain");
        return;
    case Fault::Drip:
        // Always a little, never all: the connection never falls silent.
        response.set_chunked_content_provider("text/plain", [this, body](size_t offset,
                                                                         httplib::DataSink &sink) {
            // Returning false ends the connection. The check comes before each pause, so a stop
            // waits for about half a second at most.
            if (stopping())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            // An empty body would make the remainder below divide by zero.
            const QByteArray piece = body.isEmpty() ? QByteArray("..") : body;
            // Wraps around at the end of the piece: "abcde" goes out as ab, cd, e, ab and so on.
            const qsizetype at = qsizetype(offset) % piece.size();
            return sink.write(piece.constData() + at, std::min<qsizetype>(2, piece.size() - at));
        });
        return;
    case Fault::Trickle: {
        // Slow but steady: never silent for a whole interval, and whole in
        // the end.
        QByteArray text;
        std::chrono::milliseconds interval;
        {
            std::lock_guard lock(m_mutex);
            text = m_trickle;
            interval = m_trickleInterval;
        }
        response.set_content_provider(
            size_t(text.size()), "text/plain",
            [this, text, interval](size_t offset, size_t, httplib::DataSink &sink) {
                // The first byte goes at once and each later one after an interval, so ten bytes
                // at 200 ms take nine waits, 1.8 seconds. The wait ends early only for a stop, not
                // for release().
                if (offset > 0) {
                    std::unique_lock lock(m_mutex);
                    if (m_released.wait_for(lock, interval, [this] { return m_stopping; }))
                        return false;
                }
                return sink.write(text.constData() + offset, 1);
            });
        return;
    }
    case Fault::Oversized:
    case Fault::Unannounced: {
        qint64 size = 0;
        QByteArray start;
        {
            std::lock_guard lock(m_mutex);
            size = m_oversize;
            start = m_oversizeStart;
        }
        // Sends the chosen start and then spaces up to the size, about 64 KB at a time, so the
        // whole is never in memory. With a size of 100000 and a start of 10 bytes, the first call
        // sends 10 + 65536 bytes and the second the remaining 34454.
        auto provide = [this, size, start](size_t offset, httplib::DataSink &sink) {
            if (stopping() || qint64(offset) >= size)
                return false;
            QByteArray chunk;
            if (qint64(offset) < start.size())
                chunk = start.mid(qsizetype(offset));
            chunk += QByteArray(
                qsizetype(std::min<qint64>(64 * 1024, size - qint64(offset) - chunk.size())), ' ');
            return sink.write(chunk.constData(), size_t(chunk.size()));
        };
        // Oversized announces its length, so a client can refuse it from the header; Unannounced
        // comes in chunks, and the client must count for itself.
        if (faultOf(request) == Fault::Oversized) {
            response.set_content_provider(
                size_t(size), "text/plain",
                [provide](size_t offset, size_t, httplib::DataSink &sink) {
                    return provide(offset, sink);
                });
        } else {
            response.set_chunked_content_provider(
                "text/plain", [provide, size](size_t offset, httplib::DataSink &sink) {
                    // A chunked answer needs its closing chunk, which done() sends; the false that
                    // provide() gives at the end would break the connection off instead.
                    if (qint64(offset) >= size) {
                        sink.done();
                        return true;
                    }
                    return provide(offset, sink);
                });
        }
        return;
    }
    case Fault::CutShort: {
        // The whole length is announced; half of it is sent, then the
        // connection is dropped.
        auto bytes = std::make_shared<std::string>(body.toStdString());
        // The provider runs after reply() has returned, so it shares ownership of the bytes. Of a
        // body of 10, the first call sends 5 and the next, at offset 5, returns false.
        response.set_content_provider(bytes->size(), type.toStdString(),
                                      [bytes](size_t offset, size_t, httplib::DataSink &sink) {
                                          const size_t half = bytes->size() / 2;
                                          if (offset >= half)
                                              return false;
                                          sink.write(bytes->data() + offset, half - offset);
                                          return true;
                                      });
        return;
    }
    // These go out like an honest answer: a Hold has been waited out in answer(), and the others
    // have already altered the body in package(), textPacket() or receipt(). With no default case,
    // a compiler can warn of a new fault not handled here.
    case Fault::None:
    case Fault::Hold:
    case Fault::OtherBidder:
    case Fault::OtherMonth:
    case Fault::DamagedLines:
    case Fault::CutLines:
    case Fault::DamagedPairings:
    case Fault::CutPairings:
    case Fault::MissingPairing:
    case Fault::TwiceNamed:
    case Fault::LargeEntry:
    case Fault::PackageFilesInSupport:
        break;
    }
    response.set_content(body.toStdString(), type.toStdString());
}

// Trades the token of an earlier GET for a session. The token is not used up, so a client can try
// again after a wrong password.
QByteArray Server::logon(const Received &request)
{
    const QString uid = request.field(QStringLiteral("UID"));
    const QString pwd = request.field(QStringLiteral("PWD"));
    std::lock_guard lock(m_mutex);
    if (m_prelogon.count(request.field(QStringLiteral("CREDENTIALS"))) == 0)
        return "ERROR Invalid logon request.";
    // The count comes first, since the subscript alone would add an empty account for an unknown
    // user.
    const bool known = m_accounts.empty() ? !uid.isEmpty() && !pwd.isEmpty()
                                          : m_accounts.count(uid) && m_accounts[uid] == pwd;
    if (!known)
        return "ERROR Invalid User ID or Password.";
    const QString session = token("S");
    m_sessions.insert(session);
    return session.toUtf8();
}

// Generates the package an id names and zips its two files, with the fault set for ZIPPACKET
// worked in. On failure the reason is in why, which answer() sends in place of the body.
QByteArray Server::package(const QString &packageId, QString &why) const
{
    if (!velk::isPackageId(packageId)) {
        why = QStringLiteral("No bid package %1.").arg(packageId);
        return {};
    }
    const QString id = packageId.toUpper();
    PackageGen::Options options;
    options.pairings = m_pairings;
    options.lines = m_lines;
    options.seat = id.at(0);
    options.round = id.at(1);
    options.domicile = id.mid(2, 3);
    const QChar month = id.at(5);
    // A digit is the month itself and A, B and C are 10, 11 and 12, which relies on the upper case
    // made above. In CDATL3 the seat is C, the round D, the domicile ATL and the month March.
    options.month = month.isDigit() ? month.digitValue() : 10 + (month.unicode() - u'A');
    const Fault fault = faultOf(QStringLiteral("ZIPPACKET"));
    // Moves on by one month, with December going to January: 12 % 12 + 1 is 1.
    if (fault == Fault::OtherMonth)
        options.month = options.month % 12 + 1;
    options.year = PackageNames::bidYearFor(options.month, QDate::currentDate());
    const PackageGen::Package generated = PackageGen::generate(options);
    // Faults alter these copies only, so the hotel data below still comes from the whole package.
    QByteArray trips = generated.trips;
    QByteArray ps = generated.ps;
    switch (fault) {
    case Fault::DamagedLines:
        // The size stays the same, so only the content gives the damage away.
        ps = noise(ps.size());
        break;
    case Fault::CutLines:
        ps = cutInARecord(ps);
        break;
    case Fault::DamagedPairings:
        trips = noise(trips.size());
        break;
    case Fault::CutPairings:
        trips = cutInARecord(trips);
        break;
    case Fault::MissingPairing:
        // Takes out the first pairing of the first line, so that a line names a pairing the other
        // file lacks. If there is no such line or pairing, the name is empty and nothing is
        // removed.
        trips = withoutPairing(trips, generated.lines.value(0).pairings.value(0));
        break;
    default:
        break;
    }
    if (!m_demoProfile.isEmpty()) {
        // Packages can be served on several threads at once; this lets one at a time write to the
        // profile.
        std::lock_guard lock(m_offerMutex);
        // The package still goes out: only its hotels are missing then.
        if (auto failure =
                DemoProfile::offerHotelData(m_demoProfile, generated, options.year, options.month))
            qWarning("velk-webbid: the hotel data of %s was not offered: %s", qPrintable(id),
                     qPrintable(*failure));
    }
    QList<std::pair<QString, QByteArray>> files{{QStringLiteral("TRIPS"), trips},
                                                {QStringLiteral("PS"), ps}};
    switch (fault) {
    case Fault::TwiceNamed: {
        // libzip adds no second entry of a name: it is added under another
        // of the same length and given the name in the finished archive.
        files.append({QStringLiteral("TRIP~"), "this is no pairings file\r"});
        QByteArray zip = ToolZip::zipOf(files, why);
        // Replaces the name wherever the archive holds it, in the entry's header and in the
        // directory. Both names have five letters, so the offsets in the archive still hold.
        return zip.replace("TRIP~", "TRIPS");
    }
    case Fault::LargeEntry: {
        // Guards m_oversize and stays held until the archive is made, so other requests wait
        // meanwhile.
        std::lock_guard lock(m_mutex);
        return ToolZip::zipOf(files, QStringLiteral("BIG"), m_oversize, why);
    }
    default:
        return ToolZip::zipOf(files, why);
    }
}

// Tries the name as a support archive first and as an award text second, in either case of
// letters. A name that is neither gives a reason in why.
QByteArray Server::textPacket(const QString &name, QString &why) const
{
    const QString upper = name.toUpper();
    static const QRegularExpression awards(QStringLiteral("^([A-Z]{3})(CP|FO)([MW])\\.TXT$"));
    if (QList<PackageGen::File> files = PackageGen::supportFiles(upper); !files.isEmpty()) {
        // Adds entries named like the files of a package, one in capitals and one in small
        // letters, to check that the client does not take them for the real ones.
        if (faultOf(QStringLiteral("TXTPACKET")) == Fault::PackageFilesInSupport) {
            files.append({QStringLiteral("TRIPS"), "these are no pairings\r"});
            files.append({QStringLiteral("ps"), "these are no lines\r"});
        }
        return ToolZip::zipOf(files, why);
    }
    if (const auto m = awards.match(upper); m.hasMatch()) {
        QByteArray text = "BID AWARDS " + upper.toUtf8() + "\r";
        for (int i = 1; i <= 40; ++i)
            text += QStringLiteral("%1  LINE %2\r").arg(100000 + i * 7).arg(i).toUtf8();
        return text;
    }
    why = QStringLiteral("No file %1.").arg(name);
    return {};
}

// Confirms a bid by repeating its fields in the order they came, each on a line ended by CR, and
// keeps a copy in the bids folder.
QByteArray Server::receipt(const Received &request)
{
    QString bidder = request.field(QStringLiteral("BIDDER"));
    // Only the heading names the other bidder, 12347 for 1234; the BIDDER field repeated below
    // keeps the value sent.
    if (faultOf(request.request) == Fault::OtherBidder)
        bidder += QLatin1Char('7');
    const QString stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    QString text = bidder + QStringLiteral(" BID RECEIPT\r");
    for (const auto &[key, value] : request.fields) {
        // The session token must not end up in the receipt or in the kept copy.
        if (key != u"CREDENTIALS" && key != u"REQUEST")
            text += key + QStringLiteral(": ") + value + QLatin1Char('\r');
    }
    text += QStringLiteral("RECEIVED: ") + stamp + QLatin1Char('\r');
    // Every accepted bid is kept; the file name takes only the letters and
    // digits of the packet id.
    QDir bids(QDir(m_folder).filePath(QStringLiteral("bids")));
    // The receipt is sent whether or not the copy can be written.
    if (bids.mkpath(QStringLiteral("."))) {
        QString packet = request.field(QStringLiteral("PACKETID"));
        // Keeps path separators and dots out of the file name, and percent signs too, which the
        // second arg() would take for a place marker.
        packet.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
        // The time in milliseconds sets repeated bids for one packet apart.
        const QString file =
            QStringLiteral("%1 %2.txt").arg(packet).arg(QDateTime::currentMSecsSinceEpoch());
        (void)velk::writeFileWhole(bids.filePath(file), text.toUtf8());
    }
    return text.toUtf8();
}

} // namespace WebBidService
