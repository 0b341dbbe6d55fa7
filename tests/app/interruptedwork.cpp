// A Velk that starts on the profile its environment names, as the program
// starts, and then does one piece of work on the pilot's disk: killed by
// KillAtCall just before the chosen call, or to its end.
//
//   interruptedwork <work> <call> [stop | trace]
//
// <work>: "newbid" (New Bid of the open month's package from the web bid
// service the settings name), "save" (a line moved to the top, then File >
// Save), "quit" (the same move, then Quit), "update" (Check for Updates,
// Download, Install), "hotel" (Download Hotel Data), "start" (nothing but
// the start). <call>: the call to die before, 0 for none; with "stop", the
// call to stop before (SIGSTOP) and go on from once continued. With
// "trace", each call is written to the standard error. At the end it prints
// each message shown ("told: <text> | <detail>") and "calls=<n>", the calls
// the work made, and exits 0; 2 when the work did not end as it should.
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <QApplication>
#include <QPushButton>
#include <QtCore/qtestsupport_core.h>

#include "app/app.h"
#include "app/endrequests.h"
#include "app/programparts.h"
#include "disk/staging.h"
#include "downloads/downloadcommands.h"
#include "downloads/hotelprogress.h"
#include "downloads/updateprogress.h"
#include "killatcall.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "net/network.h"
#include "settings/downloadnames.h"
#include "settings/prefsmodule.h"
#include "webbid/connectwindow.h"
#include "webbid/webbidrules.h"
#include "widgets/messages.h"

namespace {

// Runs the event loop until the condition holds, a minute at most.
bool waitUntil(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 60000);
}

// The last line of the open month to the top of the bid order.
bool moveLastLineToTop(app &application)
{
    MainWindow *main = MainWindow::openInstance();
    if (!main || main->ListBox1->ListCount() < 2)
        return false;
    main->ListBox1->setListIndex(main->ListBox1->ListCount() - 1);
    application.dispatch(QStringLiteral("LinesMoveToTop"));
    return true;
}

bool newBid()
{
    DownloadNames::setDownloadNames(prefsModule::myLastBidFileOpened);
    prefsModule::myNewBidMonthly = true;
    prefsModule::myUserID = QStringLiteral("e123456");
    prefsModule::myPassword = QStringLiteral("secret");
    WebBid::setJob(WebBid::Job::NewBid);
    connectWindow::instance();
    return waitUntil([] { return connectWindow::openInstance() == nullptr; });
}

bool update()
{
    updateProgress::instance()->startManualCheck();
    if (!waitUntil([] {
            return updateProgress::exists() && updateProgress::instance()->isVisible() &&
                   updateProgress::instance()->downloadPushbutton->isVisible();
        }))
        return false;
    updateProgress *window = updateProgress::instance();
    window->downloadPushbutton->click();
    if (!waitUntil([window] { return window->installButton->isVisible(); }))
        return false;
    window->installButton->click();
    return waitUntil([] { return !updateProgress::exists(); });
}

bool hotelData()
{
    FileDownloadHotel(true);
    return waitUntil([] { return !hotelProgress::exists(); });
}

} // namespace

int main(int argc, char **argv)
{
    EndRequests::holdSignals();
    if (argc != 3 && argc != 4)
        return 2;
    const QByteArray how = argc == 4 ? QByteArray(argv[3]) : QByteArray();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velk"));
    const QString work = QString::fromLocal8Bit(argv[1]);
    const long call = std::strtol(argv[2], nullptr, 10);
    velk::Messages::startCapture();
    velk::Network::setTest([](const QString &) { return true; });
    app application;
    installProgramParts(application);
    application.Event_Open();

    KillAtCall::arm(call, how == "stop" ? KillAtCall::At::Stop : KillAtCall::At::Kill,
                    how == "trace");
    bool done = false;
    if (work == QLatin1String("newbid")) {
        done = newBid();
    } else if (work == QLatin1String("save")) {
        done = moveLastLineToTop(application);
        application.dispatch(QStringLiteral("FileSave"));
    } else if (work == QLatin1String("quit")) {
        done = moveLastLineToTop(application);
        application.dispatch(QStringLiteral("FileQuit"));
    } else if (work == QLatin1String("update")) {
        done = update();
    } else if (work == QLatin1String("hotel")) {
        done = hotelData();
    } else if (work == QLatin1String("start")) {
        done = true;
    }
    const long calls = KillAtCall::disarm();
    // As the program does before it ends: the folders being removed on a
    // worker go whole, with their lock files.
    velk::waitForDiscardedFolders();
    for (const velk::Message &told : velk::Messages::takeShown())
        std::printf("told: %s | %s\n", qPrintable(told.text), qPrintable(told.detail));
    std::printf("calls=%ld\n", calls);
    std::fflush(stdout);
    // Nothing more is written: what the windows would save as they close
    // is no part of the work.
    std::_Exit(done ? 0 : 2);
}
