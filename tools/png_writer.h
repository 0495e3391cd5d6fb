#pragma once
// Writing a picture as an 8-bit RGB PNG through libpng.

#include <cstdint>
#include <functional>
#include <string>

namespace vantoro {

// The pixels of row y, as blue, green, red and a fourth byte each, written to out.
using RowSource = std::function<void(int y, uint8_t* out)>;

// Writes width x height pixels, row by row as `rows` gives them, as red, green and blue (the fourth
// byte is left out). False when the file cannot be created or written.
bool writePng(int width, int height, const RowSource& rows, const std::string& path);

}  // namespace vantoro
