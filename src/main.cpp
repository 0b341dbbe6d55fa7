#include <QApplication>

#include "app/programrun.h"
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
    return runVelk();
}
