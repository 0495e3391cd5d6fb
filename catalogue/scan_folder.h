#pragma once
// The folder scan behind adding photos.

#include <string>

#include "catalogue/catalogue_window.h"
#include "state/form_state.h"

namespace vantoro {

// Walks folder and every folder below it, each subfolder completely when it is met, hidden entries
// included. Every photo file met raises ScanCounter, shows it in the unviewed counter and pumps
// events; a photo that neither list file holds is appended as "<ScanCounter + 1>\t<path>" to box
// and as its path to UnviewedList (in memory only). The path is folder + "/" + name, so the root
// "/" gives "//name".
//
// Names holding CR or LF are passed over. Symbolic links to folders are followed, except a link
// back into a folder already on the current path. A folder that cannot be opened contributes
// nothing. The walk stops at the next entry once the window is asked to close. Errors of the
// membership test (a list file that cannot be read) end the scan with what it appended so far.
void ScanFolder(const std::string& folder, ListSide box, CatalogueWindow& window, FormState& state);

}  // namespace vantoro
