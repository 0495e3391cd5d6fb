// The box filter on a 24-megapixel photo shrunk for a 1920 x 1080 screen (6000 x 4000 into
// 1620 x 1080), against the floor any filter has: one pass reading the source raster. Both run
// alternately in the same process and are timed by the thread's processor time, so the ratio holds
// on a busy machine too.
// Counters: source megapixels a second for each, and box_over_read (time of the box filter over
// time of the read pass; the target is at most 4).

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstring>
#include <vector>

#include "view/core/resample.h"

namespace vantoro {
namespace {

constexpr int kSourceWidth = 6000, kSourceHeight = 4000;
constexpr int kTargetWidth = 1620, kTargetHeight = 1080;

struct Rasters {
    std::vector<uint8_t> source;
    std::vector<uint8_t> target;

    Rasters()
        : source(static_cast<size_t>(kSourceWidth) * kSourceHeight * 4),
          target(static_cast<size_t>(kTargetWidth) * kTargetHeight * 4) {
        uint32_t state = 1;
        for (size_t i = 0; i < source.size(); i += 4) {
            state = state * 1664525u + 1013904223u;
            std::memcpy(&source[i], &state, 4);
        }
    }
    ConstRaster in() const {
        return {source.data(), kSourceWidth, kSourceHeight, static_cast<size_t>(kSourceWidth) * 4};
    }
    Raster out() {
        return {target.data(), kTargetWidth, kTargetHeight, static_cast<size_t>(kTargetWidth) * 4};
    }
};

Rasters& rasters() {
    static Rasters shared;
    return shared;
}

// Reads every byte of the source once, as a filter must.
uint64_t readPass(const std::vector<uint8_t>& bytes) {
    uint64_t sum = 0;
    const size_t words = bytes.size() / 8;
    const uint8_t* p = bytes.data();
    for (size_t i = 0; i < words; ++i) {
        uint64_t w;
        std::memcpy(&w, p + 8 * i, 8);
        sum += w;
    }
    return sum;
}

// The processor time of this thread: other programs on a busy machine do not count.
double threadSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr double kSourceMegapixels = kSourceWidth * double(kSourceHeight) / 1e6;

void BM_BoxAgainstReadPass(benchmark::State& state) {
    Rasters& r = rasters();
    double boxSeconds = 0, readSeconds = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        benchmark::DoNotOptimize(readPass(r.source));
        const double t1 = threadSeconds();
        resample(ScalingFilter::Box, r.in(), r.out());
        benchmark::ClobberMemory();
        const double t2 = threadSeconds();
        readSeconds += t1 - t0;
        boxSeconds += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["box_MP_per_s"] = kSourceMegapixels * n / boxSeconds;
    state.counters["read_MP_per_s"] = kSourceMegapixels * n / readSeconds;
    state.counters["box_over_read"] = boxSeconds / readSeconds;
}
BENCHMARK(BM_BoxAgainstReadPass)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Nearest(benchmark::State& state) {
    Rasters& r = rasters();
    for (auto _ : state) {
        resample(ScalingFilter::Nearest, r.in(), r.out());
        benchmark::ClobberMemory();
    }
    state.counters["MP_per_s"] = benchmark::Counter(
        kSourceMegapixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Nearest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantoro
