#include <QApplication>

#include "app/app.h"
#include "framework/messagebox.h"

int main(int argc, char *argv[])
{
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velk"));
    velk::installMessageBoxPresenter();
    app application;
    application.Event_Open();
    return QApplication::exec();
}
