#pragma once

#include <chrono>
#include <functional>

class QUrl;

namespace velk {

// Hands `url` to the desktop's opener of files and addresses (xdg-open,
// found on the search path as Qt finds it; where there is none, to Qt's
// own choice of a browser), without waiting for it. `couldNot` runs,
// once, where the opener could not be started, or where it ended in
// failure (a status other than 0, or a crash) within a while of its start:
// it found no program for the address. An opener still running after that
// while has handed the address on (a browser it keeps in the foreground),
// and how it ends is then none of the pilot's concern. The opener gets
// the requests to end unblocked and /dev/null for its standard input,
// output and error.
void openWithDesktop(const QUrl &url, std::function<void()> couldNot);

// Sets how long after its start an opener's failure is told (ten seconds
// unless set); answers the while it replaces.
std::chrono::milliseconds setOpenerWatch(std::chrono::milliseconds watch);

} // namespace velk
