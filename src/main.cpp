#include <QApplication>

#include "app/heap.h"
#include "app/profileowner.h"
#include "app/programrun.h"
#include "app/version.h"
#include "widgets/messagebox.h"

int main(int argc, char *argv[])
{
    velk::workAsProfileOwner();
    velk::keepFreedMemoryForReuse();
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velk"));
    QApplication::setApplicationVersion(velk::versionText());
    velk::installMessageBoxPresenter();
    return runVelk();
}
