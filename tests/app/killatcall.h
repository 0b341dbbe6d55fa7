#pragma once

// Ends the process with SIGKILL just before the n-th call that changes a
// file or folder of the pilot's (under $XDG_DATA_HOME or $XDG_CONFIG_HOME)
// from the moment it is armed: creating, opening to write, writing,
// cutting, renaming, linking or removing one; or stops it there with
// SIGSTOP, to go on where it stopped once it is continued. Linked into the
// interrupted-work program only.
namespace KillAtCall {

// What happens at the chosen call.
enum class At { Kill, Stop };

// Starts counting anew; `call` 0 counts without ending anything. With
// `trace`, each call counted is written to the standard error as "call <n>
// <what> <path>" (a rename as "<from> -> <to>").
void arm(long call, At at = At::Kill, bool trace = false);
// Stops counting and answers how many such calls were made while armed.
long disarm();

} // namespace KillAtCall
