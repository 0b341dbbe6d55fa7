/*
 * Turns one static table of menu entries into the menu bars of the windows. The constructor makes
 * one shared action for each command and separator of the table, and install() walks the same
 * table again to build a bar for one window, looking those actions up by name. Because the bars
 * share the actions, a text, shortcut or enabled state set once shows in every window. The Window
 * menu's members are kept apart from the table and grow with the number of open windows, and menus
 * that belong to a window are held through guarded pointers, since they go when that window does.
 */
#include "menubar1.h"

#include <algorithm>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "windowlist.h"
#include "windowmi.h"

namespace {

using K = MenuKind;

// The order of the rows matters: install() finds a row's container among the menus it has already
// made, so a menu or submenu must stand before the rows that name it. Names must differ,
// separators' included, because item() returns the first match and a repeated name would put one
// action in two places.
QList<MenuEntry> buildEntries()
{
    // Each of these strings serves twice, as the name of a menu's own row and as the container of
    // the rows in it; one variable for both keeps the two equal.
    const QString file = QStringLiteral("FileMenu");
    const QString print = QStringLiteral("FilePrint");
    const QString lines = QStringLiteral("LinesMenu");
    const QString edit = QStringLiteral("EditMenu");
    const QString view = QStringLiteral("ViewMenu");
    const QString window = QStringLiteral("windowMenu");
    const QString sort = QStringLiteral("SortMenu");
    const QString support = QStringLiteral("SupportMenu");
    auto s = [](const char *text) { return QString::fromUtf8(text); };
    const QString sep = QStringLiteral("-");

    // The columns are name, caption, shortcut, kind and container. Only the name leaves this class
    // when an item is chosen, so a caption can be reworded without touching the dispatch.
    return {
        {file, s("&File"), {}, K::Menu, {}},
        {s("FileNewBid"), s("New Bid..."), s("Cmd+N"), K::Item, file},
        {s("FileOpenBid"), s("Open Bid..."), s("Cmd+O"), K::Item, file},
        {s("FileCloseWindow"), s("Close Window"), s("Cmd+W"), K::Item, file},
        {s("separator"), sep, {}, K::Separator, file},
        {s("FileSave"), s("Save"), s("Cmd+S"), K::Item, file},
        {s("separator2"), sep, {}, K::Separator, file},
        {s("FileSubmitBid"), s("Submit Bid..."), s("Cmd+Option+S"), K::Item, file},
        {s("FileRetrieveAwards"), s("Retrieve Awards..."), {}, K::Item, file},
        {s("UntitledSeparator"), sep, {}, K::Separator, file},
        {s("fileDownloadHotel"), s("Download Hotel Data..."), {}, K::Item, file},
        {s("FileDeleteOldFiles"), s("Delete Old Files..."), {}, K::Item, file},
        {s("separator3"), sep, {}, K::Separator, file},
        {s("FileExporttoICal"), s("Export Line to iCal..."), {}, K::Item, file},
        {s("FileFFDOLineCopy"), s("FFDO Line Copy..."), {}, K::Item, file},
        {s("separator5"), sep, {}, K::Separator, file},
        {s("FilePageSetup"), s("Page Setup..."), {}, K::Item, file},
        {print, s("Print Calendar"), {}, K::Submenu, file},
        {s("PrintCalendarLegs"), s("Legs"), {}, K::Item, print},
        {s("PrintCalendarDays"), s("Days"), {}, K::Item, print},
        {s("separator6"), sep, {}, K::Separator, file},
        {s("FileQuit"), s("Quit"), s("Cmd+Q"), K::Quit, file},

        {lines, s("&Lines"), {}, K::Menu, {}},
        {s("LinesMoveToTop"), s("Move To Top"), s("Cmd+T"), K::Item, lines},
        {s("UntitledSeparator4"), sep, {}, K::Separator, lines},
        {s("LinesLocktoplines"), s("Lock Top Lines"), s("Cmd+L"), K::Item, lines},
        {s("LinesLockBottomLines"), s("Lock Bottom Lines"), s("Cmd+B"), K::Item, lines},
        {s("UntitledSeparator2"), sep, {}, K::Separator, lines},
        {s("LinesUnlockTopLines"), s("Unlock Top Lines"), s("Cmd+Option+L"), K::Item, lines},
        {s("LinesUnlockBottomLines"), s("Unlock Bottom Lines"), s("Cmd+Option+B"), K::Item, lines},
        {s("UntitledSeparator3"), sep, {}, K::Separator, lines},
        {s("LinesTrashline"), s("Trash Selected Lines"), s("Cmd+Option+X"), K::Item, lines},
        {s("UntitledSeparator6"), sep, {}, K::Separator, lines},
        {s("LinesMarkAwardedLine"), s("Mark Awarded Line"), {}, K::Item, lines},

        {edit, s("&Edit"), {}, K::Menu, {}},
        {s("EditUndo"), s("&Undo"), s("Cmd+Z"), K::Item, edit},
        {s("separator7"), sep, {}, K::Separator, edit},
        {s("EditCut"), s("Cu&t"), s("Cmd+X"), K::Item, edit},
        {s("EditCopy"), s("&Copy"), s("Cmd+C"), K::Item, edit},
        {s("EditPaste"), s("&Paste"), s("Cmd+V"), K::Item, edit},
        {s("EditClear"), s("Clear"), {}, K::Item, edit},
        {s("separator8"), sep, {}, K::Separator, edit},
        {s("EditPreferences"), s("Preferences..."), s("Cmd+,"), K::Preferences, edit},

        {view, s("&View"), {}, K::Menu, {}},
        {s("ViewCoverSheet"), s("Cover Sheet"), {}, K::Item, view},
        {s("ViewHotelList"), s("Hotel List"), {}, K::Item, view},
        {s("ViewSeniorityList"), s("Seniority List"), {}, K::Item, view},
        {s("separator9"), sep, {}, K::Separator, view},
        {s("ViewBidAwards"), s("Bid Awards"), {}, K::Item, view},
        {s("ViewBidReceipt"), s("Bid Receipt"), {}, K::Item, view},
        {s("separator10"), sep, {}, K::Separator, view},
        {s("ViewLines"), s("Lines"), {}, K::Item, view},
        {s("ViewPairings"), s("Pairings"), {}, K::Item, view},

        // The note to the user tells the pilot to find it here.
        {window, s("&Window"), {}, K::Menu, {}},
        {s("WindowNoteToUser"), s("Note To User"), {}, K::Item, window},
        {s("WindowNoteToUserSeparator"), sep, {}, K::Separator, window},
        {s("aWindow"), {}, {}, K::WindowList, window},

        {sort, s("&Sort"), {}, K::Menu, {}},
        {s("SortSortPrefs"), s("Sort Prefs..."), s("Cmd+Option+P"), K::Item, sort},
        {s("separator11"), sep, {}, K::Separator, sort},
        {s("SortResort"), s("Sort"), s("Cmd+R"), K::Item, sort},
        {s("UntitledSeparator0"), sep, {}, K::Separator, sort},
        {s("SortClearSortPrefs"), s("Clear Sort Prefs"), {}, K::Item, sort},
        {s("sortClearConstraints"), s("Clear Constraints"), {}, K::Item, sort},
        {s("SortClearPoints"), s("Clear Points"), {}, K::Item, sort},
        {s("UntitledSeparator1"), sep, {}, K::Separator, sort},
        {s("SortResetAll"), s("Reset All"), {}, K::Item, sort},

        // Without an application menu, the Support menu is this program's
        // help menu: the entries the Mac showed in the application menu stay
        // here, and "About Velk" closes it.
        {support, s("S&upport"), {}, K::Menu, {}},
        {s("helpCheckForUpdates"), s("Check for Updates..."), {}, K::Application, support},
        {s("HelpVelkwebsite"), s("Velk Website..."), {}, K::Item, support},
        {s("HelpVelkemailSupport"), s("Velk Email Support..."), {}, K::Item, support},
        {s("UntitledSeparator5"), sep, {}, K::Separator, support},
        {s("SupportKeyboardShortcuts"), s("Keyboard Shortcuts..."), {}, K::Item, support},
        {s("AppleAboutVelk"), s("About Velk"), {}, K::Application, support},
    };
}

// Separators count as actions, as do the quit, preferences and application entries. Menus and
// submenus are left out because each bar makes its own, and the window list because its members
// are made by addWindowMember().
bool isAction(MenuKind kind)
{
    return kind != K::Menu && kind != K::Submenu && kind != K::WindowList;
}

} // namespace

