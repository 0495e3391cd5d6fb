#pragma once
// Loading a photo file into the view's picture: a file beginning "BM" is a bitmap whatever its
// name; any other file goes to the decoder its extension names (the extensions are the table of
// platform/core/photo_formats.h).

#include <cstddef>
#include <cstdint>
#include <string>

#include "view/core/decoders.h"
#include "view/core/photo_memory.h"
#include "view/core/picture.h"

namespace vantoro {

// The memory photo files are read into. Loads that share one read each file into the pages the
// file before left there, when they hold it, instead of into pages the system must give anew, a
// fault each: a view keeps one for all its loads. What it keeps is at most about twice the last
// file.
class FileBuffer {
  public:
    // Room for at least `bytes`, keeping the first `kept` bytes of the room before; nullptr when
    // the system cannot give it (the room before is then gone).
    uint8_t* room(size_t bytes, size_t kept);
    size_t capacity() const { return capacity_; }

  private:
    PhotoMemory memory_;
    size_t capacity_ = 0;
};

// Loads the file at path (relative to the working folder) into picture. Failures throw, in this
// order of checks:
// - EFOpenError "Cannot open file "<full path>". <reason>" when the file cannot be opened or read;
// - EReadError "Stream read error" when it holds fewer than 54 bytes, whatever its type;
// - EInvalidGraphic "Unknown picture file extension (.<ext>)" when it does not begin "BM" and its
//   extension names no decoder;
// - EOutOfResources "Can't allocate the DIB handle", with the picture empty, when the header
//   (read before the rest of the file: the first bytes, a JPEG's markers, a TIFF's directory)
//   claims a picture whose raster would exceed the photo's memory limit;
// - the decoder's own error, with the picture as view/core/decoders.h says.
// The watcher, if any, is told about the pixels as they are decoded. The file is read into
// `buffer` when one is given, else into memory of its own.
void loadPhotoByPath(const std::string& path, Picture& picture, PixelsWatcher* watcher = nullptr,
                     FileBuffer* buffer = nullptr);

// Makes a format's decoder over a file held in memory (see view/core/decoders.h).
using DecoderFactory = std::unique_ptr<FileDecoder> (*)(const uint8_t* data, size_t size);

// The text after the last "." of the file name in path (not of a folder above it); empty when the
// name has no ".".
std::string extensionOf(const std::string& path);

}  // namespace vantoro
