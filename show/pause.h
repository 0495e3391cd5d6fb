#pragma once
// The show's pause and the rule that releases it. The pause only waits; the window's key-down
// handler runs the release rule as its first step, and the flag PauseActive is the only link
// between them.

#include "platform/core/key_state.h"
#include "show/show_window.h"
#include "state/form_state.h"

namespace vantoro {

// The documented pause of the show and the review. Waits, handling events, until the release rule
// clears PauseActive or the window is closing. The photo on screen stays as it is. It waits for
// events instead of pumping in a loop, so a long pause costs no processor time.
void Infinity_Pause(ShowWindow& window, FormState& state);

// Runs on every key-down the window receives, whatever the key. While a pause for the Pause key
// waits (PauseKeyMode and PauseActive), a key-down for which Escape or Left arrow is reported does
// not release it; those two queries use up the keys' marks. Otherwise every key-down releases, and
// no key is queried: between pauses (the load and the delay of the cycle after a pause for the
// Pause key) a press of Escape or Left arrow stays for the show to see.
void PauseReleaseRule(FormState& state, KeyStateQuery& keys);

}  // namespace vantoro
