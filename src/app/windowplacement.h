#pragma once

#include <QSize>

class QMainWindow;
class QWidget;

// Sizes a window that shows the menu bar so that the area below the bar has
// the given size: the design sizes are those of the window's content.
void setContentSize(QMainWindow *window, QSize content);
// Places a window over the centre of another (the frontmost window when
// none is given); leaves it where it is when there is no such window.
void placeOver(QWidget *window, const QWidget *parent);
