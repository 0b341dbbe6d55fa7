#pragma once

#include <QString>

class QMainWindow;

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

} // namespace velktest
