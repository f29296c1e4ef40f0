/*
 * Runs every test inside one QApplication, using the offscreen platform unless QT_QPA_PLATFORM is
 * already set.
 */
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "ui/common/AppSetup.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    SetUpApplication(app);
    return RUN_ALL_TESTS();
}
