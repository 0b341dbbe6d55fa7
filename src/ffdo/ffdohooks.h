#pragma once

// Connects the pairing windows' FFDO buttons, of both kinds, to the FFDO
// windows.
namespace ffdo {

void install();

} // namespace ffdo
