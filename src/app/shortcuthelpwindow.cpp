/*
 * Builds one floating window whose label pairs command names with the shortcuts the menu bar
 * reports. Other code gets the window through instance(), which reuses the one held in slot() or
 * creates it, places it and then lets Event_Open() apply the stored entry. Closing writes that
 * entry back and empties the slot, so the next instance() call builds a new window and reads the
 * shortcuts again.
 */
#include "shortcuthelpwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QShortcut>

#include "app.h"
#include "menubar1.h"
#include "plist/plist.h"
#include "plist/plistwidgets.h"
#include "widgets/anchor.h"
#include "windowlist.h"
#include "windowplacement.h"

namespace {

// The label ends at x 20 + 285 = 305 and y 14 + 299 = 313, which leaves 20 pixels to the right and
// bottom edges of the 325 by 333 design size.
constexpr QRect kShortcutStaticText{20, 14, 285, 299};
constexpr QSize kMinimumSize{64, 64};
const QString kSettingsEntry = QStringLiteral("shortcutHelpWindow");

// The QPointer turns null when the window is destroyed, so the slot never holds a dangling
// pointer.
QPointer<shortcutHelpWindow> &slot()
{
    static QPointer<shortcutHelpWindow> window;
    return window;
}

// A command and the shortcut the menu bar really has for it.
QString line(const char *command, const char *itemName)
{
    return QString::fromLatin1(command) + QStringLiteral(" - ") +
           App().menuBar().shortcutText(QString::fromLatin1(itemName));
}

} // namespace

shortcutHelpWindow *shortcutHelpWindow::instance()
{
    if (!slot()) {
        slot() = new shortcutHelpWindow;
        // Over the window in front, then where it closed last was.
        placeOver(slot(), App().windows().frontWindow());
        slot()->Event_Open();
    }
    return slot();
}

QStringList shortcutHelpWindow::shortcutLines()
{
    // An empty element becomes a blank line once the constructor joins the list with line feeds;
    // this separates the groups.
    return {
        line("New Bid", "FileNewBid"),
        line("Open Bid", "FileOpenBid"),
        QString(),
        line("Submit Bid", "FileSubmitBid"),
        QString(),
        line("Move To Top", "LinesMoveToTop"),
        QString(),
        line("Lock Top Lines", "LinesLocktoplines"),
        line("Unlock Top Lines", "LinesUnlockTopLines"),
        QString(),
        line("Lock Bottom Lines", "LinesLockBottomLines"),
        line("Unlock Bottom Lines", "LinesUnlockBottomLines"),
        QString(),
        line("Trash Line", "LinesTrashline"),
        QString(),
        line("Sort Prefs", "SortSortPrefs"),
        QString(),
        line("Sort", "SortResort"),
    };
}

shortcutHelpWindow::shortcutHelpWindow()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("shortcutHelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    WindowList::setClosesWithMenuBar(this);
    setMinimumSize(kMinimumSize);
    resize(kDesignSize);

    m_shortcutStaticText = new QLabel(this);
    m_shortcutStaticText->setObjectName(QStringLiteral("shortcutStaticText"));
    m_shortcutStaticText->setGeometry(kShortcutStaticText);
    m_shortcutStaticText->setTextFormat(Qt::PlainText);
    m_shortcutStaticText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_shortcutStaticText->setWordWrap(true);
    m_shortcutStaticText->setText(shortcutLines().join(QLatin1Char('\n')));
    velk::lockToEdges(m_shortcutStaticText,
                      Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge, kDesignSize);

    // Escape closes it, as it does the other windows that only show.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// Runs after placeOver(), so a stored entry has the last word; without prefs that first placement
// stands.
void shortcutHelpWindow::Event_Open()
{
    if (App().prefs)
        velk::GetWindow(App().prefs->root(), kSettingsEntry, *this);
}

void shortcutHelpWindow::closeEvent(QCloseEvent *event)
{
    if (App().prefs)
        velk::SetWindow(App().prefs->root(), kSettingsEntry, *this);
    // Deletion on close is deferred, so the QPointer would still be set for a while; clearing it
    // here keeps instance() from handing out a window that is going away.
    if (slot() == this)
        slot() = nullptr;
    event->accept();
}
