#include "network.h"

#include <QNetworkInterface>

namespace velk {

namespace {

Network::Test &testSlot()
{
    static Network::Test test;
    return test;
}

bool anInterfaceIsUp()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &ni : interfaces) {
        const auto flags = ni.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) &&
            flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

} // namespace

bool Network::isConnected()
{
    const Test &test = testSlot();
    return test ? test() : anInterfaceIsUp();
}

void Network::setTest(Test test)
{
    testSlot() = std::move(test);
}

} // namespace velk
