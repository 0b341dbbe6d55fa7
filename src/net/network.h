#pragma once

#include <functional>

#include <QList>
#include <QString>

namespace velk {

// Whether the server Velk is about to reach can be reached: one on this
// machine's loopback (127.0.0.0/8, ::1, "localhost") needs only the
// loopback up; any other needs an interface that is up, running and not
// the loopback. Tests replace the test.
class Network final
{
public:
    // The server's host setting ("name", "name:port", an address, "[::1]:21")
    // or its URL.
    using Test = std::function<bool(const QString &server)>;

    // What the decision needs to know of an interface.
    struct Interface
    {
        bool up = false;
        bool running = false;
        bool loopback = false;
    };

    static bool isConnected(const QString &server);
    // The decision over the machine's interfaces.
    static bool reaches(const QString &server, const QList<Interface> &interfaces);
    // Replaces the test; an empty test restores the interface check.
    static void setTest(Test test);
};

} // namespace velk
