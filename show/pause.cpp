/*
 * Blocks on a flag that the key-down rule, run while events are handled, clears.
 */
#include "show/pause.h"

namespace vantoro {

void Infinity_Pause(ShowWindow& window, FormState& state) {
    // Set before waiting, so an earlier release cannot end this pause.
    state.PauseActive = true;
    while (state.PauseActive && !window.closeRequested()) window.waitForEvents();
}

void PauseReleaseRule(FormState& state, KeyStateQuery& keys) {
    if (state.PauseKeyMode && state.PauseActive) {
        if (keys.isKeyReported(VirtualKey::Escape)) return;
        if (keys.isKeyReported(VirtualKey::Left)) return;
    }
    state.PauseActive = false;
}

}  // namespace vantoro
