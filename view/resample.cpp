#include "view/resample.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vantoro {

namespace {

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

int64_t ceilDiv(int64_t a, int64_t b) {
    return -floorDiv(-a, b);
}

// The source indices that one destination index averages: `count` of them from `first`.
struct Span {
    int first;
    int count;
};

// Destination pixel i covers [i * s / d, (i + 1) * s / d] in source coordinates; source pixel j has
// its centre at j + 1/2. Doubling both sides keeps the test in integers:
// 2 * i * s <= (2 * j + 1) * d <= 2 * (i + 1) * s.
std::vector<Span> boxSpans(int sourceLength, int destinationLength) {
    const int64_t s = sourceLength;
    const int64_t d = destinationLength;
    std::vector<Span> spans(static_cast<size_t>(destinationLength));
    for (int64_t i = 0; i < d; ++i) {
        int64_t first = std::max<int64_t>(ceilDiv(2 * i * s - d, 2 * d), 0);
        int64_t last = std::min<int64_t>(floorDiv(2 * (i + 1) * s - d, 2 * d), s - 1);
        if (first > last) {
            first = std::min<int64_t>(floorDiv((2 * i + 1) * s, 2 * d), s - 1);
            last = first;
        }
        spans[i] = {static_cast<int>(first), static_cast<int>(last - first + 1)};
    }
    return spans;
}

int largestCount(const std::vector<Span>& spans) {
    int largest = 0;
    for (const Span& span : spans) largest = std::max(largest, span.count);
    return largest;
}

// Sums the span's source rows column by column (each byte a channel of its own) into one
// intermediate row. Acc must hold 255 times the span's row count.
template <class Acc>
void sumRows(const ConstRaster& source, Span rows, Acc* __restrict sums) {
    const size_t n = static_cast<size_t>(source.width) * 4;
    const uint8_t* __restrict row = source.bits + static_cast<size_t>(rows.first) * source.stride;
    for (size_t k = 0; k < n; ++k) sums[k] = row[k];
    for (int r = 1; r < rows.count; ++r) {
        row += source.stride;
        for (size_t k = 0; k < n; ++k) sums[k] += row[k];
    }
}

// The common case, every footprint holding at most 257 source pixels: the intermediate row fits in
// 16 bits a channel, and each average is a multiplication by a reciprocal that is exact for every
// sum that can occur: with m = ceil(2^40 / n) and x < 2^24, (x * m) >> 40 == x / n.
constexpr int kReciprocalShift = 40;

void boxSmallFootprints(const ConstRaster& source, const Raster& destination,
                        const std::vector<Span>& columns, const std::vector<Span>& rows,
                        int largestFootprint) {
    std::vector<uint64_t> reciprocal(static_cast<size_t>(largestFootprint) + 1, 0);
    for (int n = 1; n <= largestFootprint; ++n)
        reciprocal[n] = ((uint64_t{1} << kReciprocalShift) + n - 1) / n;

    std::vector<uint16_t> sums(static_cast<size_t>(source.width) * 4);
    for (int y = 0; y < destination.height; ++y) {
        const Span rowSpan = rows[y];
        sumRows(source, rowSpan, sums.data());
        uint8_t* out = destination.bits + static_cast<size_t>(y) * destination.stride;
        for (int x = 0; x < destination.width; ++x, out += 4) {
            const Span span = columns[x];
            const uint16_t* in = sums.data() + static_cast<size_t>(span.first) * 4;
            uint32_t t0 = 0, t1 = 0, t2 = 0, t3 = 0;
            for (int c = 0; c < span.count; ++c, in += 4) {
                t0 += in[0];
                t1 += in[1];
                t2 += in[2];
                t3 += in[3];
            }
            const uint32_t n = static_cast<uint32_t>(rowSpan.count * span.count);
            const uint64_t m = reciprocal[n];
            const uint32_t half = n / 2;
            out[0] = static_cast<uint8_t>(((t0 + half) * m) >> kReciprocalShift);
            out[1] = static_cast<uint8_t>(((t1 + half) * m) >> kReciprocalShift);
            out[2] = static_cast<uint8_t>(((t2 + half) * m) >> kReciprocalShift);
            out[3] = static_cast<uint8_t>(((t3 + half) * m) >> kReciprocalShift);
        }
    }
}

// Very large footprints (a long thin photo shrunk into a small view): 64-bit sums and a division.
void boxLargeFootprints(const ConstRaster& source, const Raster& destination,
                        const std::vector<Span>& columns, const std::vector<Span>& rows) {
    std::vector<uint64_t> sums(static_cast<size_t>(source.width) * 4);
    for (int y = 0; y < destination.height; ++y) {
        const Span rowSpan = rows[y];
        sumRows(source, rowSpan, sums.data());
        uint8_t* out = destination.bits + static_cast<size_t>(y) * destination.stride;
        for (int x = 0; x < destination.width; ++x, out += 4) {
            const Span span = columns[x];
            const uint64_t n = static_cast<uint64_t>(rowSpan.count) * span.count;
            for (int channel = 0; channel < 4; ++channel) {
                uint64_t total = 0;
                const uint64_t* in = sums.data() + static_cast<size_t>(span.first) * 4 + channel;
                for (int c = 0; c < span.count; ++c, in += 4) total += *in;
                out[channel] = static_cast<uint8_t>((total + n / 2) / n);
            }
        }
    }
}

bool drawable(const ConstRaster& source, const Raster& destination) {
    return source.bits && destination.bits && source.width > 0 && source.height > 0 &&
           destination.width > 0 && destination.height > 0;
}

}  // namespace

void resampleNearest(const ConstRaster& source, const Raster& destination) {
    if (!drawable(source, destination)) return;
    std::vector<uint32_t> sourceX(static_cast<size_t>(destination.width));
    for (int x = 0; x < destination.width; ++x)
        sourceX[x] =
            static_cast<uint32_t>(static_cast<int64_t>(x) * source.width / destination.width);
    for (int y = 0; y < destination.height; ++y) {
        const int64_t sy = static_cast<int64_t>(y) * source.height / destination.height;
        const uint8_t* in = source.bits + static_cast<size_t>(sy) * source.stride;
        uint8_t* out = destination.bits + static_cast<size_t>(y) * destination.stride;
        for (int x = 0; x < destination.width; ++x)
            std::memcpy(out + static_cast<size_t>(x) * 4, in + static_cast<size_t>(sourceX[x]) * 4,
                        4);
    }
}

void resampleBox(const ConstRaster& source, const Raster& destination) {
    if (!drawable(source, destination)) return;
    const std::vector<Span> columns = boxSpans(source.width, destination.width);
    const std::vector<Span> rows = boxSpans(source.height, destination.height);
    const int64_t largestFootprint =
        static_cast<int64_t>(largestCount(columns)) * largestCount(rows);
    if (largestCount(rows) <= 257 && largestFootprint <= 65536)
        boxSmallFootprints(source, destination, columns, rows, static_cast<int>(largestFootprint));
    else
        boxLargeFootprints(source, destination, columns, rows);
}

void resample(ScalingFilter filter, const ConstRaster& source, const Raster& destination) {
    if (!drawable(source, destination)) return;
    if (source.width == destination.width && source.height == destination.height) {
        for (int y = 0; y < destination.height; ++y)
            std::memcpy(destination.bits + static_cast<size_t>(y) * destination.stride,
                        source.bits + static_cast<size_t>(y) * source.stride,
                        static_cast<size_t>(destination.width) * 4);
        return;
    }
    if (filter == ScalingFilter::Box)
        resampleBox(source, destination);
    else
        resampleNearest(source, destination);
}

}  // namespace vantoro
