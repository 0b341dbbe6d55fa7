#pragma once

#include <functional>

namespace velk {

// Whether the machine has a network connection: an interface that is up,
// running and not the loopback. Tests replace the test.
class Network final
{
public:
    using Test = std::function<bool()>;

    static bool isConnected();
    // Replaces the test; an empty test restores the interface check.
    static void setTest(Test test);
};

} // namespace velk
