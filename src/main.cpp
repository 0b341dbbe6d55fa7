#include <QApplication>

#include "app/app.h"
#include "app/windowlist.h"
#include "framework/messagebox.h"
#include "mainwindow/mainwindow.h"

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velk"));
    velk::installMessageBoxPresenter();
    app velk;
    App().windows().bringToFront(MainWindow::instance());
    return QApplication::exec();
}
