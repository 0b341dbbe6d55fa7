#pragma once

class QPrinter;
class QWidget;

namespace velk {

// The system's print and page setup dialogs, reached through one place so
// that every printout (pairings, calendars) asks the same ones and tests can
// put their own in place.
class PrintDialogs
{
public:
    PrintDialogs() = default;
    virtual ~PrintDialogs() = default;
    PrintDialogs(const PrintDialogs &) = delete;
    PrintDialogs &operator=(const PrintDialogs &) = delete;

    // The dialogs in place: the system's unless a Scoped puts others there.
    static PrintDialogs &current();

    // Shows the system's print dialog for the printer over a window (none:
    // attached to no window); answers false when the pilot cancels.
    virtual bool print(QPrinter &printer, QWidget *parent);
    // Shows the system's page setup dialog for the printer, attached to no
    // window; answers whether the pilot confirmed it.
    virtual bool pageSetup(QPrinter &printer);

    // Puts other dialogs in place for as long as it lives, then brings back
    // those that were there before.
    class Scoped
    {
    public:
        explicit Scoped(PrintDialogs &dialogs);
        ~Scoped();
        Scoped(const Scoped &) = delete;
        Scoped &operator=(const Scoped &) = delete;

    private:
        PrintDialogs *m_before;
    };
};

} // namespace velk
