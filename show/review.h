#pragma once
// The review of the current show's photos.

#include "show/show_window.h"
#include "state/form_state.h"

namespace vantoro {

// Steps through ShowHistory: it opens on the photo before the newest, and after each step (a load,
// a pause, then queries of Left arrow, Right arrow and Escape in that order) Left arrow goes one
// photo older and Right arrow one newer, with a beep at either end, until Escape is reported. With
// fewer than two photos in the history there is nothing to go back to: it beeps and returns.
// ShowHistory and PhotoCounter are left as they are.
void ReviewHistory(ShowWindow& window, FormState& state);

}  // namespace vantoro
