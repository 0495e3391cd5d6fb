#pragma once
// Loading a photo file into the view's picture: a file beginning "BM" is a bitmap whatever its
// name; any other file goes to the decoder its extension names.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "view/decoders.h"
#include "view/picture.h"

namespace vantoro {

// Loads the file at path (relative to the working folder) into picture. Failures throw, in this
// order of checks:
// - EFOpenError "Cannot open file "<full path>". <reason>" when the file cannot be opened or read;
// - EReadError "Stream read error" when it holds fewer than 54 bytes, whatever its type;
// - EInvalidGraphic "Unknown picture file extension (.<ext>)" when it does not begin "BM" and its
//   extension names no decoder;
// - the decoder's own error, with the picture as view/decoders.h says.
// The watcher, if any, is told about the pixels as they are decoded.
void loadPhotoByPath(const std::string& path, Picture& picture, PixelsWatcher* watcher = nullptr);

// Makes a format's decoder over a file held in memory (see view/decoders.h).
using DecoderFactory = std::unique_ptr<FileDecoder> (*)(const uint8_t* data, size_t size);

// The decoder for an extension (without its dot), letters compared without regard to case, or
// nullptr for an extension that names none.
DecoderFactory decoderForExtension(std::string_view extension);

// The text after the last "." of the file name in path (not of a folder above it); empty when the
// name has no ".".
std::string extensionOf(const std::string& path);

}  // namespace vantoro
