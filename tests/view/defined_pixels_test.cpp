// Every byte the view shows is defined, also where libjpeg leaves parts of its working rows
// unwritten (4 x 2 luma sampling at widths that do not fill its last block, whole or cut short by
// an end marker inside the scan): photo-fit run under valgrind's memcheck writes no byte that
// depends on memory nobody wrote.

#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "jpeg_fixtures.h"
#include "view_fixtures.h"

#if defined(PHOTO_FIT_PATH) && !defined(__SANITIZE_ADDRESS__)

namespace vantoro {
namespace {

// valgrind's exit code when it found an error, apart from photo-fit's own.
constexpr int kMemcheckFound = 99;

TEST(DefinedPixels, WhatLibjpegLeavesUnwrittenNeverReachesTheView) {
    if (test::runChild({"valgrind", "--version"}).exitCode != 0)
        GTEST_SKIP() << "valgrind is not installed";
    test::TempFolder folder;
    for (const auto& [width, height] : {std::pair{37, 99}, {201, 17}}) {
        const Bytes whole = encodeJpeg(width, height, JCS_RGB, 3, cameraLikeSamples(width, height),
                                       false, {}, 90, {4, 2, 0});
        Bytes cut(whole.begin(), whole.begin() + static_cast<long>(firstScanData(whole) + 100));
        cut.insert(cut.end(), {0xFF, 0xD9});  // the end of the image, inside the scan
        for (const auto& [what, file] : {std::pair{"whole", whole}, {"cut short", cut}}) {
            SCOPED_TRACE(std::string(what) + ", " + std::to_string(width) + " x " +
                         std::to_string(height));
            const std::string photo = folder.write("photo.jpg", file);
            const test::ChildRun run = test::runChild(
                {"valgrind", "-q", "--error-exitcode=" + std::to_string(kMemcheckFound),
                 PHOTO_FIT_PATH, photo, std::to_string(width), std::to_string(height),
                 folder.path("out.ppm")});
            EXPECT_EQ(run.exitCode, 0);
        }
    }
}

}  // namespace
}  // namespace vantoro

#endif
