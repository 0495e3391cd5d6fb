// The main window's buttons from the keyboard: the focus moved with Tab, and Enter presses the
// focused button as Space does.

#include <X11/keysym.h>

#include <cstdlib>
#include <ostream>

#include "tests/desktop/desktop_test.h"

namespace vantoro::desktop {
namespace {

struct ButtonCase {
    const char* button;
    // Tab presses from the add button, which has the focus at start-up; Shift+Tab when negative.
    int tabs;
    // The caption of the window the button opens.
    const char* opens;
};

void PrintTo(const ButtonCase& button, std::ostream* out) {
    *out << button.button;
}

// Every push button of the main window, and what it opens with both lists empty.
const ButtonCase kButtons[] = {
    {"AddPhotos", 0, "Выберите каталог"},  // the folder dialog
    {"MyStart", 1, kBoxCaption},           // "no photos to show"
    {"DelStatistik", 3, "Information"},    // the confirmation
    {"Knopka_About", -2, "About"},
};

class EnterOnAButton : public DesktopTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(EnterOnAButton, PressesIt) {
    settings({"Top=100", "Left=50"});
    program.start();
    const ButtonCase& button = GetParam();
    for (int i = 0; i < std::abs(button.tabs); ++i) {
        if (button.tabs > 0) {
            session.tap(XK_Tab);
        } else {
            session.holding(XK_Shift_L, [this] { session.tap(XK_Tab); });
        }
    }
    session.tap(XK_Return);
    EXPECT_NE(program.waitForWindow(button.opens), 0u) << button.opens << " did not open";
}

INSTANTIATE_TEST_SUITE_P(Desktop, EnterOnAButton, ::testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.button); });

}  // namespace
}  // namespace vantoro::desktop
