#include <QApplication>

#include "framework/messagebox.h"
#include "mainwindow/mainwindow.h"

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velk"));
    velk::installMessageBoxPresenter();
    MainWindow::instance()->show();
    return QApplication::exec();
}
