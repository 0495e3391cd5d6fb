// libFuzzer entry for one way into the photo view's loading, chosen at build time by
// VANTORO_FUZZ_ENTRY: "load" (the whole load by path: size check, "BM" sniffing and the dispatch by
// extension), or one decoder alone.
//
// Every outcome is allowed except a crash, a hang, a sanitizer report or an exception that is not
// one of the program's own errors. Whatever the load leaves is then drawn as the view draws it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/errors.h"
#include "tests/scratch_folder.h"
#include "tests/view/whole_file_decoders.h"
#include "view/core/decoders.h"
#include "view/core/photo_loader.h"
#include "view/core/picture.h"
#include "view/core/view_drawing.h"

namespace {

using namespace vantoro;

#if defined(VANTORO_FUZZ_LOAD)
// The loader reads a file; the input becomes one, named with an extension picked by its first byte
// so that every decoder and the unknown-extension path are reached.
void run(const uint8_t* data, size_t size, Picture& picture) {
    static constexpr std::string_view kExtensions[] = {"jpg", "JPEG", "png", "gif", "tiff", "tif",
                                                       "bmp", "txt",  "",    "Jpg", "PnG",  "GIF"};
    std::string_view extension = kExtensions[0];
    if (size > 0) {
        extension = kExtensions[data[0] % std::size(kExtensions)];
        ++data;
        --size;
    }
    static const testing::ScratchFolder folder(testing::ScratchFolder::Use::Aside);
    const std::string path =
        folder.file(extension.empty() ? std::string("photo") : "photo." + std::string(extension),
                    std::string_view(reinterpret_cast<const char*>(data), size));
    // The load the tool makes: the fit worked out beside the decoding.
    const FittedPicture fitted = loadAndFit(path, picture, 61, 47, ScalingFilter::Box);
    static volatile int drawn;
    drawn = drawn + fitted.picture.width();
}
#else
void run(const uint8_t* data, size_t size, Picture& picture) {
    VANTORO_FUZZ_DECODER(data, size, picture);
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A picture that already holds a photo, as in the view, so that failures that must leave it
    // as it was run against a real raster.
    static Picture picture;
    if (picture.empty()) {
        picture.setSize(7, 5);
        for (int y = 0; y < picture.height(); ++y)
            std::memset(picture.scanLine(y), 0x80, picture.bytesPerLine());
    }
    try {
        run(data, size, picture);
    } catch (const Error&) {
        // The program's own errors are what a bad file should give.
    }
    // Draw it as the view does, both ways round, so the orientation and the colour profile a
    // file carries are turned and converted too.
    for (auto [width, height] : {std::pair{61, 47}, std::pair{47, 61}}) {
        for (ScalingFilter filter : {ScalingFilter::Nearest, ScalingFilter::Box}) {
            const FittedPicture fitted = fitIntoView(picture, width, height, filter);
            static volatile int drawn;
            drawn = drawn + fitted.picture.width();
        }
    }
    // Read the ends of every row: a raster smaller than its size claims shows up here under ASan.
    static volatile uint8_t sink;
    for (int y = 0; y < picture.storedRows(); ++y) {
        const uint8_t* row = picture.scanLine(y);
        sink = static_cast<uint8_t>(sink + (row[0] ^ row[picture.bytesPerLine() - 1]));
    }
    return 0;
}