MenuBar1::MenuBar1(WindowList *windows, QObject *parent) : QObject(parent), m_windows(windows)
{
    for (const MenuEntry &e : entries()) {
        if (!isAction(e.kind))
            continue;
        auto *action = new QAction(this);
        action->setObjectName(e.name);
        if (e.kind == K::Separator) {
            action->setSeparator(true);
        } else {
            action->setText(e.caption);
            // An entry without a shortcut gives an empty key sequence, which leaves the action
            // with none.
            action->setShortcut(keySequence(e.shortcut));
            // Every window's bar holds the same action: one shortcut, served
            // whichever window is in front; a held key runs its command once.
            action->setShortcutContext(Qt::ApplicationShortcut);
            action->setAutoRepeat(false);
            // Without this, Qt on macOS may move an action to the application menu, judging by its
            // text; with no role, each stays where the table puts it.
            action->setMenuRole(QAction::NoRole);
            const QString name = e.name;
            connect(action, &QAction::triggered, this, [this, name] { emit itemChosen(name); });
        }
        m_actions.append(action);
    }
    // One member exists from the start, before any bar is installed or window counted.
    addWindowMember();
}

MenuBar1::~MenuBar1() = default;

const QList<MenuEntry> &MenuBar1::entries()
{
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const QList<MenuEntry> table = buildEntries();
    return table;
}

