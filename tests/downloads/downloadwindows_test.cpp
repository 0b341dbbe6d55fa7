// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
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

// The update check's waiting box shows a progress wheel where its design
// has one: spokes all round an open hub, not a bar's square.
TEST(DownloadWindows, TheUpdateCheckShowsAProgressWheel)
{
    checkingForUpdates *box = checkingForUpdates::instance();
    box->show();
    auto *wheel = box->findChild<QWidget *>(QStringLiteral("ProgressWheel1"));
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(wheel->isVisible());
    EXPECT_EQ(QRect(wheel->mapTo(box, QPoint()), wheel->size()), QRect(213, 17, 20, 20));
    const QImage shown = box->grab().toImage();
    const QPoint centre(213 + 10, 17 + 10);
    const int background = qGray(box->palette().color(QPalette::Window).rgb());
    EXPECT_NEAR(qGray(shown.pixel(centre)), background, 8) << "the hub is open";
    // Every twelfth of the ring between hub and rim holds a spoke.
    QList<int> darkest;
    for (int sector = 0; sector < 12; ++sector) {
        int dark = 255;
        for (double degrees = sector * 30.0 - 6; degrees <= sector * 30.0 + 6; degrees += 1) {
            for (double radius = 5; radius <= 8.5; radius += 0.5) {
                const double angle = degrees * M_PI / 180;
                const QPoint at = centre + QPoint(int(std::lround(radius * std::sin(angle))),
                                                  int(std::lround(-radius * std::cos(angle))));
                dark = std::min(dark, qGray(shown.pixel(at)));
            }
        }
        darkest.append(dark);
    }
    for (int sector = 0; sector < 12; ++sector)
        EXPECT_LT(darkest[sector], background - 30) << "spoke " << sector;
    box->close();
    delete box;
}

// What the two download windows say of a transfer's progress: the bytes
// that came and, once the server has told it, the size they come to; while
// the size is not known it is left out.
TEST(DownloadWindows, TheProgressNamesTheSizeOnlyOnceItIsKnown)
{
    const struct
    {
        double done;
        double total;
        const char *shown;
    } cases[] = {
        {0, 0, "0B transferred"},
        {1800, 0, "2K transferred"},
        {512, 1572864, "512B of 1.5MB"},
        {1572864, 1572864, "1.5MB of 1.5MB"},
    };
    hotelProgress *hotels = hotelProgress::instance();
    updateProgress *update = updateProgress::instance();
    for (const auto &c : cases) {
        hotels->Transfer(c.done, c.total, 0);
        update->Transfer(c.done, c.total, 0);
        EXPECT_EQ(hotels->Transferdetails->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(update->transferDetails->text(), QString::fromLatin1(c.shown));
    }
    hotelProgress::closeInstance();
    updateProgress::closeInstance();
}
