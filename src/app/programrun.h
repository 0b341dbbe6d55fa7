#pragma once

#include <functional>

class app;

// Runs Velk from its start-up to its end, in the QApplication that exists:
// the requests to end from outside, the application and its parts, the
// start-up, the event loop. `started` runs from the event loop once the
// first window is open (what a test does in the running program); main
// gives none. Answers the event loop's result.
int runVelk(const std::function<void(app &)> &started = {});
