#pragma once

#include <QList>

class QWidget;

namespace sortprefsform {

// The smallest text the window shrinks a caption to.
inline constexpr int kSmallestTextSize = 9;

// The form's captions were laid out for another platform's font. A label's
// or a button's text that does not fit its control here widens the control
// into the free room beside it, as its text is aligned, at the control's own
// font; the control never reaches over another control nor out of its
// container. Only a text that even that room cannot hold is made smaller, a
// pixel at a time, until it fits or reaches the smallest size.
void fitCaption(QWidget *control);

// Fits the captions of a form's controls, once all of them are in place, as
// fitCaption does. Like controls standing in one column of the design (of
// one kind, with one place and width across) keep one width and one edge,
// so that their texts line up; and a table whose columns do not fit beside
// its scroll bar is widened into the room beside it.
void fitCaptions(const QList<QWidget *> &controls);

} // namespace sortprefsform
