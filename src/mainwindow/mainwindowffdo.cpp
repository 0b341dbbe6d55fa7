/*
 * Registers the menu command that brings up the FFDO line window, and answers it with a message
 * instead when no line is selected.
 */
#include "app/menuhandlers.h"
#include "ffdo/ffdohooks.h"
#include "ffdo/ffdolinewindow.h"
#include "mainwindow.h"
#include "widgets/messages.h"

void MainWindow::addFFDOHandlers()
{
    ffdo::install();
    MenuHandlers::of(this)->add(QStringLiteral("FileFFDOLineCopy"),
                                [this] { return FileFFDOLineCopy_Action(); });
}

bool MainWindow::FileFFDOLineCopy_Action()
{
    if (!selectedLine()) {
        velk::Messages::msgBox(QStringLiteral("You must select a line to copy."));
        return true;
    }
    FFDOLineWindow::showInstance();
    return true;
}
