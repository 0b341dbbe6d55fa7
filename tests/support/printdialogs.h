#pragma once

#include <functional>

#include "widgets/printdialogs.h"

class QPrinter;
class QWidget;

namespace velktest {

// Stands in for the print and page setup dialogs for as long as it lives:
// each answers through the function a test gives it (which sets up the
// printer, a PDF file or a page format, and answers whether the pilot
// confirmed); a dialog without one is the system's.
class StandInPrintDialogs final : public velk::PrintDialogs
{
public:
    std::function<bool(QPrinter &)> onPrint;
    std::function<bool(QPrinter &)> onPageSetup;

    bool print(QPrinter &printer, QWidget *parent) override
    {
        return onPrint ? onPrint(printer) : PrintDialogs::print(printer, parent);
    }
    bool pageSetup(QPrinter &printer) override
    {
        return onPageSetup ? onPageSetup(printer) : PrintDialogs::pageSetup(printer);
    }

private:
    velk::PrintDialogs::Scoped m_inPlace{*this};
};

} // namespace velktest
