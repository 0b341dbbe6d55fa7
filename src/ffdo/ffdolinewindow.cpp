/*
 * Lists the legs of the line selected in the main window as text to copy. instance() registers a
 * new window in slot() and then loads it once; a later showInstance() only brings that window
 * forward, with its text unchanged. The constructor builds the controls through FFDOShell and sets
 * the size limits, while loadEditfield() supplies the numbered title and the text. closeEvent()
 * empties the slot, so the next opening starts afresh from the selection of that moment.
 */
#include "ffdolinewindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "app/app.h"
#include "app/menubar1.h"
#include "app/windowlist.h"
#include "app/windowplacement.h"
#include "ffdotext.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "settings/prefsmodule.h"
#include "text/textvalue.h"

namespace {

// In order: text area, hint, Copy, Done, the tip on Copy, the buttons' edges. The buttons hold to
// the bottom because this window's height can change.
const FFDOShell::Bounds kBounds{{25, 14, 300, 555},
                                {58, 580, 225, 20},
                                {82, 608, 69, 20},
                                {190, 608, 69, 20},
                                QStringLiteral("Copies above text to the clipbaord."),
                                Qt::LeftEdge | Qt::BottomEdge};

QPointer<FFDOLineWindow> &slot()
{
    static QPointer<FFDOLineWindow> window;
    return window;
}

} // namespace

FFDOLineWindow *FFDOLineWindow::instance()
{
    if (!slot()) {
        slot() = new FFDOLineWindow;
        slot()->loadEditfield();
    }
    return slot();
}

FFDOLineWindow *FFDOLineWindow::openInstance()
{
    return slot();
}

FFDOLineWindow *FFDOLineWindow::showInstance()
{
    FFDOLineWindow *window = instance();
    App().windows().bringToFront(window);
    return window;
}

FFDOLineWindow::FFDOLineWindow()
{
    setObjectName(QStringLiteral("FFDOLineWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("FFDO Line"));
    App().menuBar().install(this);
    auto *content = new QWidget(this);
    setCentralWidget(content);
    m_shell = FFDOShell::build(content, kDesignSize, kBounds);
    setTabOrder(m_shell.EditField1, m_shell.copyPushButton);
    setTabOrder(m_shell.copyPushButton, m_shell.donePushButton);
    connect(m_shell.copyPushButton, &QPushButton::clicked, this,
            &FFDOLineWindow::copyPushButton_Action);
    connect(m_shell.donePushButton, &QPushButton::clicked, this,
            &FFDOLineWindow::donePushButton_Action);

    // The width stays; the height follows the pilot between its limits.
    setContentSize(this, kDesignSize);
    // Whatever the window adds to the content's height, such as a menu bar, has to be added to the
    // limits too: a height() of 672 gives 22, and so limits of 522 and 822. It is measured once
    // setContentSize() has set the size.
    const int bar = height() - kDesignSize.height();
    setFixedWidth(kDesignSize.width());
    setMinimumHeight(kMinimumHeight + bar);
    setMaximumHeight(kMaximumHeight + bar);
    placeOver(this, App().windows().frontWindow());
}

void FFDOLineWindow::loadEditfield()
{
    MainWindow *main = MainWindow::openInstance();
    // Without a main window or a selected line, a new window keeps its plain title and empty text.
    if (!main)
        return;
    const Lines *selected = main->selectedLine();
    if (!selected)
        return;
    const Lines &line = *selected;
    const BidMonth &month = main->month();
    setWindowTitle(QStringLiteral("FFDO Line ") + QString::number(line.lineNumber()));
    m_shell.EditField1->setPlainText(ffdo::lineText(
        line, month.AllTrips, velk::valInt(prefsModule::myBidYear), month.folderMonthNumber));
}

void FFDOLineWindow::copyPushButton_Action()
{
    m_shell.copyToClipboard();
}

void FFDOLineWindow::donePushButton_Action()
{
    close();
}

void FFDOLineWindow::keyPressEvent(QKeyEvent *event)
{
    // Done is the cancel button: Escape presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_shell.donePushButton->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void FFDOLineWindow::closeEvent(QCloseEvent *event)
{
    // The closed window lives on until its deferred deletion; with the slot emptied, instance()
    // builds a new one meanwhile.
    if (slot() == this)
        slot() = nullptr;
    event->accept();
}
