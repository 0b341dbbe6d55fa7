#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class WindowList;
class WindowMI;

// What an entry of the menu bar is.
enum class MenuKind {
    Menu,        // a menu of the bar
    Item,        // a command
    Separator,   // a separator line
    Submenu,     // an item that opens a submenu of its own
    Quit,        // quits the application
    Preferences, // the preferences entry; a command like any other here
    Application, // an entry the Mac showed in its application menu
    WindowList,  // the Window menu's window members ("aWindow")
};

// One entry of the bar, in bar order: a menu, then its items.
struct MenuEntry
{
    QString name;
    QString caption;
    // As the system writes it: "Cmd+N", "Cmd+Option+S"; empty for none.
    QString shortcut;
    MenuKind kind;
    // The menu or submenu that holds the entry; empty for a menu.
    QString container;
};

// The application's one menu bar: one QAction per item, owned here and
// named by the item's name, and a QMenuBar built from them for every window
// that shows the bar. Choosing an item reports its name; the application
// dispatches it and keeps the items' enabled states.
class MenuBar1 final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuBar1)

public:
    MenuBar1(WindowList *windows, QObject *parent);
    ~MenuBar1() override;

    // Every menu and item, in bar order.
    static const QList<MenuEntry> &entries();
    // A system shortcut text ("Cmd+Option+S") on this platform's keys: Command
    // is Ctrl and Option is Alt.
    static QKeySequence keySequence(const QString &shortcut);

    // The action of an item (commands and separators); none for menus, the
    // submenu holder, the window members and names the bar does not hold.
    QAction *item(const QString &name) const;
    // The shortcut of an item as this platform writes it ("Ctrl+Alt+S").
    QString shortcutText(const QString &name) const;
    // The Window menu's members, by index.
    QList<WindowMI *> windowMembers() const;

    // Builds a menu bar of the window's own from the shared actions.
    QMenuBar *install(QMainWindow *window);

    // Adds Window menu members until there is one per open window.
    void rebuild();
    // Brings every Window menu member up to date.
    void updateWindowMembers();
    // Disables a submenu whose items are all disabled, and enables it again.
    void updateSubmenus();

signals:
    void itemChosen(const QString &name);
    // A menu of some window is about to show: time to update the items.
    void aboutToShowMenu();

private:
    void addWindowMember();

    QPointer<WindowList> m_windows;
    QList<QAction *> m_actions;
    QList<WindowMI *> m_members;
    QList<QPointer<QMenu>> m_windowMenus;
    QList<QPointer<QMenu>> m_submenus;
};
