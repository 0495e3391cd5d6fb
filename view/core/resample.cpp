#include "view/core/resample.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
using Span = BandScaler::Span;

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

// Adds up to four source rows into the intermediate row in one sweep (or starts it with them),
// so that the row is read and written once for every four source rows rather than for each.
template <class Acc, int Rows, bool Start>
void addRows(const uint8_t* const* rows, size_t n, Acc* __restrict sums) {
    const uint8_t* __restrict a = rows[0];
    const uint8_t* __restrict b = rows[Rows > 1 ? 1 : 0];
    const uint8_t* __restrict c = rows[Rows > 2 ? 2 : 0];
    const uint8_t* __restrict d = rows[Rows > 3 ? 3 : 0];
    for (size_t k = 0; k < n; ++k) {
        Acc v = a[k];
        if constexpr (Rows > 1) v += b[k];
        if constexpr (Rows > 2) v += c[k];
        if constexpr (Rows > 3) v += d[k];
        if constexpr (Start)
            sums[k] = v;
        else
            sums[k] += v;
    }
}

// Adds `count` rows, the i-th at rowAt(i), into the intermediate row (or starts it with them when
// `start`).
template <class Acc, class RowAt>
void addEachRow(const RowAt& rowAt, int count, bool start, size_t n, Acc* __restrict sums) {
    for (int done = 0; done < count;) {
        const int take = std::min(count - done, 4);
        const uint8_t* rows[4];
        for (int i = 0; i < take; ++i) rows[i] = rowAt(done + i);
        switch (take * 2 + (start ? 1 : 0)) {
            case 2:
                addRows<Acc, 1, false>(rows, n, sums);
                break;
            case 3:
                addRows<Acc, 1, true>(rows, n, sums);
                break;
            case 4:
                addRows<Acc, 2, false>(rows, n, sums);
                break;
            case 5:
                addRows<Acc, 2, true>(rows, n, sums);
                break;
            case 6:
                addRows<Acc, 3, false>(rows, n, sums);
                break;
            case 7:
                addRows<Acc, 3, true>(rows, n, sums);
                break;
            case 8:
                addRows<Acc, 4, false>(rows, n, sums);
                break;
            default:
                addRows<Acc, 4, true>(rows, n, sums);
                break;
        }
        start = false;
        done += take;
    }
}

// Adds `count` rows, `stride` bytes apart from `row` on (the same row when 0).
template <class Acc>
void addBlock(const uint8_t* row, size_t stride, int count, bool start, size_t n,
              Acc* __restrict sums) {
    addEachRow([row, stride](int i) { return row + static_cast<size_t>(i) * stride; }, count, start,
               n, sums);
}

// Adds one row `times` over: a multiplication, not that many additions.
template <class Acc>
void addRowTimes(const uint8_t* __restrict row, int times, bool start, size_t n,
                 Acc* __restrict sums) {
    const Acc factor = static_cast<Acc>(times);
    for (size_t k = 0; k < n; ++k) {
        const Acc v = static_cast<Acc>(row[k] * factor);
        if (start)
            sums[k] = v;
        else
            sums[k] += v;
    }
}

// Adds rows [from, to) of those held apart in `rows`: the explicit ones each, then the one or two
// that repeat, each read once and added as many times as it comes.
template <class Acc>
void addApart(const RowsApart& rows, int from, int to, bool& start, size_t n,
              Acc* __restrict sums) {
    const int repeatFrom = std::clamp(rows.first + rows.explicitRows(), from, to);
    if (repeatFrom > from) {
        addEachRow([&rows, from](int i) { return rows.row(from + i); }, repeatFrom - from, start, n,
                   sums);
        start = false;
    }
    const int count = to - repeatFrom;
    for (int phase = 0; phase < std::min(rows.period, count); ++phase) {
        addRowTimes(rows.row(repeatFrom + phase), (count - phase + rows.period - 1) / rows.period,
                    start, n, sums);
        start = false;
    }
}

