// Peak memory of loading a 24-megapixel JPEG (6000 x 4000) and fitting it into a 1920 x 1080 view,
// measured on the photo-fit program as the peak resident size of its process, against the size of
// the photo's raster (6000 x 4000 x 4 bytes). The target is a peak of at most 1.5 rasters.
// Counters: peak_over_raster (the whole process, libraries included), and added_over_raster (the
// peak less that of the same program fitting a 16 x 16 photo, run alongside: what the photo
// itself costs).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/view/jpeg_fixtures.h"

#ifdef PHOTO_FIT_PATH

namespace vantoro {
namespace {

// A camera-like photo written to path.
void writeJpeg(const std::string& path, int width, int height) {
    const Bytes file =
        encodeJpeg(width, height, JCS_RGB, 3, cameraLikeSamples(width, height), false, {}, 92);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

struct Photos {
    std::string folder;
    std::string large;
    std::string small;

    Photos() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantoro-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        large = folder + "/large.jpg";
        small = folder + "/small.jpg";
        writeJpeg(large, 6000, 4000);
        writeJpeg(small, 16, 16);
    }
    ~Photos() { std::filesystem::remove_all(folder); }
};

Photos& photos() {
    static Photos shared;
    return shared;
}

// Runs photo-fit on the photo and returns the peak resident size of its process in bytes.
double peakOfPhotoFit(const std::string& photo, const std::string& out) {
    const pid_t child = fork();
    if (child == 0) {
        execl(PHOTO_FIT_PATH, PHOTO_FIT_PATH, photo.c_str(), "1920", "1080", out.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_maxrss) * 1024.0;  // reported in kilobytes
}

void BM_PeakMemoryOfLoadAndFit(benchmark::State& state) {
    Photos& p = photos();
    const std::string out = p.folder + "/out.ppm";
    double peak = 0, baseline = 0;
    for (auto _ : state) {
        peak = std::max(peak, peakOfPhotoFit(p.large, out));
        baseline = std::max(baseline, peakOfPhotoFit(p.small, out));
    }
    if (peak <= 0 || baseline <= 0) {
        state.SkipWithError("photo-fit failed");
        return;
    }
    const double raster = 6000.0 * 4000.0 * 4.0;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["raster_MB"] = raster / 1e6;
    state.counters["peak_over_raster"] = peak / raster;
    state.counters["added_over_raster"] = (peak - baseline) / raster;
}
BENCHMARK(BM_PeakMemoryOfLoadAndFit)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantoro

#endif
