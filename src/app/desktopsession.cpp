#include "desktopsession.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velk {

namespace {

// Whether the D-Bus library finds a session bus without starting one: one
// named in the environment, or the socket "bus" of this user in
// XDG_RUNTIME_DIR (the link itself, as the library looks at it).
bool sessionBusGiven()
{
    const char *named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (named && *named)
        return true;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime)
        return false;
    struct stat bus
    {
    };
    const std::string path = std::string(runtime) + "/bus";
    return ::lstat(path.c_str(), &bus) == 0 && bus.st_uid == ::getuid() && S_ISSOCK(bus.st_mode);
}

} // namespace

void readyDesktopSession()
{
    // An address of no kind the library knows: each connection to the
    // session bus fails at once, and nothing is started for it.
    if (!sessionBusGiven())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

} // namespace velk
