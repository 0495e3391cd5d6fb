// Small files that claim huge pictures, loaded and fitted into a view by photo-fit, cost what
// their data make, not what their headers claim: the whole process's peak memory stays near that
// of a tiny photo fitted into the same view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "jpeg_fixtures.h"
#include "tests/scratch_folder.h"
#include "view_fixtures.h"

#ifdef PHOTO_FIT_PATH

namespace vantoro {
namespace {

// Far below any of the claimed rasters (hundreds of MiB and more), far above what a view's fit
// needs beside them.
constexpr long kMarginMiB = 100;

// The peak resident memory of a photo-fit run in MiB, or -1 when it did not exit with 0.
long photoFitPeakMiB(const std::string& photo, int width, int height, const std::string& out) {
    const testing::ChildRun run = testing::runChild(
        {PHOTO_FIT_PATH, photo, std::to_string(width), std::to_string(height), out});
    return run.exitCode == 0 ? run.peakMiB : -1;
}

// An arithmetic-coded grey slice 64 rows high, claiming width x height, cut where its data end:
// no end marker follows them.
Bytes arithmeticGreySliceClaiming(int width, int height) {
    JpegLayout layout;
    layout.arithmetic = true;
    const Bytes slice = encodeJpeg(
        width, 64, JCS_GRAYSCALE, 1,
        [samples = cameraLikeSamples(width, 64)](int x, int y, uint8_t* s) mutable {
            uint8_t rgb[3];
            samples(x, y, rgb);
            s[0] = rgb[0];
        },
        false, {}, 90, layout);
    Bytes file = claimingSize(slice, width, height);
    file.resize(file.size() - 2);
    return file;
}

struct ViewCase {
    const char* what;
    Bytes file;
    int viewWidth, viewHeight;
};

TEST(FitMemory, FilesClaimingHugePicturesCostWhatTheirDataMake) {
    const Bytes tinyGrey = encodeJpeg(16, 16, JCS_GRAYSCALE, 1,
                                      [](int x, int y, uint8_t* s) { s[0] = uint8_t(x * y); });
    const ViewCase cases[] = {
        {"tiny grey JPEG claiming 65500 x 3000, in a tiny view",
         claimingSize(tinyGrey, 65500, 3000), 61, 47},
        {"tiny grey JPEG claiming 65500 x 3000, at 640 x 480", claimingSize(tinyGrey, 65500, 3000),
         640, 480},
        {"arithmetic-coded grey cut short, claiming 16000 x 16000, in the preview",
         arithmeticGreySliceClaiming(16000, 16000), 317, 317},
    };
    testing::ScratchFolder folder(testing::ScratchFolder::Use::Aside);
    const std::string out = folder / "out.ppm";
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.what);
        const long reference =
            photoFitPeakMiB(folder.file("tiny.jpg", tinyGrey), c.viewWidth, c.viewHeight, out);
        ASSERT_GT(reference, 0);
        const long peak =
            photoFitPeakMiB(folder.file("claims.jpg", c.file), c.viewWidth, c.viewHeight, out);
        ASSERT_GT(peak, 0);
        EXPECT_LE(peak, reference + kMarginMiB) << "MiB at the peak, against " << reference;
    }
}

}  // namespace
}  // namespace vantoro

#endif
