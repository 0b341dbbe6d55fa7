#pragma once

// Hands the pairing windows' calendar button its export window and its
// start-date prompt, and makes the pilot's calendars before the button
// looks for them.
namespace printexport {

void installPairingHandOffs();

} // namespace printexport
