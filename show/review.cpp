#include "show/review.h"

#include "show/pause.h"

namespace vantoro {

void ReviewHistory(ShowWindow& window, FormState& state) {
    // The history is the one bound for positions: nothing outside it is ever read, even if
    // PhotoCounter were to disagree with it.
    const int entries = static_cast<int>(state.ShowHistory.size());
    if (entries < 2) {
        window.beep();
        return;
    }
    KeyStateQuery& keys = window.keys();
    int back = 2;  // 1 is the newest photo, entries the first of the show
    for (;;) {
        // Loaded afresh at every step, also when the step did not move.
        window.loadPhoto(state.ShowHistory[entries - back]);
        Infinity_Pause(window, state);
        if (window.closeRequested()) return;
        if (keys.isKeyReported(VirtualKey::Left)) {
            if (back + 1 <= entries) {
                ++back;
            } else {
                window.beep();
            }
        }
        if (keys.isKeyReported(VirtualKey::Right)) {
            if (back - 1 >= 1) {
                --back;
            } else {
                window.beep();
            }
        }
        if (keys.isKeyReported(VirtualKey::Escape)) return;
    }
}

}  // namespace vantoro
