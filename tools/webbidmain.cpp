// velk-webbid: the local web bid service for the demo and for trying things
// by hand.
//   velk-webbid --folder <folder> [--port N] [--fault REQUEST=fault ...]
//               [--demo-profile <profile>]
// It writes its certificate to <folder>/webbid-cert.pem, prints the host to
// use, and serves until it is interrupted (SIGINT or SIGTERM). With a demo
// profile it also points that profile's settings at itself, serves packages
// of the demo's size (the demo's month is the profile's own package) and
// offers each package's hotel data on the demo's FTP server.
#include <csignal>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "plist/plist.h"
#include "plist/plistdict.h"
#include "webbidservice.h"

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "velk-webbid: " << message << '\n';
    return 1;
}

std::optional<WebBidService::Fault> faultNamed(const QString &name)
{
    using WebBidService::Fault;
    const std::pair<const char *, Fault> names[] = {
        {"none", Fault::None},
        {"refuse", Fault::Refuse},
        {"server-error", Fault::ServerError},
        {"error-page", Fault::ErrorPage},
        {"cut-short", Fault::CutShort},
        {"empty", Fault::Empty},
        {"other-bidder", Fault::OtherBidder},
        {"other-month", Fault::OtherMonth},
        {"damaged-lines", Fault::DamagedLines},
        {"cut-lines", Fault::CutLines},
        {"damaged-pairings", Fault::DamagedPairings},
        {"cut-pairings", Fault::CutPairings},
        {"missing-pairing", Fault::MissingPairing},
        {"package-files-in-support", Fault::PackageFilesInSupport},
    };
    for (const auto &[text, fault] : names) {
        if (name == QLatin1String(text))
            return fault;
    }
    return std::nullopt;
}

// Points the profile's settings file at the service: host and certificate
// under "makerServices"; everything else in the file stays.
std::optional<QString> pointProfileAt(const QString &profile, const WebBidService::Server &server)
{
    const QString folder = QDir(profile).filePath(QStringLiteral("config"));
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make %1").arg(folder);
    velk::plist settings(QDir(folder).filePath(QStringLiteral("Velk.plist")));
    velk::plistDict &services = settings.root().child(QStringLiteral("makerServices"));
    services.SetString(QStringLiteral("webBidHost"), server.host());
    services.SetString(QStringLiteral("webBidCAFile"), server.certificateFile());
    settings.Save();
    if (settings.error)
        return settings.errorMessage;
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    // The service's threads inherit a mask that leaves the two signals to
    // the main thread's sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velk-webbid"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A local web bid service on 127.0.0.1."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("folder"),
         QStringLiteral("Folder for the certificate and the uploaded bids."),
         QStringLiteral("folder")},
        {QStringLiteral("port"), QStringLiteral("Port (default: any free one)."),
         QStringLiteral("n")},
        {QStringLiteral("demo-profile"),
         QStringLiteral("Demo profile whose settings (config/Velk.plist) are pointed at the "
                        "service and whose FTP server offers the hotels of the packages served."),
         QStringLiteral("profile")},
        {QStringLiteral("fault"),
         QStringLiteral("REQUEST=fault (GET, LOGON, ZIPPACKET, TXTPACKET, UPLOAD_BID; refuse, "
                        "server-error, error-page, cut-short, empty, other-bidder; for "
                        "ZIPPACKET also other-month, damaged-lines, cut-lines, "
                        "damaged-pairings, cut-pairings, missing-pairing; for TXTPACKET also "
                        "package-files-in-support)."),
         QStringLiteral("fault")},
    });
    parser.process(app);
    if (!parser.isSet(QStringLiteral("folder")))
        return fail(QStringLiteral("give --folder"));
    int port = 0;
    if (parser.isSet(QStringLiteral("port"))) {
        bool ok = false;
        port = parser.value(QStringLiteral("port")).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return fail(QStringLiteral("--port takes 1 to 65535"));
    }

    WebBidService::Server server(parser.value(QStringLiteral("folder")));
    for (const QString &fault : parser.values(QStringLiteral("fault"))) {
        const qsizetype eq = fault.indexOf(u'=');
        const auto kind = faultNamed(fault.mid(eq + 1));
        if (eq <= 0 || !kind)
            return fail(QStringLiteral("unknown fault \"%1\"").arg(fault));
        server.setFault(fault.left(eq), *kind);
    }
    if (parser.isSet(QStringLiteral("demo-profile")))
        server.setDemoProfile(parser.value(QStringLiteral("demo-profile")));
    if (auto why = server.start(port))
        return fail(*why);
    if (parser.isSet(QStringLiteral("demo-profile"))) {
        if (auto why = pointProfileAt(parser.value(QStringLiteral("demo-profile")), server))
            return fail(*why);
    }
    QTextStream(stdout) << "host " << server.host() << "\ncertificate " << server.certificateFile()
                        << Qt::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
