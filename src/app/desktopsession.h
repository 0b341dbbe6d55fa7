#pragma once

// The desktop session Velk's windows open in, readied before Qt starts.
namespace velk {

// The last step before the QApplication, once Velk works as the user it
// works as (after workAsProfileOwner).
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
void readyDesktopSession();

} // namespace velk