// Adds stored rows [from, to): those in the raster a block at a time, the blank runs among them
// each read once and added as many times as they have rows, so that the raster's pages under a
// blank run are never read.
template <class Acc>
void addStored(const ConstRaster& source, int from, int to, bool& start, size_t n,
               Acc* __restrict sums) {
    int y = from;
    if (source.blank != nullptr) {
        const BlankRows& blank = *source.blank;
        for (size_t at = blank.runFrom(y); at < blank.runs.size() && blank.runs[at].first < to;
             ++at) {
            const BlankRows::Run& run = blank.runs[at];
            const int runFrom = std::max(run.first, y);
            const int runTo = std::min(run.end, to);
            if (runFrom > y) {
                addBlock(source.bits + static_cast<size_t>(y) * source.stride, source.stride,
                         runFrom - y, start, n, sums);
                start = false;
            }
            addRowTimes(blank.block.data() + run.start, runTo - runFrom, start, n, sums);
            start = false;
            y = runTo;
        }
    }
    if (to > y) {
        addBlock(source.bits + static_cast<size_t>(y) * source.stride, source.stride, to - y, start,
                 n, sums);
        start = false;
    }
}

// Sums the span's source rows column by column (each byte a channel of its own) into one
// intermediate row: those held apart above, the stored ones, those held apart below. Acc must
// hold 255 times the span's row count.
template <class Acc>
void sumRows(const ConstRaster& source, Span rows, Acc* __restrict sums) {
    const size_t n = static_cast<size_t>(source.width) * 4;
    const int end = rows.first + rows.count;
    const int top = std::clamp(source.topRows(), rows.first, end);
    const int stored = std::clamp(source.storedRows(), top, end);
    bool start = true;
    if (top > rows.first) addApart(*source.above, rows.first, top, start, n, sums);
    if (stored > top) addStored(source, top, stored, start, n, sums);
    if (end > stored) addApart(*source.below, stored, end, start, n, sums);
}

// The colour of a destination row whose footprint lies wholly within one blank run, else nullptr:
// the average of one colour is that colour, and such a row is painted, not summed.
const uint8_t* blankFootprint(const ConstRaster& source, Span rows) {
    if (source.blank == nullptr) return nullptr;
    const BlankRows& blank = *source.blank;
    const size_t at = blank.runFrom(rows.first);
    if (at == blank.runs.size()) return nullptr;
    const BlankRows::Run& run = blank.runs[at];
    if (run.first > rows.first || run.end < rows.first + rows.count) return nullptr;
    return blank.block.data() + run.start;
}

// Paints destination row y with the pixel at `colour`; true when it did (see blankFootprint).
bool paintedBlank(const ConstRaster& source, Span rows, const Raster& destination, int y) {
    const uint8_t* colour = blankFootprint(source, rows);
    if (colour == nullptr) return false;
    uint8_t* out = destination.bits + static_cast<size_t>(y) * destination.stride;
    for (int x = 0; x < destination.width; ++x)
        std::memcpy(out + 4 * static_cast<size_t>(x), colour, 4);
    return true;
}

// Each average is a multiplication by a reciprocal, exact for every total that can occur: with
// m = ceil(2^s / n), e = m * n - 2^s < n, and x * e < 2^s, (x * m) >> s == floor(x / n).
uint64_t reciprocal(uint32_t n, int shift) {
    return ((uint64_t{1} << shift) + n - 1) / n;
}

// The usual case, every footprint at most 257 pixels (about 4 x 4 for a photo on a screen): each
// channel's total fits in 16 bits, so the four channels of a pixel are summed at once, packed in
// one 64-bit word. x < 2^17 and n < 2^9, so a shift of 26 keeps the reciprocals in 32 bits.
constexpr int kPackedShift = 26;

