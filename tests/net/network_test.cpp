// Whether the server Velk is about to reach can be reached: one on this
// machine's loopback needs only the loopback up, any other an interface
// that is up, running and not the loopback.
#include <gtest/gtest.h>

#include <QString>

#include "net/network.h"

using velk::Network;

TEST(Network, AServerOnTheLoopbackNeedsOnlyTheLoopbackUp)
{
    const Network::Interface loopback{true, true, true};
    const Network::Interface loopbackDown{false, false, true};
    const Network::Interface ethernet{true, true, false};
    const Network::Interface cableOut{true, false, false};
    const struct
    {
        const char *server;
        QList<Network::Interface> interfaces;
        bool reached;
    } cases[] = {
        // The demo's services, as their settings and URLs name them.
        {"127.0.0.1", {loopback}, true},
        {"127.0.0.1:8443", {loopback}, true},
        {"https://127.0.0.1:8443/webbid3pty/ThirdParty", {loopback}, true},
        {" 127.0.0.1:2121 ", {loopback}, true},
        {"127.45.6.7:21", {loopback}, true},
        {"localhost", {loopback}, true},
        {"LocalHost:2121", {loopback}, true},
        {"::1", {loopback}, true},
        {"[::1]:2121", {loopback}, true},
        {"127.0.0.1:8443", {loopbackDown}, false},
        {"127.0.0.1:8443", {loopbackDown, ethernet}, false},
        // Any other server needs a way off the machine.
        {"webbid.airline.example", {loopback}, false},
        {"128.0.0.1", {loopback}, false},
        {"10.0.0.1:21", {loopback}, false},
        {"localhost.airline.example", {loopback}, false},
        {"127.0.0.1.airline.example", {loopback}, false},
        {"https://webbid.airline.example/webbid3pty/ThirdParty", {loopback}, false},
        {"", {loopback}, false},
        {"webbid.airline.example", {loopback, cableOut}, false},
        {"webbid.airline.example", {loopback, ethernet}, true},
        {"ftp.maker.example:2121", {ethernet}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.server);
        EXPECT_EQ(Network::reaches(QString::fromLatin1(c.server), c.interfaces), c.reached);
    }
}
