/*
 * Opens Qt's modal print and page setup dialogs through a replaceable pointer that starts at a
 * built-in instance. Scoped swaps that pointer and puts the old one back, so nested scopes must
 * end in reverse order.
 */
#include "printdialogs.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace velk {

namespace {

// Returns the pointer by reference, so that Scoped can assign through it.
PrintDialogs *&inPlace()
{
    static PrintDialogs system;
    static PrintDialogs *dialogs = &system;
    return dialogs;
}

} // namespace

PrintDialogs &PrintDialogs::current()
{
    return *inPlace();
}

bool PrintDialogs::print(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool PrintDialogs::pageSetup(QPrinter &printer)
{
    QPageSetupDialog dialog(&printer, nullptr);
    return dialog.exec() == QDialog::Accepted;
}

PrintDialogs::Scoped::Scoped(PrintDialogs &dialogs) : m_before(inPlace())
{
    inPlace() = &dialogs;
}

PrintDialogs::Scoped::~Scoped()
{
    inPlace() = m_before;
}

} // namespace velk