// The four 16-bit totals of `totals`, each over n pixels (m its reciprocal), rounded half up, as
// the four bytes of one pixel.
inline uint32_t averagePacked(uint64_t totals, uint32_t half, uint32_t m) {
#ifdef __SSE2__
    const __m128i x = _mm_add_epi32(
        _mm_unpacklo_epi16(_mm_cvtsi64_si128(static_cast<long long>(totals)), _mm_setzero_si128()),
        _mm_set1_epi32(static_cast<int>(half)));
    const __m128i mv = _mm_set1_epi32(static_cast<int>(m));
    const __m128i even = _mm_srli_epi64(_mm_mul_epu32(x, mv), kPackedShift);
    const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(x, 32), mv), kPackedShift);
    __m128i q = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
    q = _mm_packs_epi32(q, q);
    q = _mm_packus_epi16(q, q);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(q));
#else
    uint32_t pixel = 0;
    for (int c = 0; c < 4; ++c) {
        const uint64_t x = ((totals >> (16 * c)) & 0xFFFF) + half;
        pixel |= static_cast<uint32_t>((x * m) >> kPackedShift) << (8 * c);
    }
    return pixel;
#endif
}

// FixedWidth > 0 sums exactly that many columns for every pixel, those past the span's own masked
// to zero: at about 4 columns a pixel, a loop of varying length costs more in mispredicted
// branches than the few additions it saves.
template <int FixedWidth>
void boxPacked(const ConstRaster& source, const Raster& destination,
               const std::vector<Span>& columns, const Span* rows, int footprint) {
    static_assert(std::endian::native == std::endian::little,
                  "the packed totals hold channel 0 in their low bits");
    std::vector<uint32_t> reciprocals(static_cast<size_t>(footprint) + 1, 0);
    for (int n = 1; n <= footprint; ++n)
        reciprocals[n] = static_cast<uint32_t>(reciprocal(n, kPackedShift));

    // The fixed-width sums may read up to FixedWidth pixels past the row's end.
    std::vector<uint16_t> sums((static_cast<size_t>(source.width) + FixedWidth) * 4, 0);
    for (int y = 0; y < destination.height; ++y) {
        const Span rowSpan = rows[y];
        if (paintedBlank(source, rowSpan, destination, y)) continue;
        sumRows(source, rowSpan, sums.data());
        uint8_t* out = destination.bits + static_cast<size_t>(y) * destination.stride;
        for (int x = 0; x < destination.width; ++x, out += 4) {
            const Span span = columns[x];
            const uint16_t* in = sums.data() + static_cast<size_t>(span.first) * 4;
            uint64_t totals = 0;
            const int count = FixedWidth > 0 ? FixedWidth : span.count;
            for (int c = 0; c < count; ++c, in += 4) {
                uint64_t word;
                std::memcpy(&word, in, 8);
                if constexpr (FixedWidth > 0) word &= uint64_t{0} - (c < span.count);
                totals += word;
            }
            const uint32_t n = static_cast<uint32_t>(rowSpan.count * span.count);
            const uint32_t pixel = averagePacked(totals, n / 2, reciprocals[n]);
            std::memcpy(out, &pixel, 4);
        }
    }
}

// Footprints up to 65,536 pixels and 257 rows: the intermediate row still fits in 16 bits a
// channel, the totals take 32 bits (x < 2^24, n <= 2^16: a shift of 40).
constexpr int kWideShift = 40;

