#include "view/core/exif_orientation.h"

#include <libexif/exif-data.h>

#include <memory>

#include "view/core/orientation.h"

namespace vantoro {

int exifOrientation(const uint8_t* data, size_t size) {
    std::unique_ptr<ExifData, decltype(&exif_data_unref)> exif(exif_data_new(), &exif_data_unref);
    if (!exif || size > UINT32_MAX) return kUpright;
    // With its default options the library also repairs what it reads: an entry stored in the
    // wrong format is turned into the right one, and a missing orientation comes back as upright.
    exif_data_load_data(exif.get(), data, static_cast<unsigned int>(size));
    // The photo's own orientation is in the first directory; the thumbnail's is not ours.
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
        entry->data == nullptr || entry->size < 2) {
        return kUpright;
    }
    return orientationFrom(exif_get_short(entry->data, exif_data_get_byte_order(exif.get())));
}

}  // namespace vantoro
