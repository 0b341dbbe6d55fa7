#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The environment of a Velk started as root that works as the pilot: the
// one a program of his gets from "runuser -u" or from sudo's env_reset, so
// that neither Velk nor any program it starts (his web browser, his PDF
// viewer) holds anything of root's. Plain POSIX, before Qt starts.
namespace velk {

// The search path every program Velk starts as him is found on.
inline constexpr char kPilotsPath[] = "/usr/local/bin:/usr/bin:/bin";

// The variables of an environment, each a name and its value.
using Variables = std::vector<std::pair<std::string, std::string>>;

// A user's entry in the user database, as his environment takes it.
struct PilotsEntry
{
    std::string name;
    std::string home;
    std::string shell;
};

// His environment, and the cookie file of the display that the given one
// named (XAUTHORITY) where he may not read it (then it is left out).
struct PilotsEnvironment
{
    Variables variables;
    std::optional<std::string> cookieFileLeftOut;
};

// The environment of `user`, whose entry in the user database is `entry`
// (nothing where he has none), made from the environment Velk was given
// (root's) and the settings folder `settings` and data folder `data` Velk
// found and judged his; nothing else of root's stays:
// - Kept as given, each by its whole name, for a window and his language:
//   DISPLAY, WAYLAND_DISPLAY, LANG, LANGUAGE, TZ, TERM; the locale's
//   categories (LC_ALL, LC_CTYPE, LC_NUMERIC, LC_TIME, LC_COLLATE,
//   LC_MONETARY, LC_MESSAGES, LC_PAPER, LC_NAME, LC_ADDRESS, LC_TELEPHONE,
//   LC_MEASUREMENT, LC_IDENTIFICATION); the platform and plug-in variables
//   Qt reads (QT_QPA_PLATFORM, QT_QPA_PLATFORMTHEME,
//   QT_QPA_PLATFORM_PLUGIN_PATH, QT_QPA_FONTDIR, QT_QPA_GENERIC_PLUGINS,
//   QT_QPA_SYSTEM_ICON_THEME, QT_PLUGIN_PATH) and those of its scale
//   (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, QT_ENABLE_HIGHDPI_SCALING,
//   QT_SCALE_FACTOR_ROUNDING_POLICY, QT_FONT_DPI); and the folders Velk's
//   tests keep pictures in (VELK_TEST_PICTURES, VELK_SCREENSHOTS). Any
//   other name, though it begins as one of these (LC_TOKEN), is root's.
// - XDG_CONFIG_HOME and XDG_DATA_HOME name `settings` and `data`: Velk goes
//   on with the very folders that were judged (found from those variables,
//   or from the HOME it was given), whatever HOME becomes.
// - XAUTHORITY only where he may read that file.
// - XDG_RUNTIME_DIR only where it is his own: a folder of his whose whole
//   way from "/", every folder and link on it as the kernel follows them,
//   is his or root's, and that no one else may change on the way or write
//   in (see holdersOf); or, not there yet, in such a folder.
// - DBUS_SESSION_BUS_ADDRESS only where it is his own: one address,
//   "unix:path=" a socket of his in such a folder of his (a guid beside it
//   at most). Otherwise none (see readyDesktopSession).
// - HOME, USER, LOGNAME and SHELL from his entry ("/bin/sh" where it names
//   no shell). A user without an entry has no name: USER, LOGNAME and SHELL
//   are unset, and HOME stays as given.
// - PATH is kPilotsPath.
// What he may read or reach is asked as this thread's ids: his, once Velk
// works as him.
PilotsEnvironment pilotsEnvironment(const Variables &given, uid_t user,
                                    const std::optional<PilotsEntry> &entry,
                                    const std::string &settings, const std::string &data);

// Once Velk works as `user` (after the change of ids, before Qt or another
// thread that reads the environment starts), takes as its own environment
// his (see pilotsEnvironment): made from the one it was given, his entry in
// the user database and the folders it uses, as it finds them now.
void takePilotsEnvironment(uid_t user);

// The cookie file of the display that the environment Velk was given named
// (XAUTHORITY) where takePilotsEnvironment left it out, as he may not read
// it; nothing otherwise.
std::optional<std::string> cookieFileLeftOut();

} // namespace velk