void boxWide(const ConstRaster& source, const Raster& destination, const std::vector<Span>& columns,
             const Span* rows, int footprint) {
    std::vector<uint64_t> reciprocals(static_cast<size_t>(footprint) + 1, 0);
    for (int n = 1; n <= footprint; ++n) reciprocals[n] = reciprocal(n, kWideShift);

    std::vector<uint16_t> sums(static_cast<size_t>(source.width) * 4);
    for (int y = 0; y < destination.height; ++y) {
        const Span rowSpan = rows[y];
        if (paintedBlank(source, rowSpan, destination, y)) continue;
        sumRows(source, rowSpan, sums.data());
        uint8_t* out = destination.bits + static_cast<size_t>(y) * destination.stride;
        for (int x = 0; x < destination.width; ++x, out += 4) {
            const Span span = columns[x];
            const uint32_t n = static_cast<uint32_t>(rowSpan.count * span.count);
            const uint64_t m = reciprocals[n];
            for (int channel = 0; channel < 4; ++channel) {
                uint32_t total = n / 2;
                const uint16_t* in = sums.data() + static_cast<size_t>(span.first) * 4 + channel;
                for (int c = 0; c < span.count; ++c, in += 4) total += *in;
                out[channel] = static_cast<uint8_t>((total * m) >> kWideShift);
            }
        }
    }
}

// Very large footprints (a long thin photo shrunk into a small view): 64-bit sums and a division.
void boxLargeFootprints(const ConstRaster& source, const Raster& destination,
                        const std::vector<Span>& columns, const Span* rows) {
    std::vector<uint64_t> sums(static_cast<size_t>(source.width) * 4);
    for (int y = 0; y < destination.height; ++y) {
        const Span rowSpan = rows[y];
        if (paintedBlank(source, rowSpan, destination, y)) continue;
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
    const bool held = source.storedRows() > source.topRows()
                          ? source.bits != nullptr
                          : source.above != nullptr || source.below != nullptr;
    return held && destination.bits && source.width > 0 && source.height > 0 &&
           destination.width > 0 && destination.height > 0;
}

// Runs work(from, to) over [0, rows), in as many parts as there are cores when the source is large
// enough for threads to pay, the last part on the calling thread.
template <class Work>
void inParts(int rows, int64_t sourcePixels, const Work& work) {
    constexpr int64_t kPixelsPerThread = int64_t{4} << 20;
    const int64_t cores = std::max(1u, std::thread::hardware_concurrency());
    const int parts = static_cast<int>(std::clamp<int64_t>(
        std::min<int64_t>(cores, sourcePixels / kPixelsPerThread), 1, std::max(rows, 1)));
    std::vector<std::thread> threads;
    for (int i = 0; i + 1 < parts; ++i)
        threads.emplace_back(work, rows * i / parts, rows * (i + 1) / parts);
    work(rows * (parts - 1) / parts, rows);
    for (std::thread& thread : threads) thread.join();
}

}  // namespace

BandScaler::BandScaler(ScalingFilter filter, int sourceWidth, int sourceHeight,
                       int destinationWidth, int destinationHeight)
    : sourceHeight_(std::max(sourceHeight, 0)), destinationHeight_(std::max(destinationHeight, 0)) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0) {
        kind_ = Kind::Copy;  // nothing to draw: scale() writes nothing
        destinationHeight_ = 0;
    } else if (sourceWidth == destinationWidth && sourceHeight == destinationHeight) {
        kind_ = Kind::Copy;
    } else if (filter == ScalingFilter::Nearest) {
        kind_ = Kind::Nearest;
        sourceX_.resize(static_cast<size_t>(destinationWidth));
        for (int x = 0; x < destinationWidth; ++x)
            sourceX_[x] = static_cast<uint32_t>(int64_t{x} * sourceWidth / destinationWidth);
    } else {
        kind_ = Kind::Box;
        columns_ = boxSpans(sourceWidth, destinationWidth);
        rows_ = boxSpans(sourceHeight, destinationHeight);
        largestFootprint_ = static_cast<int64_t>(largestCount(columns_)) * largestCount(rows_);
    }
}

int BandScaler::sourceRowsFor(int rows) const {
    rows = std::clamp(rows, 0, destinationHeight_);
    if (rows == 0) return 0;
    switch (kind_) {
        case Kind::Copy:
            return rows;
        case Kind::Nearest:
            return static_cast<int>(int64_t{rows - 1} * sourceHeight_ / destinationHeight_) + 1;
        case Kind::Box:
        default: {
            // A later row's footprint never ends above an earlier one's.
            const Span last = rows_[rows - 1];
            return last.first + last.count;
        }
    }
}

