// The main of every test: a throw-away profile and captured messages; the
// widget tests run offscreen, those built with VELK_WIDE_SCREEN on one screen
// of 1920 by 1200 pixels in place of the platform's 800 by 600, so that a
// window may grow.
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

#include "support/testsupport.h"
#include "widgets/messages.h"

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
    return RUN_ALL_TESTS();
}
