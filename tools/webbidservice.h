#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QString>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
} // namespace httplib

// A local web bid service for the tests and the demo: HTTPS on 127.0.0.1
// with a certificate made when it starts, one endpoint, the airline's
// requests (pre-logon GET, LOGON, ZIPPACKET, TXTPACKET, UPLOAD_BID). It
// serves generated bid packages, stores uploaded bids and answers receipts,
// and can be told to misbehave for one kind of request.
namespace WebBidService {

inline constexpr char kPath[] = "/webbid3pty/ThirdParty";

// How the service answers one kind of request.
enum class Fault {
    None,
    Refuse,          // a 200 answer "ERROR ..." (the service's own refusal)
    ServerError,     // a 500 status with an HTML page
    ErrorPage,       // a 200 answer that is a proxy's HTML error page
    CutShort,        // announces the whole length, sends half, drops the connection
    Empty,           // a 200 answer with no body
    Hold,            // waits until released (or the service stops), then answers
    OtherBidder,     // UPLOAD_BID: a receipt for a bidder whose number is longer
    Drip,            // a 200 answer at once, then two bytes every half second, without end
    Trickle,         // a 200 answer of setTrickle's text, its length announced, a byte at a time
    Oversized,       // a 200 answer of setOversize's length and start, its length announced
    Unannounced,     // the same, without an announced length
    Redirect,        // a 302 answer that sends the request to another path
    Page,            // a 200 HTML page ("down for maintenance") without the word HTTP
    EmptyArchive,    // a ZIP archive without any entry
    EscapingArchive, // a ZIP archive whose one entry is "../escape.txt"
    DamagedArchive,  // bytes that begin like a ZIP archive and are none
    // ZIPPACKET: a whole archive whose package is not the one asked for.
    OtherMonth,      // the pairings and lines of the month after the one asked for
    DamagedLines,    // "PS" is bytes that are no text of records
    CutLines,        // "PS" breaks off in the middle of a record halfway through
    DamagedPairings, // "TRIPS" is bytes that are no text of records
    CutPairings,     // "TRIPS" breaks off in the middle of a record halfway through
    MissingPairing,  // "TRIPS" lacks the first pairing of line 1
    TwiceNamed,      // ZIPPACKET: the package, then a second, damaged "TRIPS"
    LargeEntry,      // ZIPPACKET: the package and "BIG", setOversize's length of zeros
    // TXTPACKET: the support files, and a "TRIPS" and a "ps" of their own
    // that are no package files.
    PackageFilesInSupport,
};

// One request as it arrived.
struct Received
{
    QString request;                           // "GET" or the REQUEST field
    QByteArray body;                           // the raw form body
    QList<std::pair<QString, QString>> fields; // decoded, in body order

    QString field(const QString &name) const;
    bool has(const QString &name) const;
};

class Server final
{
public:
    // Files (certificate, uploaded bids) go into `folder`. With no accounts
    // every non-empty user ID and password is accepted.
    explicit Server(QString folder);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Makes the certificate and listens on 127.0.0.1 (`port` 0: any free
    // one) on a thread of its own. Answers the reason on failure.
    std::optional<QString> start(int port = 0);
    void stop();

    int port() const { return m_port; }
    QString host() const; // "127.0.0.1:<port>"
    // The certificate in PEM, to be trusted by the client.
    QString certificateFile() const;

    void addAccount(const QString &userID, const QString &password);
    void setFault(const QString &request, Fault fault);
    void setRefusal(const QString &text) { m_refusal = text.toUtf8(); }
    void setRefusal(const QByteArray &bytes) { m_refusal = bytes; }
    // The answer of Oversized and Unannounced: `start`, then blanks up to
    // `bytes` in all. It is made as it is sent, never held whole.
    void setOversize(qint64 bytes, const QByteArray &start);
    // The answer of Trickle: `text`, its first byte at once and each next
    // one `interval` after the one before.
    void setTrickle(const QByteArray &text, std::chrono::milliseconds interval);
    // Before start(): a certificate whose validity ended yesterday.
    void setCertificateExpired(bool expired) { m_expired = expired; }
    // Sizes of the packages served.
    void setPackageSize(int pairings, int lines);
    // Before start(): serves the demo of that profile folder: packages of
    // the demo's size (the demo's own month is the profile's package), and
    // the hotel data of every package served offered on the demo's FTP
    // server (DemoProfile::offerHotelData).
    void setDemoProfile(const QString &profile);

    QList<Received> received() const;
    // Whether a held request of that name is waiting; release lets it go on.
    bool isHolding(const QString &request) const;
    void release();

private:
    void answer(const httplib::Request &request, httplib::Response &response, bool isGet);
    void reply(const QString &request, const QByteArray &body, const QString &type,
               httplib::Response &response);
    QByteArray logon(const Received &request);
    QByteArray package(const QString &packageId, QString &why) const;
    QByteArray textPacket(const QString &name, QString &why) const;
    QByteArray receipt(const Received &request);
    Fault faultOf(const QString &request) const;

    bool stopping() const;

    QString m_folder;
    QByteArray m_refusal = "ERROR The request was refused by the service.";
    qint64 m_oversize = 2 << 20;
    QByteArray m_oversizeStart = "P";
    QByteArray m_trickle = "P";
    std::chrono::milliseconds m_trickleInterval{500};
    bool m_expired = false;
    int m_port = 0;
    int m_pairings = 60;
    int m_lines = 40;
    QString m_demoProfile;
    mutable std::mutex m_offerMutex; // one month's hotel archive made at a time
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_stopping = false;
    bool m_releasedAll = false;
    std::map<QString, Fault> m_faults;
    std::map<QString, QString> m_accounts;
    std::set<QString> m_prelogon;
    std::set<QString> m_sessions;
    std::map<QString, int> m_holding;
    QList<Received> m_received;
};

} // namespace WebBidService
