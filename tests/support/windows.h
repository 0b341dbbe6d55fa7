#pragma once

#include <QString>

class QImage;
class QMainWindow;
class QPixmap;

namespace velktest {

// Deletes every top-level window that no other widget owns and runs the
// deletions it posted, so that the next test starts with none on screen.
void deleteTopLevelWindows();

// Chooses an item of a menu of the window's menu bar with the mouse, as the
// pilot does: a click on the menu's title ("File", its "&" left out), then
// on the item's caption in the menu that opens. Answers what stopped it (no
// such menu or item, a menu that did not open, an item disabled); empty once
// the item was clicked.
QString chooseFromMenu(QMainWindow *window, const QString &menuTitle, const QString &caption);

// Saves a picture a test took (of a window, of what it drew) as <name>.png
// in the folder the environment's VELK_TEST_PICTURES names, for a developer
// to look at; where it names none, nothing is saved, so that a run leaves
// no file behind.
void savePicture(const QImage &picture, const QString &name);
void savePicture(const QPixmap &picture, const QString &name);

} // namespace velktest
