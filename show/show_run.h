#pragma once
// The slide show: the start button's work and the show loop.

#include <string>

#include "show/show_window.h"
#include "state/form_state.h"

namespace vantoro {

// The start button's work (the window's BitBtn1Click). With "0" in the unviewed counter it beeps
// and says there is nothing to show. Otherwise it goes full screen, reloads both lists from their
// files, runs the show and brings the window back: list boxes refilled (those whose check box is
// ticked), normal layout, the last shown photo selected in the seen list box, which gets the focus.
// A show ended by an error comes back the same way once its error box has been shown. A counter
// text that is not a number throws before anything changes.
void startShow(ShowWindow& window, FormState& state);

// The show loop over the loaded lists. Each cycle samples Escape (end), Left arrow (review) and
// Pause (pause), picks a random unseen photo, shows it, records it in ShowHistory, moves it to the
// seen list writing the seen file and then the unseen one, updates the counters and waits the
// delay, and pumps once more when the delay ran out. Escape or Left arrow that ended the delay
// counts at the next cycle as sampled there. It also ends on a missing photo, an empty unseen
// list, a close request, or an error, which it throws.
void RunShow(ShowWindow& window, FormState& state);

// Selects the last item of the seen list box that contains path (byte for byte); an empty path or
// no match leaves the selection alone.
void SelectLastShownPhoto(ShowWindow& window, const std::string& path);

}  // namespace vantoro
