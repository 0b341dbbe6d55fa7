#pragma once

#include <sys/types.h>

// The desktop session Velk's windows open in, readied before Qt starts.
namespace velk {

// The last step before the QApplication, once Velk works as the user it
// works as (after workAsProfileOwner); `startedAs` is the real user id it
// started with, taken first thing in main.
//
// Where no session bus is given (DBUS_SESSION_BUS_ADDRESS unset or empty,
// and no socket "bus" of this user in XDG_RUNTIME_DIR, which the D-Bus
// library would take first), it names as the session bus an address the
// library refuses at once ("disabled:"). Otherwise Qt's first use of D-Bus
// on X (themes, accessibility) has the library start "dbus-launch" itself:
// it puts Velk's own signal mask back in that program after the fork
// handlers ran, so the program would hold the requests to end blocked (see
// EndRequests::holdSignals). The programs Velk starts inherit the address,
// and start no bus either. A session bus that is given stays as it is.
//
// Where the X display cannot be reached or does not let Velk in, Qt's
// platform plugin fails and Qt ends the program with an abort and a word
// of its own on reinstalling. Velk says instead, on standard error, why no
// window can open: the display, and, where it works as another user than
// `startedAs` (root on his profile), that user and, where it is so, that
// the display's cookie file (XAUTHORITY) is not his to read, with what to
// do; then it ends with status 1, before anything of the profile is read.
// Every other message of Qt's keeps its way.
void readyDesktopSession(uid_t startedAs);

} // namespace velk
