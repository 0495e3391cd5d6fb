#pragma once
// Writing a picture as an 8-bit RGB PNG through libpng.

#include <string>

#include "view/picture.h"

namespace vantoro {

// Writes every pixel's red, green and blue (the fourth byte is left out). False when the file
// cannot be created or written.
bool writePng(const Picture& image, const std::string& path);

}  // namespace vantoro
