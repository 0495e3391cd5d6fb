#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

// The dialogs, the key-state query and the pump need a running application; the tests never need a
// real display, also when the build lists them.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
