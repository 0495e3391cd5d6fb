// Small files that claim huge pictures, loaded and fitted into a view by photo-fit, cost what
// their data make, not what their headers claim: the whole process's peak memory stays near that
// of a tiny photo fitted into the same view.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "jpeg_fixtures.h"
#include "view_fixtures.h"

#ifdef PHOTO_FIT_PATH

extern char** environ;

namespace vantoro {
namespace {

// Far below any of the claimed rasters (hundreds of MiB and more), far above what a view's fit
// needs beside them.
constexpr long kMarginMiB = 100;

// The peak resident memory of a photo-fit run in MiB, or -1 when it did not exit with 0.
long photoFitPeakMiB(const std::string& photo, int width, int height, const std::string& out) {
    std::string w = std::to_string(width), h = std::to_string(height);
    std::vector<char*> arguments{const_cast<char*>(PHOTO_FIT_PATH),
                                 const_cast<char*>(photo.c_str()),
                                 w.data(),
                                 h.data(),
                                 const_cast<char*>(out.c_str()),
                                 nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, PHOTO_FIT_PATH, nullptr, nullptr, arguments.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss / 1024;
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
    };
    test::TempFolder folder;
    const std::string out = folder.path("out.ppm");
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.what);
        const long reference =
            photoFitPeakMiB(folder.write("tiny.jpg", tinyGrey), c.viewWidth, c.viewHeight, out);
        ASSERT_GT(reference, 0);
        const long peak =
            photoFitPeakMiB(folder.write("claims.jpg", c.file), c.viewWidth, c.viewHeight, out);
        ASSERT_GT(peak, 0);
        EXPECT_LE(peak, reference + kMarginMiB) << "MiB at the peak, against " << reference;
    }
}

}  // namespace
}  // namespace vantoro

#endif
