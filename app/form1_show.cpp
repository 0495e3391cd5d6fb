// The main window's show handlers: the start button and the pause-release rule of FormKeyDown.
// The work is the show's; these bind it to this window's controls and state.

#include "app/form1.h"
#include "app/form1_ports.h"
#include "platform/qt/keyboard.h"
#include "show/pause.h"
#include "show/show_run.h"

namespace vantoro {

void TForm1::BitBtn1Click() {
    // The show pumps events: a close asked for meanwhile ends it, and the window closes after.
    LongLoopGuard loop(*this);
    Form1ShowWindow window(*this);
    startShow(window, state_);
}

void TForm1::releasePauseOnKeyDown() {
    PauseReleaseRule(state_, ApplicationKeyboard::instance());
}

}  // namespace vantoro
