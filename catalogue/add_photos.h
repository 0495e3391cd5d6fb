#pragma once
// Adding photos: the work of the add button's click handler.

#include "catalogue/catalogue_window.h"
#include "state/form_state.h"

namespace vantoro {

inline constexpr char kBrowseInstruction[] = "Выберите каталог";
inline constexpr char kNoFolderChosenMessage[] = "Вы не выбрали никакой каталог!";

// Asks for a folder, empties the unviewed list, its file and its box, ticks the unviewed option and
// scans the folder; then saves the list, shows it, sets the unviewed counter, fits the extents and
// beeps. Cancelling the dialog beeps, tells the user and changes nothing else.
//
// While the scan runs the window's list-changing commands are unavailable; they come back however
// the add ends. A second add asked for meanwhile does nothing. A close asked for during the scan
// ends the walk early, and the add is finished with what was found; one asked for while the dialog
// was open ends the add before anything changed.
void addPhotos(CatalogueWindow& window, FormState& state);

}  // namespace vantoro
