/*
 * Clears leftover windows between tests, works menus with simulated mouse clicks and stores
 * pictures on request. Choosing an item goes in stages: find the title, click it, wait for the
 * menu, click the item. The first stage that fails ends it with a text saying why.
 */
#include "support/windows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace velktest {

void deleteTopLevelWindows()
{
    // Guarded: deleting one window may delete another of the list.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // A dialog with a parent is top-level too, but goes with its parent.
        if (!w->parentWidget())
            windows.append(w);
    }
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
    // Objects handed to deleteLater would otherwise wait for an event loop to run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString chooseFromMenu(QMainWindow *window, const QString &menuTitle, const QString &caption)
{
    QMenuBar *bar = window->menuBar();
    QAction *title = nullptr;
    for (QAction *a : bar->actions()) {
        // text() answers a copy, so the action keeps its "&": "&File" matches "File".
        if (a->text().remove(u'&') == menuTitle)
            title = a;
    }
    if (!title || !title->menu())
        return QStringLiteral("the menu bar has no menu \"%1\"").arg(menuTitle);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    QMenu *menu = title->menu();
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
        return QStringLiteral("the menu \"%1\" did not open").arg(menuTitle);
    QAction *item = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->text() == caption)
            item = a;
    }
    if (!item || !item->isEnabled()) {
        // A popup left open would catch the mouse clicks that follow.
        menu->close();
        return QStringLiteral("the menu \"%1\" has no enabled item \"%2\"").arg(menuTitle, caption);
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return {};
}

void savePicture(const QImage &picture, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELK_TEST_PICTURES");
    if (!folder.isEmpty())
        picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void savePicture(const QPixmap &picture, const QString &name)
{
    savePicture(picture.toImage(), name);
}

} // namespace velktest
