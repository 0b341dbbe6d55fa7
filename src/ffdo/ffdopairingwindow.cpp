/*
 * Shows the legs of one pairing as text to copy. loadEditfield() looks the pairing up by
 * VelkGlobals::ffdoPairingNumber each time it runs, so that number must be set before the window
 * opens. When the pairing has no start date, the start-date dialog takes over, and its OK handler
 * calls loadEditfield() again on this window. closeEvent() empties slot(), which holds the one
 * registered window.
 */
#include "ffdopairingwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "app/app.h"
#include "app/windowlist.h"
#include "enterstartdatewindowffdo.h"
#include "ffdotext.h"
#include "pairingview/openpairing.h"
#include "settings/velkglobals.h"

namespace {

const FFDOShell::Bounds kBounds{{25, 14, 300, 418},
                                {84, 440, 180, 20},
                                {86, 466, 69, 20},
                                {195, 466, 69, 20},
                                QStringLiteral("Copies above text to the clipboard"),
                                Qt::LeftEdge | Qt::TopEdge};

QPointer<FFDOPairingWindow> &slot()
{
    static QPointer<FFDOPairingWindow> window;
    return window;
}

} // namespace

FFDOPairingWindow *FFDOPairingWindow::instance()
{
    if (!slot()) {
        // The slot is filled before loading because loading may open the start-date dialog, which
        // finds this window through openInstance().
        slot() = new FFDOPairingWindow;
        slot()->loadEditfield();
    }
    return slot();
}

FFDOPairingWindow *FFDOPairingWindow::openInstance()
{
    return slot();
}

FFDOPairingWindow *FFDOPairingWindow::showInstance()
{
    FFDOPairingWindow *window = instance();
    App().windows().bringToFront(window);
    return window;
}

FFDOPairingWindow::FFDOPairingWindow()
{
    setObjectName(QStringLiteral("FFDOPairingWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("FFDO Pairing"));
    setModal(true);
    setFixedSize(kDesignSize);
    m_shell = FFDOShell::build(this, kDesignSize, kBounds);
    setTabOrder(m_shell.EditField1, m_shell.donePushButton);
    setTabOrder(m_shell.donePushButton, m_shell.copyPushButton);
    connect(m_shell.copyPushButton, &QPushButton::clicked, this,
            &FFDOPairingWindow::copyPushButton_Action);
    connect(m_shell.donePushButton, &QPushButton::clicked, this,
            &FFDOPairingWindow::donePushButton_Action);
}

void FFDOPairingWindow::loadEditfield()
{
    // Cleared first, so that a pairing that is gone, undated or without a trip leaves no earlier
    // legs in view.
    m_shell.EditField1->clear();
    const std::optional<OpenPairing> source = openpairing::find(VelkGlobals::ffdoPairingNumber);
    const QString number = source ? source->pairingNumber : VelkGlobals::ffdoPairingNumber;
    setWindowTitle(QStringLiteral("FFDO Pairing ") + number);
    if (!source)
        return;
    // pairingStartDate points to an optional: one star reaches the optional, two the date in it.
    if (!*source->pairingStartDate) {
        enterStartDateWindowFFDO::showInstance();
        return;
    }
    if (source->trip)
        m_shell.EditField1->setPlainText(
            ffdo::pairingText(*source->trip, **source->pairingStartDate));
}

void FFDOPairingWindow::copyPushButton_Action()
{
    m_shell.copyToClipboard();
}

void FFDOPairingWindow::donePushButton_Action()
{
    close();
}

void FFDOPairingWindow::reject()
{
    // Escape presses Done.
    close();
}

void FFDOPairingWindow::closeEvent(QCloseEvent *event)
{
    // Accepting the event without QDialog's handler avoids its call to reject(), which would only
    // close again.
    if (slot() == this)
        slot() = nullptr;
    event->accept();
}