void BandScaler::scale(const ConstRaster& source, const Raster& destination, int from,
                       int to) const {
    to = std::min(to, destinationHeight_);
    if (from >= to || !drawable(source, destination)) return;
    if (kind_ == Kind::Box) {
        scaleBox(source, destination, from, to);
        return;
    }
    for (int y = from; y < to; ++y) {
        uint8_t* out = destination.bits + static_cast<size_t>(y) * destination.stride;
        if (kind_ == Kind::Copy) {
            std::memcpy(out, source.row(y), static_cast<size_t>(destination.width) * 4);
            continue;
        }
        const uint8_t* in =
            source.row(static_cast<int>(int64_t{y} * sourceHeight_ / destinationHeight_));
        for (int x = 0; x < destination.width; ++x)
            std::memcpy(out + static_cast<size_t>(x) * 4, in + static_cast<size_t>(sourceX_[x]) * 4,
                        4);
    }
}

void BandScaler::scaleBox(const ConstRaster& source, const Raster& whole, int from, int to) const {
    // Rows whose footprint lies wholly in rows apart of one colour are that colour: the average of
    // one colour is that colour.
    const auto paint = [&](int y, const uint8_t* pixel) {
        uint8_t* out = whole.bits + static_cast<size_t>(y) * whole.stride;
        for (int x = 0; x < whole.width; ++x) std::memcpy(out + 4 * x, pixel, 4);
    };
    int summed = to;
    if (source.below != nullptr && source.below->oneColour()) {
        const RowsApart& below = *source.below;
        while (summed > from && rows_[summed - 1].first >= below.first)
            paint(--summed, below.row(below.first));
    }
    if (source.above != nullptr && source.above->oneColour()) {
        const RowsApart& above = *source.above;
        while (from < summed && rows_[from].first + rows_[from].count <= above.end)
            paint(from++, above.row(0));
    }
    if (summed == from) return;
    const Raster destination{whole.bits + static_cast<size_t>(from) * whole.stride, whole.width,
                             summed - from, whole.stride};
    const Span* rows = rows_.data() + from;
    const int footprint = static_cast<int>(std::min<int64_t>(largestFootprint_, 65536));
    if (largestFootprint_ <= 257) {
        switch (largestCount(columns_)) {
            case 1:
                boxPacked<1>(source, destination, columns_, rows, footprint);
                break;
            case 2:
                boxPacked<2>(source, destination, columns_, rows, footprint);
                break;
            case 3:
                boxPacked<3>(source, destination, columns_, rows, footprint);
                break;
            case 4:
                boxPacked<4>(source, destination, columns_, rows, footprint);
                break;
            case 5:
                boxPacked<5>(source, destination, columns_, rows, footprint);
                break;
            case 6:
                boxPacked<6>(source, destination, columns_, rows, footprint);
                break;
            default:
                boxPacked<0>(source, destination, columns_, rows, footprint);
        }
    } else if (largestCount(rows_) <= 257 && largestFootprint_ <= 65536) {
        boxWide(source, destination, columns_, rows, footprint);
    } else {
        boxLargeFootprints(source, destination, columns_, rows);
    }
}

namespace {

// The whole destination, its rows shared out among the cores for a large photo: each part reads
// its own source rows and writes its own destination rows.
void scaleWhole(ScalingFilter filter, const ConstRaster& source, const Raster& destination) {
    if (!drawable(source, destination)) return;
    const BandScaler scaler(filter, source.width, source.height, destination.width,
                            destination.height);
    inParts(destination.height, int64_t{source.width} * (source.storedRows() - source.topRows()),
            [&](int from, int to) { scaler.scale(source, destination, from, to); });
}

}  // namespace

void resample(ScalingFilter filter, const ConstRaster& source, const Raster& destination) {
    scaleWhole(filter, source, destination);
}

}  // namespace vantoro
