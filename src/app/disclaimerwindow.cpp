/*
 * Builds a fixed-size modal note and keeps at most one reachable copy of it through a guarded
 * pointer. The constructor lays out the widgets by hand, fills the text with the shortcuts the
 * menu bar reports, and ticks the check box from the stored preference. The button, Return and
 * Escape all lead to close(), so closeEvent is the one place where the preference is written back
 * and the pointer released.
 */
#include "disclaimerwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "app.h"
#include "menubar1.h"
#include "settings/prefsmodule.h"
#include "windowlist.h"
#include "windowplacement.h"

namespace {

// Positions are pixels inside kDesignSize (490 by 381), with no layout to correct them: the check
// box ends at y 335, and kStaticText2 runs from 340 to 368 below it.
constexpr QRect kStaticText1{20, 16, 456, 282};
constexpr QRect kPushButton1{390, 341, 80, 20};
constexpr QRect kNoShowCheckBox{23, 315, 259, 20};
constexpr QRect kStaticText2{40, 340, 221, 28};
constexpr int kStaticText2Size = 11;

QPointer<disclaimerWindow> &slot()
{
    // A QPointer turns null by itself when the dialog is destroyed, so a window deleted without a
    // close event leaves no dangling pointer.
    static QPointer<disclaimerWindow> window;
    return window;
}

// A shortcut as the menu bar really has it, in this platform's key names.
QString keys(const char *itemName)
{
    return App().menuBar().shortcutText(QString::fromLatin1(itemName));
}

} // namespace

disclaimerWindow *disclaimerWindow::instance()
{
    if (!slot())
        slot() = new disclaimerWindow;
    return slot();
}

// Asks the menu bar for its shortcuts on each call, so the application's menu bar must exist
// first. Empty elements become blank lines once joined.
QStringList disclaimerWindow::noteLines()
{
    return {
        QStringLiteral("Major code changes to accomodate the new features."),
        QString(),
        QStringLiteral("PLEASE CHECK THE SORTS AND LINE DATA FOR ACCURACY."),
        QString(),
        QStringLiteral("New keyboard shortcuts. These are listed next to the corresponding "
                       "items in the menus."),
        QString(),
        QStringLiteral("Notable changes:"),
        keys("LinesLocktoplines") + QStringLiteral(" - Lock Top Lines"),
        keys("LinesLockBottomLines") + QStringLiteral(" - Lock Bottom Lines"),
        keys("LinesMoveToTop") + QStringLiteral(" - Move Line to Top"),
        keys("SortResort") + QStringLiteral(" - (Re-) Sort Lines"),
        QString(),
        keys("LinesTrashline") + QStringLiteral(" - Trash Line"),
        keys("LinesUnlockTopLines") + QStringLiteral(" - Unlock Top Lines"),
        keys("LinesUnlockBottomLines") + QStringLiteral(" - Unlock Bottom Lines"),
        keys("FileSubmitBid") + QStringLiteral(" - Submit Bid"),
    };
}

disclaimerWindow::disclaimerWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("disclaimerWindow"));
    // Closing deletes the object, so a pointer from instance() must not be kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(QStringLiteral("Note To User"));
    WindowList::setClosesWithMenuBar(this);
    setFixedSize(kDesignSize);

    m_staticText1 = new QLabel(this);
    m_staticText1->setObjectName(QStringLiteral("StaticText1"));
    m_staticText1->setGeometry(kStaticText1);
    m_staticText1->setTextFormat(Qt::PlainText);
    m_staticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_staticText1->setWordWrap(true);
    m_staticText1->setText(noteLines().join(QLatin1Char('\n')) + QLatin1Char('\n'));

    m_pushButton1 = new QPushButton(QStringLiteral("Roger"), this);
    m_pushButton1->setObjectName(QStringLiteral("PushButton1"));
    m_pushButton1->setGeometry(kPushButton1);
    m_pushButton1->setDefault(true);
    connect(m_pushButton1, &QPushButton::clicked, this, &QWidget::close);

    m_noShowCheckBox = new QCheckBox(QStringLiteral("Do not show this window again."), this);
    m_noShowCheckBox->setObjectName(QStringLiteral("noShowCheckBox"));
    m_noShowCheckBox->setGeometry(kNoShowCheckBox);
    QFont bold = m_noShowCheckBox->font();
    bold.setBold(true);
    m_noShowCheckBox->setFont(bold);

    m_staticText2 = new QLabel(this);
    m_staticText2->setObjectName(QStringLiteral("StaticText2"));
    m_staticText2->setGeometry(kStaticText2);
    m_staticText2->setTextFormat(Qt::PlainText);
    m_staticText2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_staticText2->setWordWrap(true);
    m_staticText2->setText(
        QStringLiteral("You may view this window by selecting Note To User in the Window menu."));
    // A 72-dpi size, where a point is a pixel (as in the About window).
    QFont small = m_staticText2->font();
    small.setPixelSize(kStaticText2Size);
    m_staticText2->setFont(small);

    setTabOrder(m_pushButton1, m_noShowCheckBox);
    placeOver(this, App().windows().frontWindow());
    // Needs the check box, so it runs after the widgets are made.
    loadPrefs();
}

// Goes through close() so that closeEvent stores the check box.
void disclaimerWindow::accept()
{
    close();
}

void disclaimerWindow::reject()
{
    close();
}

void disclaimerWindow::closeEvent(QCloseEvent *event)
{
    storePrefs();
    // Deletion on close is deferred until control returns to the event loop. Clearing the pointer
    // now makes an instance() call in between build a new window instead of returning the closing
    // one.
    if (slot() == this)
        slot() = nullptr;
    // Closing is plain: the dialog's own close handling would reject first.
    event->accept();
}

void disclaimerWindow::loadPrefs()
{
    m_noShowCheckBox->setChecked(prefsModule::myDisclaimer);
}

void disclaimerWindow::storePrefs()
{
    // Ticking the box changes nothing until the close brings its state here.
    prefsModule::myDisclaimer = m_noShowCheckBox->isChecked();
}
