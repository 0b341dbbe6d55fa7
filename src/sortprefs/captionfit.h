#pragma once

class QWidget;

namespace sortprefsform {

// The smallest text the window shrinks a caption to.
inline constexpr int kSmallestTextSize = 9;

// The form's captions were laid out for another platform's font: a label's
// or a button's text that does not fit its control here is made smaller, a
// pixel at a time, until it fits or reaches the smallest size. The control
// keeps its design place and size.
void fitCaption(QWidget *control);

} // namespace sortprefsform
