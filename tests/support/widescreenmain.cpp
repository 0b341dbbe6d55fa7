// The main of the tests that need a screen as wide as a desktop's: the
// same throw-away profile and captured messages as every test, offscreen,
// on one screen of 1920 by 1200 pixels in place of the platform's 800 by
// 600, so that a window may grow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "framework/messages.h"
#include "support/testsupport.h"

int main(int argc, char **argv)
{
    velktest::TestProfile profile;
    QTemporaryDir screens;
    const QString config = screens.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920,)"
                   R"( "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96}]})") < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    velk::Messages::startCapture();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
