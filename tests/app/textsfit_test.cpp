// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "app/aboutwindow.h"
#include "app/disclaimerwindow.h"
#include "app/shortcuthelpwindow.h"
#include "app/sortingprogress.h"
#include "app/viewlinestextwindow.h"
#include "app/viewtextwindow.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/textsfit.h"

// Opens the application's windows one after another and checks, through velktest::textFaults, that
// no caption is cut off or drawn over another. The settings are loaded on top of what AppTest sets
// up, before any window is made. One test runs a table of openers, and each window is closed and
// deleted before the next is opened. The other test feeds the same check a window with known
// faults, so that an empty result in the first one carries weight.
class TextsFitTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
    }
};

// Each shell window, as the pilot first sees it: every caption fits in this
// platform's font and none is drawn over another. VELK_SCREENSHOTS names a
// folder that receives a picture of each window.
TEST_F(TextsFitTest, EveryShellWindowsTextsFitAndStandApart)
{
    const struct
    {
        const char *name;
        // A function, not a finished pointer, so that each window is made only when its turn comes
        // and the one before it is gone.
        std::function<QWidget *()> open;
    } windows[] = {
        {"MainWindow", [] { return static_cast<QWidget *>(MainWindow::instance()); }},
        {"aboutWindow", [] { return static_cast<QWidget *>(aboutWindow::instance()); }},
        {"disclaimerWindow", [] { return static_cast<QWidget *>(disclaimerWindow::instance()); }},
        {"shortcutHelpWindow",
         [] { return static_cast<QWidget *>(shortcutHelpWindow::instance()); }},
        {"sortingProgress", [] { return static_cast<QWidget *>(new sortingProgress); }},
        {"viewTextWindow",
         [] {
             VelkGlobals::viewTextWindowTitle = QStringLiteral("ATLCPP.TXT");
             VelkGlobals::viewTextWindowText = QStringLiteral("TRIP 1001  0600 1430");
             return static_cast<QWidget *>(viewTextWindow::instance());
         }},
        {"viewLinesTextWindow",
         [] {
             // The file and the package id must both be in place before instance(), which returns
             // null when it finds no lines file.
             velktest::writeFile(velk::dataRoot() + QStringLiteral("/CBATL3.737/ATLCPN.TXT"),
                                 "LINE 1  1001 1002 1003  85.30");
             prefsModule::myLastBidFileOpened = QStringLiteral("CBATL3.737");
             return static_cast<QWidget *>(viewLinesTextWindow::instance());
         }},
    };
    const QString shots = qEnvironmentVariable("VELK_SCREENSHOTS");
    for (const auto &w : windows) {
        QWidget *window = w.open();
        // Ends the whole test on null, because the steps below use the window.
        ASSERT_NE(window, nullptr) << w.name;
        application->windows().bringToFront(window);
        // Comparing with an empty list, not just testing for emptiness, prints the faults
        // themselves on failure.
        EXPECT_EQ(velktest::textFaults(window), QStringList()) << w.name;
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(QString::fromLatin1(w.name) + ".png"));
        window->close();
        deleteAllWindows();
    }
}

// The walk itself finds what it is there to find.
TEST_F(TextsFitTest, TheWalkFindsACutOffAndAnOverlap)
{
    QWidget window;
    window.setObjectName(QStringLiteral("w"));
    window.resize(300, 200);
    auto *cut = new QLabel(QStringLiteral("A caption far too long for its label"), &window);
    cut->setObjectName(QStringLiteral("cut"));
    cut->setGeometry(10, 10, 40, 20);
    auto *upper = new QLabel(QStringLiteral("Upper"), &window);
    upper->setObjectName(QStringLiteral("upper"));
    upper->setGeometry(10, 100, 200, 30);
    auto *lower = new QLabel(QStringLiteral("Lower"), &window);
    lower->setObjectName(QStringLiteral("lower"));
    // Rows 104 to 133 against rows 100 to 129 of the label above, at the same left edge and width:
    // 26 rows are shared, so the two texts collide.
    lower->setGeometry(10, 104, 200, 30);
    auto *fits = new QPushButton(QStringLiteral("Fits"), &window);
    fits->setObjectName(QStringLiteral("fits"));
    // Starts at row 150, clear of the label that ends at row 133, and is wide enough for its
    // caption, so it must add no fault.
    fits->setGeometry(10, 150, 200, 30);
    window.show();
    const QStringList faults = velktest::textFaults(&window);
    // Must stop here on another count, since both entries are indexed below.
    ASSERT_EQ(faults.size(), 2) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("w.cut cut off")));
    EXPECT_EQ(faults[1], QStringLiteral("w.lower drawn over w.upper"));
}
