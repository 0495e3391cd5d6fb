#pragma once
// The state the main window's handlers share. Owned by the main window and handed by reference to
// the subsystems; the field names are the program's documented names, ScanCounter aside.

#include <cstdint>
#include <string>
#include <vector>

#include "state/photo_list.h"

namespace vantoro {

struct FormState {
    PhotoList UnviewedList;                // photos not yet shown
    PhotoList ViewedList;                  // photos shown, in the order shows displayed them
    std::vector<std::string> ShowHistory;  // the photos of the current show, in order shown
    int32_t PhotoCounter = 0;   // photos of the current show, or of the last one between shows
    int32_t ScanCounter = 0;    // photo files met by the current or last scan, listed or not
    std::string LastShownPath;  // the photo most recently displayed by any show
    bool PauseKeyMode = false;  // the current show cycle paused for the Pause key
    bool PauseActive = false;   // a pause waits
    bool FullViewMode = false;  // the full view entered by double-click stands
    int32_t SavedTop = 0;       // window position before the full-screen arrangement
    int32_t SavedLeft = 0;
};

}  // namespace vantoro
