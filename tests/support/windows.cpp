#include "support/windows.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace velktest {

void deleteTopLevelWindows()
{
    // Guarded: deleting one window may delete another of the list.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->parentWidget())
            windows.append(w);
    }
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace velktest