// Splits the text at each "+", takes the last part as the key and translates the others:
// "Cmd+Option+S" gives the key "S" and the modifiers "Ctrl" and "Alt", joined again as
// "Ctrl+Alt+S". A modifier with another name passes through unchanged.
QKeySequence MenuBar1::keySequence(const QString &shortcut)
{
    if (shortcut.isEmpty())
        return {};
    QStringList parts = shortcut.split(QLatin1Char('+'));
    // "Cmd+," splits into an empty last part: the key is the "+"-free tail.
    QString key = parts.takeLast();
    if (key.isEmpty() && shortcut.endsWith(QLatin1Char('+')))
        key = QStringLiteral("+");
    QStringList mapped;
    for (const QString &modifier : parts) {
        if (modifier == QLatin1String("Cmd"))
            mapped.append(QStringLiteral("Ctrl"));
        else if (modifier == QLatin1String("Option"))
            mapped.append(QStringLiteral("Alt"));
        else
            mapped.append(modifier);
    }
    mapped.append(key);
    // The portable form is read the same way in every language, whereas the native form follows
    // the platform's own spelling.
    return QKeySequence::fromString(mapped.join(QLatin1Char('+')), QKeySequence::PortableText);
}

QAction *MenuBar1::item(const QString &name) const
{
    for (QAction *a : m_actions) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

// Empty both for a name without an action and for an item without a shortcut.
QString MenuBar1::shortcutText(const QString &name) const
{
    const QAction *a = item(name);
    return a ? a->shortcut().toString(QKeySequence::NativeText) : QString();
}

QList<WindowMI *> MenuBar1::windowMembers() const
{
    return m_members;
}

// The bar and its menus belong to the window and go with it, while the actions belong to this
// object: adding an action to a menu does not hand over its ownership, so closing one window
// leaves the other bars whole.
QMenuBar *MenuBar1::install(QMainWindow *window)
{
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MenuBar1"));
    QHash<QString, QMenu *> menus;
    for (const MenuEntry &e : entries()) {
        if (e.kind == K::Menu || e.kind == K::Submenu) {
            // A submenu hangs from the menu its container names, which must already be in the
            // hash: "FilePrint" is found a place only because "FileMenu" came earlier.
            QMenu *menu = e.kind == K::Menu ? bar->addMenu(e.caption)
                                            : menus.value(e.container)->addMenu(e.caption);
            menu->setObjectName(e.name);
            menu->menuAction()->setObjectName(e.name);
            connect(menu, &QMenu::aboutToShow, this, &MenuBar1::aboutToShowMenu);
            menus.insert(e.name, menu);
            if (e.kind == K::Submenu)
                m_submenus.append(menu);
            continue;
        }
        QMenu *menu = menus.value(e.container);
        if (e.kind == K::WindowList) {
            // The members made so far go in now; remembering the menu lets addWindowMember() add
            // the later ones to it.
            for (WindowMI *member : std::as_const(m_members))
                menu->addAction(member);
            m_windowMenus.append(menu);
            continue;
        }
        menu->addAction(item(e.name));
    }
    window->setMenuBar(bar);
    return bar;
}

// Only ever adds: with three members and one open window nothing changes, and with three members
// and five windows two more are made. A window list that is already gone counts as no windows.
void MenuBar1::rebuild()
{
    const qsizetype open = m_windows ? m_windows->count() : 0;
    // One member per open window, visible or not, so that no window is ever
    // left without a member of its own.
    while (m_members.size() < open)
        addWindowMember();
}

void MenuBar1::updateWindowMembers()
{
    // Missing members are made first, so that a window opened since the last call has its member
    // brought up to date in this same pass.
    rebuild();
    for (WindowMI *member : std::as_const(m_members))
        member->Event_EnableMenu();
}

// Reads the enabled states as they are at this moment, so the items' own states must be set before
// the call.
void MenuBar1::updateSubmenus()
{
    m_submenus.removeIf([](const QPointer<QMenu> &m) { return m.isNull(); });
    for (const QPointer<QMenu> &menu : std::as_const(m_submenus)) {
        const QList<QAction *> items = menu->actions();
        // Separators are passed over, since an enabled one would keep a submenu open to choice
        // with no usable command in it. With "Legs" disabled and "Days" enabled the submenu stays
        // enabled; with both disabled, or with no items, it is disabled.
        menu->menuAction()->setEnabled(std::any_of(items.cbegin(), items.cend(), [](QAction *a) {
            return !a->isSeparator() && a->isEnabled();
        }));
    }
}

void MenuBar1::addWindowMember()
{
    // The index is the count before the append, so members are numbered 0, 1, 2 in the order of
    // the list.
    auto *member = new WindowMI(static_cast<int>(m_members.size()), m_windows, this);
    m_members.append(member);
    m_windowMenus.removeIf([](const QPointer<QMenu> &m) { return m.isNull(); });
    // The new member lands at the end of each open window's menu. That keeps the members together
    // and in index order as long as the window list is the last row of its menu in the table.
    for (const QPointer<QMenu> &menu : std::as_const(m_windowMenus))
        menu->addAction(member);
}
