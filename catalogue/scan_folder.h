#pragma once
// The folder scan behind adding photos.

#include <string>

#include "catalogue/catalogue_window.h"
#include "state/form_state.h"

namespace vantoro {

// Walks folder and every folder below it, each subfolder completely when it is met, hidden entries
// included. Every photo file met raises ScanCounter and shows it in the unviewed counter; a photo
// that neither list file holds is appended as "<ScanCounter + 1>\t<path>" to box and as its path to
// UnviewedList (in memory only). The path is folder + "/" + name, so the root "/" gives "//name".
//
// A photo file is a regular file with a photo's name, or a link that leads to one (listed under
// the link's path); pipes, sockets, devices and broken links are passed over, whatever their names.
// Names holding CR or LF are passed over too. Links to folders are followed (photo folders linked
// in from elsewhere), after the rest of the tree, so that a folder both in the tree and behind a
// link is listed under its own path. A folder is walked once in a scan, however many links lead to
// it, and a folder that holds the chosen one is never walked (a link back up, such as a link to
// "/" in a home folder): each photo is listed once, and nothing beside the chosen folder through a
// link back up. A folder that cannot be opened contributes nothing.
//
// The scan pumps events at a steady pace whatever it meets: after every photo file, every
// subfolder and every entry it has to ask the system about (a link), and at least every few
// hundred entries, so the window answers during a walk without photos too. The walk stops at the
// next entry once the window is asked to close. Errors of the membership test (a list file that
// cannot be read) end the scan with what it appended so far.
void ScanFolder(const std::string& folder, ListSide box, CatalogueWindow& window, FormState& state);

}  // namespace vantoro
