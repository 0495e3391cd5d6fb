/*
 * Name and path tests on the text alone, without asking the disk.
 */
#include "catalogue/photo_file.h"

#include <climits>

#include "platform/core/ascii_case.h"
#include "platform/core/photo_formats.h"

namespace vantoro {

bool isPhotoFileName(std::string_view name) {
    for (const PhotoExtension& extension : kPhotoExtensions) {
        const size_t length = extension.name.size();
        // The length test comes first so that the dot's index cannot wrap below zero; "a.jpg" has
        // its dot at 5 - 3 - 1 = 1.
        if (extension.scanned && name.size() > length && name[name.size() - length - 1] == '.' &&
            endsWithIgnoringAsciiCase(name, extension.name))
            return true;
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
