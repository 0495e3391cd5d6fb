#pragma once
// The photo formats the program reads and the file name extensions that name them: one table, read
// by the photo loader (view/core/photo_loader.cpp: which decoder a file's extension picks) and by
// the folder scan (catalogue/photo_file.cpp: which files it lists). Every extension here is one the
// loader decodes; the scan lists only those marked, a narrower list of its own.

#include <string_view>

#include "platform/core/ascii_case.h"

namespace vantoro {

enum class PhotoFormat { Bmp, Jpeg, Png, Gif, Tiff };

struct PhotoExtension {
    std::string_view name;  // without the dot, lower case
    PhotoFormat format;
    bool scanned;  // whether the folder scan lists files of this extension
};

// The scan lists ".jpg", ".jpeg", ".png", ".gif", ".tiff" and ".bmp"; ".jfif", ".jpe" and ".tif"
// files are shown when a list names them, but a scan passes them over.
inline constexpr PhotoExtension kPhotoExtensions[] = {
    {"jpg", PhotoFormat::Jpeg, true},   {"jpeg", PhotoFormat::Jpeg, true},
    {"jfif", PhotoFormat::Jpeg, false}, {"jpe", PhotoFormat::Jpeg, false},
    {"png", PhotoFormat::Png, true},    {"gif", PhotoFormat::Gif, true},
    {"tiff", PhotoFormat::Tiff, true},  {"tif", PhotoFormat::Tiff, false},
    {"bmp", PhotoFormat::Bmp, true},
};

// The entry of an extension (without the dot), in any letter case; nullptr when none names it.
constexpr const PhotoExtension* photoExtension(std::string_view name) {
    for (const PhotoExtension& extension : kPhotoExtensions)
        if (equalIgnoringAsciiCase(extension.name, name)) return &extension;
    return nullptr;
}

}  // namespace vantoro
