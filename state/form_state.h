#pragma once
// The state the main window's handlers share. Owned by the main window and handed by reference to
// the subsystems; the field names are the program's documented names.

#include <cstdint>
#include <string>
#include <vector>

#include "state/photo_list.h"

namespace vantoro {

struct FormState {
    PhotoList UnviewedList;                // photos not yet shown
    PhotoList ViewedList;                  // photos shown, in the order shows displayed them
    std::vector<std::string> ShowHistory;  // the photos of the current show, in order shown
    int32_t PhotoCounter = 0;   // photos of the current/last show, or files met by the last scan
    std::string LastShownPath;  // the photo most recently displayed by any show
    uint8_t PauseKeyMode = 0;   // 1 while the current show cycle paused for the Pause key
    uint8_t PauseActive = 0;    // 1 while a pause waits
    uint8_t FullViewMode = 0;   // 1 while the full view entered by double-click stands
    int32_t SavedTop = 0;       // window position before the full-screen arrangement
    int32_t SavedLeft = 0;
};

}  // namespace vantoro
