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
#include <string>
#include <vector>

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#ifdef PHOTO_FIT_PATH

namespace vantoro {
namespace {

// A photo-like picture: smooth colour fields with a little grain, so the file is of a camera's
// size rather than a flat image's.
void writeJpeg(const std::string& path, int width, int height) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::abort();
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 92, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    uint32_t grain = 1;
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            grain = grain * 1664525u + 1013904223u;
            const int noise = static_cast<int>(grain >> 28) - 8;
            row[3 * x] = static_cast<JSAMPLE>(std::clamp(x * 255 / width + noise, 0, 255));
            row[3 * x + 1] = static_cast<JSAMPLE>(std::clamp(y * 255 / height + noise, 0, 255));
            row[3 * x + 2] =
                static_cast<JSAMPLE>(std::clamp(((x + y) / 16 % 64) * 4 + noise, 0, 255));
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(out);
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
