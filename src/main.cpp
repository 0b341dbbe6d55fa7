#include <QApplication>

#include "app/app.h"
#include "app/programparts.h"
#include "framework/heap.h"
#include "framework/messagebox.h"
#include "framework/version.h"

int main(int argc, char *argv[])
{
    velk::keepFreedMemoryForReuse();
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velk"));
    QApplication::setApplicationVersion(velk::versionText());
    velk::installMessageBoxPresenter();
    app application;
    installProgramParts(application);
    application.Event_Open();
    return QApplication::exec();
}
