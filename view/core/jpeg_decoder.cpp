// JPEG through the libjpeg 6b interface (libjpeg-turbo). The library reports fatal errors by
// calling its error exit, which must not return; ours jumps back into the method of the decoder
// that called the library, which set its own jump point, and no C++ object lives across a jump.

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

// clang-format off
#include <cstdio>  // first: jpeglib.h uses size_t and FILE without including their headers
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "platform/core/errors.h"
#include "view/core/colour_profile.h"
#include "view/core/colour_rows.h"
#include "view/core/decoders.h"
#include "view/core/exif_orientation.h"
#include "view/core/grey_rows.h"
#include "view/core/photo_memory.h"

namespace vantoro {
namespace {

// A progressive or multi-scan file makes the library go over the whole image once per scan, so a
// small file that repeats a tiny scan many thousand times keeps it busy for hours. Real files have
// a few dozen scans at most; the library's own fuzzing stops at 500.
constexpr int kMostScans = 500;

struct ErrorManager {
    jpeg_error_mgr library;  // first, so the library's pointer to it is a pointer to the whole
    jmp_buf jump;
    // The scans whose data ran out before their last iMCU row, and the furthest row one of them
    // reached.
    int scansCutShort = 0;
    int lastScanCutShort = 0;
    int furthestIMcuRow = 0;
};

[[noreturn]] void jumpOut(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void limitScans(j_common_ptr common) {
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    if (cinfo->input_scan_number > kMostScans) ERREXIT(cinfo, JERR_EOI_EXPECTED);
}

// Warnings (damaged data the library can pass over, premature end of the data) are not errors.
// Where a scan's data end is noted: at the file's end, or at a marker other than a restart marker
// met inside the scan's data (a file that claims more rows than it holds). The rest of that scan
// then holds nothing but zeros.
void noteDataEnd(j_common_ptr common, int) {
    if (common->is_decompressor == 0) return;
    auto* errors = reinterpret_cast<ErrorManager*>(common->err);
    const auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    const int code = errors->library.msg_code;
    const int marker = cinfo->unread_marker;
    const bool restart = marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
    const bool ended = code == JWRN_JPEG_EOF || (code == JWRN_HIT_MARKER && !restart);
    if (!ended || cinfo->input_scan_number == errors->lastScanCutShort) return;
    ++errors->scansCutShort;
    errors->lastScanCutShort = cinfo->input_scan_number;
    errors->furthestIMcuRow =
        std::max(errors->furthestIMcuRow, static_cast<int>(cinfo->input_iMCU_row));
}

// When every scan read so far was cut short, every block below the furthest iMCU row they reached
// holds only zeros, and so decodes to one colour. Block smoothing reaches two blocks and chroma
// upsampling one row beyond a block, so from a few iMCU rows further down every row the library
// would still produce is that one colour. An arithmetic-coded scan, though, goes on decoding
// what zero bits make of its codes, rows of noise: there the fill is made without the library (see
// DataEnd), from the next iMCU row on. The first row of the fill, or the height when there
// is none.
int firstFillRow(const jpeg_decompress_struct& cinfo, const ErrorManager& errors) {
    const int rowsOfReach = cinfo.arith_code ? 1 : 4;
    const int height = static_cast<int>(cinfo.output_height);
    if (errors.scansCutShort == 0 || errors.scansCutShort < cinfo.input_scan_number) return height;
    const int64_t iMcuHeight = int64_t{cinfo.max_v_samp_factor} * DCTSIZE;
    return static_cast<int>(
        std::min<int64_t>((errors.furthestIMcuRow + rowsOfReach) * iMcuHeight, height));
}

using SampleArrayMaker = JSAMPARRAY (*)(j_common_ptr, int pool, JDIMENSION samplesPerRow,
                                        JDIMENSION rows);

// The samples libjpeg-turbo rounds each row of a sample array up to, so that its vector routines
// may read and write whole vectors past a row's end: twice its alignment of 32 bytes.
constexpr JDIMENSION kRowRounding = 64;

// The library's sample arrays (its working rows), made by its memory manager's own maker, kept
// at client_data, with every sample set to the centre value. Its vector routines read parts of
// those rows that it never writes (4 x 2 luma sampling, for one), also the padding it rounds each
// row up to (1 x 4, 3 x 1, 2 x 4 arithmetic-coded, among others), and no byte that reaches the
// picture may depend on memory nobody wrote. So each row is asked for rounded up as the library
// rounds it, and defined whole. The centre value is what a block whose data never came decodes
// to.
JSAMPARRAY definedSampleArray(j_common_ptr cinfo, int pool, JDIMENSION samplesPerRow,
                              JDIMENSION rows) {
    const auto makeArray = *static_cast<const SampleArrayMaker*>(cinfo->client_data);
    const JDIMENSION rounded =
        samplesPerRow + (kRowRounding - samplesPerRow % kRowRounding) % kRowRounding;
    // Past the largest row the library can make its own maker fails as it would have.
    const JDIMENSION asked = rounded >= samplesPerRow ? rounded : samplesPerRow;
    const JSAMPARRAY array = makeArray(cinfo, pool, asked, rows);
    for (JDIMENSION row = 0; row < rows; ++row)
        std::memset(array[row], CENTERJSAMPLE, asked * sizeof(JSAMPLE));
    return array;
}

// The bytes of colour profile the markers before the first scan carry (the ICC chunks of APP2
// markers, without their own headers): what the profile libjpeg would put together from them is
// at most, and exactly when they are consistent.
size_t profileBytesBeforeFirstScan(const uint8_t* data, size_t size) {
    static constexpr uint8_t kIccName[] = "ICC_PROFILE";  // with its terminating 0
    constexpr size_t kChunkHeader = sizeof kIccName + 2;  // the name, sequence and count
    size_t total = 0;
    size_t at = 2;  // past the start of the image
    while (at + 4 <= size && data[at] == 0xFF) {
        const uint8_t code = data[at + 1];
        if (code == 0xFF) {  // fill before a marker
            ++at;
            continue;
        }
        if (code == 0xDA || code == 0xD9) break;  // the first scan, or the end
        const size_t length = size_t{data[at + 2]} << 8 | data[at + 3];
        if (code == JPEG_APP0 + 2 && length >= 2 + kChunkHeader && at + 4 + kChunkHeader <= size &&
            std::equal(kIccName, kIccName + sizeof kIccName, data + at + 4))
            total += length - 2 - kChunkHeader;
        at += 2 + length;
    }
    return total;
}

// The most rows read at once.
constexpr int kBandRows = 16;

class JpegDecoder final : public FileDecoder {
  public:
    JpegDecoder(const uint8_t* data, size_t size) : data_(data), size_(size) {
        progress_.progress_monitor = limitScans;
        cinfo_.err = jpeg_std_error(&errors_.library);
        errors_.library.error_exit = jumpOut;
        errors_.library.emit_message = noteDataEnd;
    }
    // Safe whether or not the library was started: a struct it never made has no memory manager.
    ~JpegDecoder() override {
        jpeg_destroy_decompress(&cinfo_);
        std::free(profile_);
    }

  private:
    PhotoHeader onReadHeader() override {
        if (!readLibraryHeader()) throw EJPEG(errors_.library.msg_code);
        PhotoHeader header;
        header.width = static_cast<int>(cinfo_.image_width);
        header.height = static_cast<int>(cinfo_.image_height);
        header.orientation = exifOrientation(data_, size_);
        if (profile_ != nullptr && profileLength_ <= kLargestColourProfile)
            header.colourProfile.assign(profile_, profile_ + profileLength_);
        return header;
    }

    PixelsOutcome onDecodePixels(Picture& picture) override {
        if (grey_) {
            sink_ = std::make_unique<GreyRows>(picture.width(), kBandRows);
        } else {
            using Inks = ColourRows::Inks;
            const Inks inks = !cmyk_                    ? Inks::None
                              : cinfo_.saw_Adobe_marker ? Inks::Inverted
                                                        : Inks::Plain;
            sink_ = std::make_unique<ColourRows>(picture.width(), kBandRows, inks);
        }
        if (!readScanlines(picture))
            return {
                PixelsEnd::Damaged, std::make_exception_ptr(EJPEG(errors_.library.msg_code)), {}};
        return {PixelsEnd::Complete, nullptr, {unmade_}};
    }

    // Once the header is accepted, a failure leaves the picture at the photo's size.
    bool mayRejectPixels() const override { return false; }
    bool tellsFinishedRows() const override { return true; }

    // Where the decoding of the pixels is: reading the image data, or past their end, where the
    // rows the library would still make were looked at once.
    enum class State { Reading, PastDataEnd };

    // Reads the header and chooses the output. Returns false when the library fails.
    bool readLibraryHeader() {
        if (setjmp(errors_.jump)) return false;
        jpeg_create_decompress(&cinfo_);
        librarySampleArray_ = cinfo_.mem->alloc_sarray;
        cinfo_.client_data = &librarySampleArray_;
        cinfo_.mem->alloc_sarray = definedSampleArray;
        // The library's own buffers (a progressive photo's coefficients) are held to the photo's
        // limit: one that would not fit fails at the start with the library's error, not after
        // gigabytes and minutes.
        cinfo_.mem->max_memory_to_use = static_cast<long>(photoMemoryLimit());
        cinfo_.progress = &progress_;
        jpeg_mem_src(&cinfo_, data_, static_cast<unsigned long>(size_));
        // Where an ICC profile is kept; markers that carry more profile than the view converts by
        // are not kept at all, rather than copied twice to be left out
        // (view/core/colour_profile.h).
        if (profileBytesBeforeFirstScan(data_, size_) <= kLargestColourProfile)
            jpeg_save_markers(&cinfo_, JPEG_APP0 + 2, 0xFFFF);
        jpeg_read_header(&cinfo_, TRUE);

        cinfo_.do_block_smoothing = TRUE;
        grey_ = cinfo_.jpeg_color_space == JCS_GRAYSCALE;
        cmyk_ = cinfo_.jpeg_color_space == JCS_CMYK || cinfo_.jpeg_color_space == JCS_YCCK;
        if (grey_) {
            // Dithered to the view's levels here (view/core/grey_rows.h), not in the library.
            cinfo_.out_color_space = JCS_GRAYSCALE;
        } else if (cmyk_) {
            cinfo_.out_color_space = JCS_CMYK;
        } else {
            cinfo_.out_color_space = JCS_EXT_BGRX;  // straight into the picture's byte order
        }
        // A colour photo's profile goes with the picture; grey and CMYK photos keep their rules.
        if (!grey_ && !cmyk_) jpeg_read_icc_profile(&cinfo_, &profile_, &profileLength_);
        return true;
    }

    // Decodes every row into the picture, sized to the header, through the photo's row sink.
    // Returns false when the library fails.
    bool readScanlines(Picture& picture) {
        if (setjmp(errors_.jump)) return false;
        jpeg_decompress_struct& cinfo = cinfo_;
        // The library's buffers and the picture share the photo's limit.
        const size_t limit = photoMemoryLimit();
        const size_t raster = picture.bytesPerLine() * static_cast<size_t>(picture.height());
        cinfo.mem->max_memory_to_use = static_cast<long>(limit - std::min(limit, raster));
        jpeg_start_decompress(&cinfo);
        const int height = static_cast<int>(cinfo.output_height);
        while (static_cast<int>(cinfo.output_scanline) < height) {
            const int y = static_cast<int>(cinfo.output_scanline);
            // Once the data have run out, the rows below a few iMCU rows further on are the
            // library's fill: they are not asked for, but made by the sink when the last rows
            // read show the fill. Should they not, the library goes on to the last row.
            if (state_ == State::Reading && y > 0 && y >= firstFillRow(cinfo, errors_)) {
                state_ = State::PastDataEnd;
                if (sink_->fill(picture, dataEnd(y), [this](int rows) { rowsFinished(rows); }))
                    break;
            }
            JSAMPROW rows[kBandRows];
            const int count =
                std::max(1, std::min({cinfo.rec_outbuf_height, kBandRows, height - y}));
            for (int i = 0; i < count; ++i) rows[i] = sink_->rowAt(picture, y, i);
            const int got = static_cast<int>(jpeg_read_scanlines(&cinfo, rows, count));
            if (got <= 0) {
                // Only a suspending data source returns no rows; ours never suspends, but an
                // endless loop is the one outcome that must not happen. The rows left are white,
                // as a damaged photo is.
                sink_->end(picture, y);
                unmade_ = {y, height, 0xFFFFFFFF};
                return true;
            }
            sink_->take(picture, y, got);
            if (!sink_->holding()) rowsFinished(y + got);
        }
        sink_->end(picture, height);
        // No jpeg_finish_decompress: every row is in, and what follows the image data is of no
        // interest.
        return true;
    }

    // How the rows from y on, past the data end, are made.
    DataEnd dataEnd(int y) const {
        DataEnd end;
        end.y = y;
        // An arithmetic-coded scan goes on decoding what zero bits make of its codes, rows of
        // noise: the sink makes the rows as their blocks would be without data.
        end.withoutData = cinfo_.arith_code != 0;
        end.rowsShowingFill = cinfo_.max_v_samp_factor * DCTSIZE;  // an iMCU row
        end.centreSample = CENTERJSAMPLE;
        end.centreColour = centreColour();
        return end;
    }

    // The colour of the centre samples: grey for YCbCr and RGB; CMYK and YCCK as their inks
    // convert (YCCK's centre is the inks of that grey).
    uint32_t centreColour() const {
        uint8_t pixel[4] = {CENTERJSAMPLE, CENTERJSAMPLE, CENTERJSAMPLE, 0xFF};
        if (cmyk_) {
            if (cinfo_.jpeg_color_space == JCS_YCCK)
                pixel[0] = pixel[1] = pixel[2] = MAXJSAMPLE - CENTERJSAMPLE;
            pixel[3] = CENTERJSAMPLE;
            convertInks(pixel, 1, cinfo_.saw_Adobe_marker);
        }
        uint32_t colour;
        std::memcpy(&colour, pixel, 4);
        return colour;
    }

    const uint8_t* data_;
    size_t size_;
    // All the library's state lives here, none on a stack its error exit jumps across.
    jpeg_decompress_struct cinfo_{};
    ErrorManager errors_{};
    jpeg_progress_mgr progress_{};
    SampleArrayMaker librarySampleArray_ = nullptr;
    bool grey_ = false;
    bool cmyk_ = false;
    JOCTET* profile_ = nullptr;  // from the library's malloc
    unsigned int profileLength_ = 0;
    std::unique_ptr<RowSink> sink_;  // chosen once the header is read
    UnmadeRows unmade_;
    State state_ = State::Reading;
};

}  // namespace

std::unique_ptr<FileDecoder> makeJpegDecoder(const uint8_t* data, size_t size) {
    return std::make_unique<JpegDecoder>(data, size);
}

}  // namespace vantoro
