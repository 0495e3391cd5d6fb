// Loading a 24-megapixel JPEG (6000 x 4000, baseline) by path and fitting it into a 1920 x 1080
// view with the box filter, against libjpeg-turbo decoding the same file alone, from memory into a
// whole-image buffer made and touched once beforehand (the decode alone, no memory to set up),
// taking turns at going first within each iteration. The load goes into one picture and reads into
// one file buffer kept across loads, as the view's are, which also makes their memory once.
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
#include "view/core/view_drawing.h"

namespace vantoro {
namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double decodeAloneMs(const Bytes& file, std::vector<uint8_t>& image) {
    const auto start = Clock::now();
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    const size_t stride = static_cast<size_t>(cinfo.output_width) * 4;
    image.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[] = {image.data() + cinfo.output_scanline * stride};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(image.data());
    return msSince(start);
}

// Into one picture and from one file buffer kept across loads, as the view keeps its own: a photo
// of the size of the one before takes over their memory.
double loadAndFitMs(const std::string& path, Picture& picture, FileBuffer& buffer) {
    const auto start = Clock::now();
    const FittedPicture fitted = loadAndFit(path, picture, 1920, 1080, ScalingFilter::Box, &buffer);
    benchmark::DoNotOptimize(fitted.picture.bits());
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
    std::vector<uint8_t> image;
    decodeAloneMs(file, image);  // makes and touches the buffer
    Picture picture;
    FileBuffer buffer;
    loadAndFitMs(path.string(), picture, buffer);  // the view's picture holds the photo before
    double decodeMs = 0, loadFitMs = 0;
    bool decodeFirst = true;
    for (auto _ : state) {
        if (decodeFirst) {
            decodeMs += decodeAloneMs(file, image);
            loadFitMs += loadAndFitMs(path.string(), picture, buffer);
        } else {
            loadFitMs += loadAndFitMs(path.string(), picture, buffer);
            decodeMs += decodeAloneMs(file, image);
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
