#include "show/pause.h"

namespace vantoro {

void Infinity_Pause(ShowWindow& window, FormState& state) {
    state.PauseActive = 1;
    while (state.PauseActive != 0 && !window.closeRequested()) window.waitForEvents();
}

void PauseReleaseRule(FormState& state, KeyStateQuery& keys) {
    if (state.PauseKeyMode == 1) {
        if (keys.isKeyReported(VirtualKey::Escape)) return;
        if (keys.isKeyReported(VirtualKey::Left)) return;
    }
    state.PauseActive = 0;
}

}  // namespace vantoro
