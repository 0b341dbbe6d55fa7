#pragma once

#include <QSize>
#include <QString>

class QAbstractScrollArea;
class QMainWindow;
class QWidget;

namespace velk {
class plistDict;
}

// Sizes a window that shows the menu bar so that the area below the bar has
// the given size: the design sizes are those of the window's content.
void setContentSize(QMainWindow *window, QSize content);
// The window entry (title under "windowName", bounds under "WindowPos") of
// a window that shows the menu bar, kept under a key of the settings root.
// Its height is that of the area below the bar, as the design sizes are,
// so that it means the same whatever the bar takes here.
void storeWindowEntry(velk::plistDict &root, const QString &key, const QMainWindow &window);
// Takes the window's title and bounds from its entry, kept on a screen;
// a missing entry is first written from the window as it is.
void restoreWindowEntry(velk::plistDict &root, const QString &key, QMainWindow &window);
// Places a window over the centre of another, its frame kept on the screen;
// leaves it where it is when there is no such window.
void placeOver(QWidget *window, const QWidget *parent);
// The look of a text area that shows a package text file: black monospaced
// text on white, no frame, a vertical scroll bar, and locked to the four
// edges of its parent of the given design size.
void setUpFileTextArea(QAbstractScrollArea *area, QSize designParentSize);
