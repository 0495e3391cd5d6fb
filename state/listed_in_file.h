#pragma once
// The membership test the folder scan makes against the list files.

#include <string>

#include "state/list_side.h"

namespace vantoro {

// True when path, letter case ignored, is in the list file of side. Answers what was last saved to
// that file, never an unsaved change. Throws EFOpenError when the file cannot be opened.
bool IsListedInFile(ListSide side, const std::string& path);

// The same test under its documented form: which 1 selects the unviewed file, any other value the
// viewed file.
bool IsListedInFile(int which, const std::string& path);

}  // namespace vantoro
