#include <gtest/gtest.h>

#ifdef VELK_GUI_TESTS
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include "framework/messages.h"
#include "support/testsupport.h"

int main(int argc, char **argv)
{
    // The profile must be in place before Qt reads the environment.
    velktest::TestProfile profile;
#ifdef VELK_GUI_TESTS
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    velk::Messages::startCapture();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
