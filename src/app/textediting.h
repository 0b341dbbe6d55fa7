#pragma once

#include <QString>

// The Edit menu's commands on the focused text field: "EditUndo", "EditCut",
// "EditCopy", "EditPaste" and "EditClear".
namespace textEditing {

// Whether the focused control is a text field that can run the command now.
bool canRun(const QString &itemName);
// Runs the command on the focused text field; answers whether it ran.
bool run(const QString &itemName);

} // namespace textEditing
