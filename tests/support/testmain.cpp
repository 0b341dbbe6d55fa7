// The main of every test: a throw-away profile, and captured messages and
// settings globals afresh for each test (for widget tests, the hand-overs a
// main window installs too); the widget tests run offscreen,
// those built with VELK_WIDE_SCREEN on one screen of 1920 by 1200 pixels in
// place of the platform's 800 by 600, so that a window may grow.
#include <gtest/gtest.h>

#ifdef VELK_GUI_TESTS
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#ifdef VELK_WIDE_SCREEN
#include <QFile>
#include <QTemporaryDir>
#endif

#ifdef VELK_GUI_TESTS
#include "downloads/hotelprogress.h"
#include "pairingview/pairinghandoff.h"
#endif
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/testsupport.h"
#include "widgets/messages.h"

namespace {

// Each test starts as it would alone: capturing messages afresh (no answer
// another test queued and left unused, no message another test left
// untaken), with the settings globals at their initial values and, where
// there are windows, without the hand-overs that a main window of an earlier
// test installed for the whole program (the pairing windows' calendar and
// FFDO buttons stay disabled until a main window is made).
class FreshStart final : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        velk::Messages::startCapture();
        prefsModule::resetToInitialValues();
        VelkGlobals::resetToInitialValues();
#ifdef VELK_GUI_TESTS
        pairinghandoff::hooks() = {};
        pairinghandoff::prepareCalendars() = {};
        hotelProgress::hotelDataArrived = nullptr;
#endif
    }
};

} // namespace

int main(int argc, char **argv)
{
    // The profile must be in place before Qt reads the environment.
    velktest::TestProfile profile;
#ifdef VELK_GUI_TESTS
#ifdef VELK_WIDE_SCREEN
    QTemporaryDir screens;
    const QString config = screens.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920,)"
                   R"( "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96}]})") < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    velk::Messages::startCapture();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return RUN_ALL_TESTS();
}
