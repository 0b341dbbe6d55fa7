#include "mainwindow.h"

#include <QPointer>

MainWindow *MainWindow::instance()
{
    static QPointer<MainWindow> window;
    if (!window)
        window = new MainWindow;
    return window;
}

MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Velk"));
    resize(kDesignWidth, kDesignHeight);
}
