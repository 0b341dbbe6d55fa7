// The main window's hand edits of the bid order: the Lines menu's commands,
// which the "Trash" and "Top" buttons and the menu's shortcuts run as well,
// and the other keys of those commands and of Sort.
// The list's own keys, clicks and drags reach the editor through its hooks.
#include <QKeySequence>
#include <QShortcut>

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

    // The commands' keys with Shift held, and Move To Top's and Sort's with
    // Option too, run them as well, as the keys did on the Mac.
    const struct
    {
        QKeyCombination keys;
        const char *item;
    } alike[] = {
        {Qt::CTRL | Qt::SHIFT | Qt::Key_L, "LinesLocktoplines"},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_B, "LinesLockBottomLines"},
        {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_L, "LinesUnlockTopLines"},
        {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_B, "LinesUnlockBottomLines"},
        {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_X, "LinesTrashline"},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_T, "LinesMoveToTop"},
        {Qt::CTRL | Qt::ALT | Qt::Key_T, "LinesMoveToTop"},
        {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_T, "LinesMoveToTop"},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_R, "SortResort"},
        {Qt::CTRL | Qt::ALT | Qt::Key_R, "SortResort"},
        {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_R, "SortResort"},
    };
    for (const auto &a : alike) {
        auto *shortcut = new QShortcut(QKeySequence(a.keys), this);
        const QString item = QString::fromLatin1(a.item);
        connect(shortcut, &QShortcut::activated, this, [this, item] { runItem(item); });
    }
}
