#pragma once

namespace velk {

// Installs the presenter that shows the program's messages in real modal
// message boxes (plain text, never rich text).
void installMessageBoxPresenter();

} // namespace velk
