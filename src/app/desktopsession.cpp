#include "desktopsession.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>

#include "app/pilotsenvironment.h"
#include "app/profileowner.h"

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

// What Qt says, in the words of its version 6, where the X platform plugin
// cannot reach its display (then its name), and where no platform plugin
// could start.
constexpr QLatin1StringView kXcbCategory("qt.qpa.xcb");
constexpr QLatin1StringView kDisplayUnreached("could not connect to display");
constexpr QLatin1StringView kNoPlatform(
    "This application failed to start because no Qt platform plugin could be initialized");

uid_t s_startedAs = 0;
QtMessageHandler s_qtsOwn = nullptr;
std::mutex s_lock;
// The display the X platform plugin could not reach, as Qt named it.
std::optional<std::string> s_unreached;

// The name of `user` in the user database; empty where he has none.
std::string nameOf(uid_t user)
{
    const std::optional<Account> entry = systemUsers().account(user);
    return entry ? entry->name : std::string();
}

// Where the display's cookie file (its authority) is not the user's to
// read, how it is named: the file the X library reads, XAUTHORITY or else
// ".Xauthority" in the home folder, or the one root's XAUTHORITY named
// where Velk, working as him, left it out of his environment (see
// takePilotsEnvironment); nothing otherwise.
std::optional<std::string> unreadableCookieFile()
{
    const char *named = std::getenv("XAUTHORITY");
    const char *home = std::getenv("HOME");
    // Root's, left out of his environment as not his to read.
    if (const std::optional<std::string> left = cookieFileLeftOut(); left && !named)
        return "\"" + *left + "\" (XAUTHORITY)";
    std::string file;
    if (named)
        file = named;
    else if (home && *home)
        file = std::string(home) + "/.Xauthority";
    else
        return std::nullopt;
    if (::access(file.c_str(), R_OK) == 0 || errno != EACCES)
        return std::nullopt;
    return "\"" + file + "\"" + (named ? " (XAUTHORITY)" : "");
}

// Why no window can open where the display `display` cannot be reached or
// does not let Velk in, and what to do.
std::string whyNoWindow(const std::string &display)
{
    const uid_t user = ::getuid();
    const bool another = user != s_startedAs;
    const std::string name = nameOf(user);
    const std::string number = "user " + std::to_string(user);
    const std::string who =
        (name.empty() ? number : name + " (" + number + ")") + ", whom Velk works as";
    std::string why = "Velk cannot open a window: ";
    if (display.empty()) {
        why += "no display is named (DISPLAY is not set).";
    } else {
        const char *variable = std::getenv("DISPLAY");
        why += "the display \"" + display + "\"" +
               (variable && display == variable ? " (DISPLAY)" : "");
        if (const std::optional<std::string> cookie = unreadableCookieFile())
            why += (another ? " does not let in " + who : std::string(" does not let Velk in")) +
                   ": its cookie file " + *cookie + " is not " + (another ? "his" : "yours") +
                   " to read.";
        else
            why += " cannot be reached, or does not let " +
                   (another ? "in " + who : std::string("Velk in")) + ".";
    }
    if (!another)
        return why + " Start Velk on a display that runs and lets you in.";
    why += " Start Velk as " + (name.empty() ? number : name) + ", or give him the display";
    if (!name.empty())
        why += " (for example with \"xhost +si:localuser:" + name + "\" as the display's user)";
    return why + ".";
}

void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && context.category &&
        QLatin1StringView(context.category) == kXcbCategory && text.startsWith(kDisplayUnreached)) {
        const std::lock_guard lock(s_lock);
        s_unreached = text.mid(kDisplayUnreached.size()).trimmed().toStdString();
    } else if (type == QtFatalMsg && text.startsWith(kNoPlatform)) {
        std::optional<std::string> display;
        {
            const std::lock_guard lock(s_lock);
            display = s_unreached;
        }
        if (display) {
            std::fprintf(stderr, "%s\n", whyNoWindow(*display).c_str());
            std::fflush(stderr);
            // The QApplication is half made: nothing of the program's own
            // is undone on the way out, nothing of the profile was touched.
            std::_Exit(EXIT_FAILURE);
        }
    }
    s_qtsOwn(type, context, text);
}

} // namespace

void readyDesktopSession(uid_t startedAs)
{
    // An address of no kind the library knows: each connection to the
    // session bus fails at once, and nothing is started for it.
    if (!sessionBusGiven())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    s_startedAs = startedAs;
    s_qtsOwn = qInstallMessageHandler(onQtMessage);
}

} // namespace velk
