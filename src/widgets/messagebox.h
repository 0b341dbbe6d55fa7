#pragma once

namespace velk {

struct Message;

// Shows the message in a real modal message box and answers the index of
// the button chosen (the escape answer when none was).
int showMessageBox(const Message &message);
// Installs the presenter that shows the program's messages in real modal
// message boxes (plain text, never rich text).
void installMessageBoxPresenter();

} // namespace velk
