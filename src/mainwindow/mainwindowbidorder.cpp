// The main window's hand edits of the bid order: the Lines menu's commands,
// which the "Trash" and "Top" buttons and the menu's shortcuts run as well.
// The list's own keys, clicks and drags reach the editor through its hooks.
#include "app/menuhandlers.h"
#include "bidorder/bidordereditor.h"
#include "linelist/linelist.h"
#include "mainwindow.h"

void MainWindow::setUpBidOrder()
{
    m_bidOrder = std::make_unique<BidOrderEditor>(*m_lineList);
    MenuHandlers &h = *MenuHandlers::of(this);
    // Each command reports its own refusals; none is handled further.
    const auto add = [this, &h](const char *name, void (BidOrderEditor::*command)()) {
        h.add(QString::fromLatin1(name), [this, command] {
            (m_bidOrder.get()->*command)();
            return false;
        });
    };
    add("LinesMoveToTop", &BidOrderEditor::moveToTop);
    add("LinesLocktoplines", &BidOrderEditor::lockTopLines);
    add("LinesLockBottomLines", &BidOrderEditor::lockBottomLines);
    add("LinesUnlockTopLines", &BidOrderEditor::unlockTopLines);
    add("LinesUnlockBottomLines", &BidOrderEditor::unlockBottomLines);
    add("LinesTrashline", &BidOrderEditor::trashLine);
}
