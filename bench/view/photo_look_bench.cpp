// What standing a photo upright and converting its colour profile add to showing it: a 24-megapixel
// JPEG (6000 x 4000) loaded by path and fitted into a 1920 x 1080 view with the box filter, three
// ways within each iteration, taking turns at going first: plain, tagged with EXIF orientation 6,
// and carrying a wide-gamut ICC profile. Each loads into one picture and reads through one file
// buffer kept across loads, as the view does, so that fresh memory adds no noise. Counters:
// oriented_over_plain and profiled_over_plain, the ratios of the times (targets: at most 1.10),
// and plain_ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/view/exif_fixtures.h"
#include "tests/view/jpeg_fixtures.h"
#include "tests/view/profile_fixtures.h"
#include "view/core/photo_loader.h"
#include "view/core/view_drawing.h"

namespace vantoro {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A camera-like 24-megapixel JPEG, with the profile embedded when one is given.
Bytes photoJpeg(const Bytes& profile) {
    return encodeJpeg(kWidth, kHeight, JCS_RGB, 3, cameraLikeSamples(kWidth, kHeight), false,
                      profile, 92);
}

std::string writeTemporary(const Bytes& file, const std::string& name) {
    const fs::path path =
        fs::temp_directory_path() / ("vantoro-look-" + std::to_string(getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    return path.string();
}

double loadAndFitMs(const std::string& path, Picture& picture, FileBuffer& buffer) {
    const auto start = std::chrono::steady_clock::now();
    const FittedPicture fitted = loadAndFit(path, picture, 1920, 1080, ScalingFilter::Box, &buffer);
    benchmark::DoNotOptimize(fitted.picture.bits());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_UprightAndProfileAgainstPlain(benchmark::State& state) {
    const Bytes plain = photoJpeg({});
    const std::string plainPath = writeTemporary(plain, "plain.jpg");
    const std::string orientedPath =
        writeTemporary(withSegment(plain, exifOrientationSegment(6)), "oriented.jpg");
    const std::string profiledPath = writeTemporary(photoJpeg(wideGamutProfile()), "icc.jpg");
    Picture picture;
    FileBuffer buffer;
    loadAndFitMs(plainPath, picture, buffer);  // makes the memory the loads then share
    double plainMs = 0, orientedMs = 0, profiledMs = 0;
    int turn = 0;
    for (auto _ : state) {
        // The three take turns at going first, so none pays alone for what a first run costs.
        for (int i = 0; i < 3; ++i) {
            switch ((turn + i) % 3) {
                case 0:
                    plainMs += loadAndFitMs(plainPath, picture, buffer);
                    break;
                case 1:
                    orientedMs += loadAndFitMs(orientedPath, picture, buffer);
                    break;
                default:
                    profiledMs += loadAndFitMs(profiledPath, picture, buffer);
                    break;
            }
        }
        ++turn;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = plainMs / runs;
    state.counters["oriented_over_plain"] = orientedMs / plainMs;
    state.counters["profiled_over_plain"] = profiledMs / plainMs;
    for (const std::string& path : {plainPath, orientedPath, profiledPath}) fs::remove(path);
}
BENCHMARK(BM_UprightAndProfileAgainstPlain)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
}  // namespace vantoro
