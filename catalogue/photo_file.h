#pragma once
// Which directory entries the scan takes as photo files.

#include <string_view>

namespace vantoro {

// True when the name ends in ".jpg", ".png", ".bmp", ".gif" (last 4 characters compared) or
// ".jpeg", ".tiff" (last 5), ASCII letters lower-cased first: the extensions the table of
// platform/core/photo_formats.h marks scanned. ".tif", ".jpe" and the like are not taken, though
// the loader decodes them; the extension alone (".jpg") is. The scan takes an entry of such a name
// only when it is a regular file or a link to one.
bool isPhotoFileName(std::string_view name);

// A name holding CR or LF cannot be stored in a list file, so the scan passes over it.
bool fitsInListFile(std::string_view name);

// The system opens no path of PATH_MAX bytes or more (the limit counts the closing zero byte): a
// photo that deep could be listed but never previewed, shown or deleted, so the scan passes over
// it, and over a folder that deep, since everything below it is deeper still.
bool withinPathLimit(std::string_view path);

}  // namespace vantoro
