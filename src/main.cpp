#include <QApplication>

#include "app/app.h"
#include "app/endrequests.h"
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
    // A shutdown, a logout or Ctrl+C ends Velk as Quit does, once the first
    // window is open; until then a request waits.
    EndRequests endRequests;
    app application;
    installProgramParts(application);
    application.Event_Open();
    endRequests.listen([&application] { application.quit(); });
    return QApplication::exec();
}
