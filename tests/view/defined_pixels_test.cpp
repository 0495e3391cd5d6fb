// Every byte the view shows is defined, also where libjpeg leaves parts of its working rows
// unwritten (4 x 2 luma sampling at widths that do not fill its last block, whole or cut short by
// an end marker inside the scan), or reads the padding it rounds each of those rows up to (its
// vector routines, for every luma sampling it accepts, baseline, progressive and arithmetic-coded):
// photo-fit run under valgrind's memcheck writes no byte that depends on memory nobody wrote.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "jpeg_fixtures.h"
#include "tests/scratch_folder.h"
#include "view_fixtures.h"

#if defined(PHOTO_FIT_PATH) && !defined(__SANITIZE_ADDRESS__)

namespace vantoro {
namespace {

// valgrind's exit code when it found an error, apart from photo-fit's own.
constexpr int kMemcheckFound = 99;

TEST(DefinedPixels, WhatLibjpegLeavesUnwrittenNeverReachesTheView) {
    if (testing::runChild({"valgrind", "--version"}).exitCode != 0)
        GTEST_SKIP() << "valgrind is not installed";
    testing::ScratchFolder folder(testing::ScratchFolder::Use::Aside);
    for (const auto& [width, height] : {std::pair{37, 99}, {201, 17}}) {
        const Bytes whole = encodeJpeg(width, height, JCS_RGB, 3, cameraLikeSamples(width, height),
                                       false, {}, 90, {4, 2, 0});
        Bytes cut(whole.begin(), whole.begin() + static_cast<long>(firstScanData(whole) + 100));
        cut.insert(cut.end(), {0xFF, 0xD9});  // the end of the image, inside the scan
        for (const auto& [what, file] : {std::pair{"whole", whole}, {"cut short", cut}}) {
            SCOPED_TRACE(std::string(what) + ", " + std::to_string(width) + " x " +
                         std::to_string(height));
            const std::string photo = folder.file("photo.jpg", file);
            const testing::ChildRun run = testing::runChild(
                {"valgrind", "-q", "--error-exitcode=" + std::to_string(kMemcheckFound),
                 PHOTO_FIT_PATH, photo, std::to_string(width), std::to_string(height),
                 folder / "out.ppm"});
            EXPECT_EQ(run.exitCode, 0);
        }
    }
}

// Runs each command, `parallel` at a time, and gives their exit codes (-1 for one that did not
// start or did not exit).
std::vector<int> runAll(const std::vector<std::vector<std::string>>& commands, size_t parallel) {
    std::vector<int> codes(commands.size(), -1);
    std::vector<std::pair<pid_t, size_t>> running;
    auto reap = [&] {
        int status = 0;
        const pid_t done = ::wait(&status);
        for (auto it = running.begin(); it != running.end(); ++it) {
            if (it->first != done) continue;
            codes[it->second] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            running.erase(it);
            return;
        }
    };
    for (size_t i = 0; i < commands.size(); ++i) {
        while (running.size() >= parallel) reap();
        std::vector<char*> argv;
        for (const std::string& argument : commands[i])
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
            running.emplace_back(child, i);
    }
    while (!running.empty()) reap();
    return codes;
}

TEST(DefinedPixels, RowPaddingIsDefinedForEveryLumaSamplingAndCoding) {
    if (testing::runChild({"valgrind", "--version"}).exitCode != 0)
        GTEST_SKIP() << "valgrind is not installed";
    testing::ScratchFolder folder(testing::ScratchFolder::Use::Aside);
    struct Coding {
        const char* name;
        bool progressive;
        bool arithmetic;
    };
    constexpr Coding kCodings[] = {
        {"baseline", false, false}, {"progressive", true, false}, {"arithmetic", false, true}};
    // Widths and heights that fill no whole block, whatever the sampling.
    constexpr int kWidth = 37, kHeight = 29;
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> commands;
    for (const Coding& coding : kCodings) {
        for (int lumaH = 1; lumaH <= 4; ++lumaH) {
            for (int lumaV = 1; lumaV <= 4; ++lumaV) {
                // libjpeg takes at most 10 blocks to an MCU: the luma's and one of each chroma.
                if (lumaH * lumaV + 2 > 10) continue;
                const Bytes file =
                    encodeJpeg(kWidth, kHeight, JCS_RGB, 3, cameraLikeSamples(kWidth, kHeight),
                               coding.progressive, {}, 90, {lumaH, lumaV, 0, coding.arithmetic});
                const std::string name = std::string(coding.name) + "-" + std::to_string(lumaH) +
                                         "x" + std::to_string(lumaV);
                names.push_back(name);
                commands.push_back(
                    {"valgrind", "-q", "--error-exitcode=" + std::to_string(kMemcheckFound),
                     PHOTO_FIT_PATH, folder.file(name + ".jpg", file), std::to_string(kWidth),
                     std::to_string(kHeight), folder / name + ".ppm"});
            }
        }
    }
    const std::vector<int> codes = runAll(commands, 2);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(codes[i], 0) << names[i];
}

}  // namespace
}  // namespace vantoro

#endif
