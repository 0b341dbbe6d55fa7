/*
 * Judges from the machine's own network interfaces whether a server can be reached; nothing is
 * sent to the server. isConnected uses the replacement test if one is set, otherwise it hands a
 * fresh list of interfaces to reaches. That sorts the server into loopback or not, then looks for
 * one interface that fits.
 */
#include "network.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QUrl>

namespace velk {

namespace {

Network::Test &testSlot()
{
    // Empty until setTest fills it, and an empty std::function counts as false in isConnected.
    static Network::Test test;
    return test;
}

// The host of a server's setting or URL; empty when it names none.
QString hostOf(const QString &server)
{
    const QString text = server.trimmed();
    // An address alone: an IPv6 one holds colons a port would be taken from.
    if (!QHostAddress(text).isNull())
        return text;
    // Without the "//" QUrl would take "name" in "name:21" for a scheme; with it the host is
    // "name" and the port 21.
    const QUrl url(text.contains(QLatin1String("://")) ? text : QStringLiteral("//") + text);
    return url.host();
}

bool onLoopback(const QString &server)
{
    const QString host = hostOf(server);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        host.compare(QLatin1String("localhost."), Qt::CaseInsensitive) == 0)
        return true;
    // Only a literal address parses here and no name is looked up, so any other host name gives a
    // null address and counts as not loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QList<Network::Interface> machineInterfaces()
{
    QList<Network::Interface> found;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &ni : interfaces) {
        const auto flags = ni.flags();
        found.append({flags.testFlag(QNetworkInterface::IsUp),
                      flags.testFlag(QNetworkInterface::IsRunning),
                      flags.testFlag(QNetworkInterface::IsLoopBack)});
    }
    return found;
}

} // namespace

bool Network::isConnected(const QString &server)
{
    const Test &test = testSlot();
    return test ? test(server) : reaches(server, machineInterfaces());
}

bool Network::reaches(const QString &server, const QList<Interface> &interfaces)
{
    const bool loopbackServer = onLoopback(server);
    for (const Interface &i : interfaces) {
        if (loopbackServer ? i.up && i.loopback : i.up && i.running && !i.loopback)
            return true;
    }
    return false;
}

void Network::setTest(Test test)
{
    testSlot() = std::move(test);
}

} // namespace velk
