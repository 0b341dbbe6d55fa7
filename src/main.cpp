#include <QApplication>

#include "app/app.h"
#include "downloads/downloadcommands.h"
#include "framework/messagebox.h"
#include "framework/version.h"
#include "packages/packagecommands.h"
#include "prefswindow/prefswindow.h"
#include "webbid/webbid.h"

int main(int argc, char *argv[])
{
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velk"));
    QApplication::setApplicationVersion(velk::versionText());
    velk::installMessageBoxPresenter();
    app application;
    installUpdateCheck(application.neighbours);
    WebBid::install(application);
    PackageCommands::install(application);
    prefsWindow::install(application);
    application.Event_Open();
    return QApplication::exec();
}
