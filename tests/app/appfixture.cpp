#include "appfixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "app/menubar1.h"
#include "app/windowlist.h"
#include "app/windowmi.h"
#include "framework/messages.h"
#include "framework/network.h"

void deleteAllWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto tops = QApplication::topLevelWidgets();
    QList<QPointer<QWidget>> owned;
    for (QWidget *w : tops) {
        if (!w->parentWidget())
            owned.append(w);
    }
    for (const QPointer<QWidget> &w : owned)
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppTest::SetUp()
{
    velk::Messages::takeShown();
    velk::Network::setTest([] { return true; });
    application = std::make_unique<app>();
}

void AppTest::TearDown()
{
    deleteAllWindows();
    application.reset();
    velk::Network::setTest({});
    velk::Messages::takeShown();
}

QMainWindow *AppTest::documentWindow(const QString &title)
{
    auto *w = new QMainWindow;
    w->setObjectName(title);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(title);
    application->menuBar().install(w);
    application->windows().bringToFront(w);
    return w;
}

QWidget *AppTest::otherWindow(const QString &title, Qt::WindowType kind)
{
    auto *w = new QWidget(nullptr, kind);
    w->setObjectName(title);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(title);
    application->windows().bringToFront(w);
    return w;
}

QAction *AppTest::item(const QString &name)
{
    application->updateMenus();
    return application->menuBar().item(name);
}

QStringList AppTest::windowMenuCaptions()
{
    application->updateMenus();
    QStringList out;
    for (WindowMI *member : application->menuBar().windowMembers()) {
        if (member->isVisible())
            out.append(member->text());
    }
    return out;
}
