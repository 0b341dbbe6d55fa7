#pragma once

// Ends the process with SIGKILL just before the n-th call that changes a
// file or folder of the pilot's (under $XDG_DATA_HOME or $XDG_CONFIG_HOME)
// from the moment it is armed: creating, opening to write, writing,
// cutting, renaming, linking or removing one. Linked into the
// interrupted-work program only.
namespace KillAtCall {

// Starts counting anew; `call` 0 counts without ending anything.
void arm(long call);
// Stops counting and answers how many such calls were made while armed.
long disarm();

} // namespace KillAtCall
