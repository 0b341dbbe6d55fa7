// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QWidget>

#include "downloads/hotelprogress.h"
#include "downloads/transferwindows.h"
#include "downloads/updateprogress.h"
#include "support/textsfit.h"

// Each download window with the longest texts it shows: every caption fits
// in this platform's font and none is drawn over another. VELK_SCREENSHOTS
// names a folder that receives a picture of each.
TEST(DownloadWindows, EveryWindowsTextsFitAndStandApart)
{
    const struct
    {
        const char *name;
        std::function<QWidget *()> open;
    } windows[] = {
        {"FTPErrorWindow",
         [] {
             FTPErrorWindow *w = FTPErrorWindow::make();
             w->Set(QStringLiteral("Connection closed"),
                    QStringLiteral("The server exceeded the 30 second timeout."));
             return static_cast<QWidget *>(w);
         }},
        {"messageWindow",
         [] {
             messageWindow *w = messageWindow::instance();
             w->setMessageText(QStringLiteral("Hotel files have been downloaded."));
             return static_cast<QWidget *>(w);
         }},
        {"checkingForUpdates",
         [] { return static_cast<QWidget *>(checkingForUpdates::instance()); }},
        {"hotelProgress",
         [] {
             hotelProgress *w = hotelProgress::instance();
             w->Update(QStringLiteral("Downloading hotel data..."),
                       QStringLiteral("Mar10DrevDatFiles.zip"));
             w->Transfer(512 * 1024, 2048 * 1024, 0);
             return static_cast<QWidget *>(w);
         }},
        {"updateProgress",
         [] {
             updateProgress *w = updateProgress::instance();
             w->Update(QStringLiteral("Downloading update..."), QStringLiteral("Velk.zip"));
             w->Transfer(512 * 1024, 2048 * 1024, 0);
             return static_cast<QWidget *>(w);
         }},
    };
    const QString shots = qEnvironmentVariable("VELK_SCREENSHOTS");
    // The error window's longest messages: what failed, in plain words, and
    // the longest part of a server's refusal it shows.
    const char *const failures[] = {
        "The connection was lost before the answer was complete.",
        "The server could not be reached. It may be down, or the internet connection may be "
        "out.",
        "The server's certificate could not be verified, so the connection was not trusted and "
        "nothing was sent.",
        "550 /Velk/assets/Mar11DrevDatFiles.zip: the file is not there, nor anywhere else on...",
    };
    for (const char *failure : failures) {
        FTPErrorWindow *w = FTPErrorWindow::make();
        w->Set(QStringLiteral("Protocol Error"), QString::fromLatin1(failure));
        EXPECT_EQ(velktest::textFaults(w), QStringList()) << failure;
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(
                QStringLiteral("FTPErrorWindow-%1.png").arg(QString::fromLatin1(failure).left(3))));
        w->close();
    }
    for (const auto &w : windows) {
        QWidget *window = w.open();
        ASSERT_NE(window, nullptr) << w.name;
        window->show();
        EXPECT_EQ(velktest::textFaults(window), QStringList()) << w.name;
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(QString::fromLatin1(w.name) + ".png"));
        window->close();
        delete window;
    }
}
