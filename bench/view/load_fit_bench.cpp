// Loading a 24-megapixel JPEG (6000 x 4000, baseline) by path and fitting it into a 1920 x 1080
// view with the box filter, against libjpeg-turbo decoding the same file alone (from memory, each
// row into one reused buffer, as djpeg does), taking turns at going first within each iteration.
// Counters: load_fit_over_decode (target: at most 1.10), decode_ms and load_fit_ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "tests/view/jpeg_fixtures.h"
#include "view/photo_loader.h"
#include "view/view_drawing.h"

namespace vantoro {
namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double decodeAloneMs(const Bytes& file) {
    const auto start = Clock::now();
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    std::vector<uint8_t> row(static_cast<size_t>(cinfo.output_width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(row.data());
    return msSince(start);
}

double loadAndFitMs(const std::string& path) {
    const auto start = Clock::now();
    Picture picture;
    loadPhotoByPath(path, picture);
    const FittedPicture fitted = fitIntoView(picture, 1920, 1080, ScalingFilter::Box);
    benchmark::DoNotOptimize(fitted.image.bits());
    return msSince(start);
}

void BM_LoadAndFitAgainstDecodeAlone(benchmark::State& state) {
    const Bytes file =
        encodeJpeg(6000, 4000, JCS_RGB, 3, cameraLikeSamples(6000, 4000), false, {}, 92);
    const fs::path path =
        fs::temp_directory_path() / ("vantoro-load-fit-" + std::to_string(getpid()) + ".jpg");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    double decodeMs = 0, loadFitMs = 0;
    bool decodeFirst = true;
    for (auto _ : state) {
        if (decodeFirst) {
            decodeMs += decodeAloneMs(file);
            loadFitMs += loadAndFitMs(path.string());
        } else {
            loadFitMs += loadAndFitMs(path.string());
            decodeMs += decodeAloneMs(file);
        }
        decodeFirst = !decodeFirst;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["decode_ms"] = decodeMs / runs;
    state.counters["load_fit_ms"] = loadFitMs / runs;
    state.counters["load_fit_over_decode"] = loadFitMs / decodeMs;
    fs::remove(path);
}
BENCHMARK(BM_LoadAndFitAgainstDecodeAlone)->Unit(benchmark::kMillisecond)->Iterations(12);

}  // namespace
}  // namespace vantoro
