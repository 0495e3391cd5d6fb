#include "catalogue/photo_file.h"

#include <climits>

namespace vantoro {

namespace {

bool endsWithLowered(std::string_view name, std::string_view extension) {
    if (name.size() < extension.size()) return false;
    std::string_view tail = name.substr(name.size() - extension.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i]) return false;
    }
    return true;
}

}  // namespace

bool isPhotoFileName(std::string_view name) {
    for (std::string_view extension : {".jpg", ".png", ".bmp", ".gif", ".jpeg", ".tiff"}) {
        if (endsWithLowered(name, extension)) return true;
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
