#pragma once

#include <QSize>

class QAbstractScrollArea;
class QMainWindow;
class QWidget;

// Sizes a window that shows the menu bar so that the area below the bar has
// the given size: the design sizes are those of the window's content.
void setContentSize(QMainWindow *window, QSize content);
// Places a window over the centre of another, its frame kept on the screen;
// leaves it where it is when there is no such window.
void placeOver(QWidget *window, const QWidget *parent);
// The look of a text area that shows a package text file: black monospaced
// text on white, no frame, a vertical scroll bar, and locked to the four
// edges of its parent of the given design size.
void setUpFileTextArea(QAbstractScrollArea *area, QSize designParentSize);
