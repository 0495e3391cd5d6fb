// The window tests run the real windows offscreen, with the program's own look.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "app/program_look.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    vantoro::prepareApplication(app);
    return RUN_ALL_TESTS();
}
