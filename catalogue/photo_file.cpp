#include "catalogue/photo_file.h"

#include <climits>

#include "platform/core/ascii_case.h"

namespace vantoro {

bool isPhotoFileName(std::string_view name) {
    for (std::string_view extension : {".jpg", ".png", ".bmp", ".gif", ".jpeg", ".tiff"}) {
        if (endsWithIgnoringAsciiCase(name, extension)) return true;
    }
    return false;
}

bool fitsInListFile(std::string_view name) {
    return name.find_first_of("\r\n") == std::string_view::npos;
}

bool withinPathLimit(std::string_view path) {
    return path.size() < PATH_MAX;
}

}  // namespace vantoro
