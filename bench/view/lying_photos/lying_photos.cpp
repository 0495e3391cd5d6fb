// lying_photos OUT_DIR
//
// Writes photo files whose headers claim far more than the files hold: JPEGs whose frame header was
// patched to a huge size, JPEGs cut after their header, after the first bytes of scan data or half
// way, a PNG whose text chunk claims 2 GB, GIFs whose screen or image is far larger than their
// data or whose small image lies at the bottom of a huge screen, run-length bitmaps that skip most
// of what they claim, TIFFs of almost 2 GB whose directory claims more than any photo may take;
// with baseline and progressive JPEGs, 4:4:4, 4:2:2 and 4:2:0 chroma, grey JPEGs, restart
// intervals and arithmetic coding. Also whole pictures of one grey that the view dithers slowly
// into a repeat, and photos whose colour profile is large (a big lookup table, a big private tag)
// beside the same photo without one.
// Also a genuine 6000 x 4000 photo-like JPEG, the cost of which the others are set against. Each
// file is named for what it is; everything is made here with libjpeg, libpng, giflib and Little
// CMS, or byte by byte.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// jpeglib.h needs FILE declared first.
#include <gif_lib.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>

namespace {

using Bytes = std::vector<unsigned char>;

std::filesystem::path outDir;

void save(const std::string& name, const Bytes& bytes) {
    std::ofstream out(outDir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "lying_photos: can't write %s\n", name.c_str());
        std::exit(1);
    }
}

// A small, fast, repeatable source of noise, so that each run writes the same files.
struct Random {
    std::uint32_t state = 0x9E3779B9u;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

enum class Content { Uniform, Noise, Photo };

// Rows of RGB pixels. Photo is smooth random shading (a coarse grid of colours blended bilinearly)
// with fine noise on top, so that the entropy-coded data come out about as large as a camera's.
class Rows {
  public:
    Rows(Content content, int width, int height, int uniform = 128)
        : content_(content),
          width_(width),
          uniform_(static_cast<unsigned char>(uniform)),
          row_(width * 3) {
        if (content_ != Content::Photo) return;
        gridWidth_ = width / kCell + 2;
        grid_.resize(static_cast<size_t>(gridWidth_) * (height / kCell + 2) * 3);
        for (auto& value : grid_) value = static_cast<unsigned char>(random_.next() >> 24);
    }

    const unsigned char* row(int y) {
        for (int x = 0; x < width_; ++x)
            for (int c = 0; c < 3; ++c) row_[x * 3 + c] = pixel(x, y, c);
        return row_.data();
    }

  private:
    static constexpr int kCell = 97;

    unsigned char pixel(int x, int y, int c) {
        switch (content_) {
            case Content::Uniform:
                return uniform_;
            case Content::Noise:
                return static_cast<unsigned char>(random_.next() >> 24);
            case Content::Photo:
                break;
        }
        const int gx = x / kCell, gy = y / kCell;
        const float fx = float(x % kCell) / kCell, fy = float(y % kCell) / kCell;
        auto at = [&](int i, int j) {
            return float(grid_[((gy + j) * gridWidth_ + gx + i) * 3 + c]);
        };
        const float shade = (at(0, 0) * (1 - fx) + at(1, 0) * fx) * (1 - fy) +
                            (at(0, 1) * (1 - fx) + at(1, 1) * fx) * fy;
        const int noise = int(random_.next() >> 27) - int(random_.next() >> 27);  // -31 .. 31
        return static_cast<unsigned char>(std::clamp(int(shade) + noise / 2, 0, 255));
    }

    Content content_;
    int width_;
    unsigned char uniform_;
    Bytes row_;
    Random random_;
    int gridWidth_ = 0;
    Bytes grid_;
};

// ---- JPEG

enum class Sampling { S444, S422, S420 };

const char* name(Sampling sampling) {
    switch (sampling) {
        case Sampling::S444:
            return "444";
        case Sampling::S422:
            return "422";
        case Sampling::S420:
            return "420";
    }
    return "";
}

struct JpegPlan {
    int width, height;
    Content content = Content::Uniform;
    Sampling sampling = Sampling::S420;
    bool progressive = false;
    bool grey = false;      // one component: the view dithers it to its grey levels
    bool optimize = false;  // smallest Huffman tables; the header is then written only at the end
    int restartRows = 0;    // a restart marker after every that many rows of MCUs
    int quality = 90;
    int rows = -1;            // rows to encode before stopping; all when negative
    bool arithmetic = false;  // arithmetic coding instead of Huffman coding
    int uniform = 128;        // the samples of Content::Uniform
    Bytes profile = {};       // an ICC profile to embed, when not empty
};

// A destination that appends to a vector through a small buffer, so that what libjpeg has produced
// so far can be taken even when the compression is stopped half way.
struct VectorDestination {
    jpeg_destination_mgr pub;
    Bytes* out;
    unsigned char buffer[256];

    void takeBuffered() {
        out->insert(out->end(), buffer, pub.next_output_byte);
        pub.next_output_byte = buffer;
        pub.free_in_buffer = sizeof buffer;
    }
    static VectorDestination* of(j_compress_ptr cinfo) {
        return reinterpret_cast<VectorDestination*>(cinfo->dest);
    }
};

Bytes encodeJpeg(const JpegPlan& plan) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);

    Bytes out;
    VectorDestination dest;
    dest.out = &out;
    dest.pub.init_destination = [](j_compress_ptr c) { VectorDestination::of(c)->takeBuffered(); };
    dest.pub.empty_output_buffer = [](j_compress_ptr c) -> boolean {
        auto* d = VectorDestination::of(c);
        d->pub.next_output_byte = d->buffer + sizeof d->buffer;
        d->takeBuffered();
        return TRUE;
    };
    dest.pub.term_destination = [](j_compress_ptr c) { VectorDestination::of(c)->takeBuffered(); };
    dest.pub.next_output_byte = dest.buffer;
    cinfo.dest = &dest.pub;

    cinfo.image_width = static_cast<JDIMENSION>(plan.width);
    cinfo.image_height = static_cast<JDIMENSION>(plan.height);
    cinfo.input_components = plan.grey ? 1 : 3;
    cinfo.in_color_space = plan.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, plan.quality, TRUE);
    if (!plan.grey) {
        cinfo.comp_info[0].h_samp_factor = plan.sampling == Sampling::S444 ? 1 : 2;
        cinfo.comp_info[0].v_samp_factor = plan.sampling == Sampling::S420 ? 2 : 1;
    }
    cinfo.optimize_coding = plan.optimize ? TRUE : FALSE;
    cinfo.arith_code = plan.arithmetic ? TRUE : FALSE;
    cinfo.restart_in_rows = plan.restartRows;
    if (plan.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    if (!plan.profile.empty())
        jpeg_write_icc_profile(&cinfo, plan.profile.data(),
                               static_cast<unsigned int>(plan.profile.size()));

    Rows rows(plan.content, plan.width, plan.height, plan.uniform);
    const int count = plan.rows < 0 ? plan.height : std::min(plan.rows, plan.height);
    Bytes grey(plan.grey ? static_cast<size_t>(plan.width) : 0);
    for (int y = 0; y < count; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(rows.row(y));
        if (plan.grey) {  // the first channel of each pixel
            for (int x = 0; x < plan.width; ++x) grey[x] = row[3 * x];
            row = grey.data();
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    if (count == plan.height) {
        jpeg_finish_compress(&cinfo);
    } else {
        dest.takeBuffered();
        jpeg_abort_compress(&cinfo);
    }
    jpeg_destroy_compress(&cinfo);
    return out;
}

// Offset of the first marker segment `code` or `other` (scanning the segments from SOI); without
// one, 0 when it may be missing, else the generator stops.
size_t findMarker(const Bytes& jpeg, unsigned char code, unsigned char other = 0,
                  bool required = true) {
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        if (jpeg[at + 1] == code || jpeg[at + 1] == other) return at;
        at += 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    if (!required) return 0;
    std::fprintf(stderr, "lying_photos: no marker 0x%02X in what libjpeg wrote\n", code);
    std::exit(1);
}

// The same file claiming another size: the frame header's height and width fields rewritten.
Bytes patchSize(Bytes jpeg, int width, int height) {
    // Baseline or progressive, Huffman or arithmetic coding.
    size_t sof = 0;
    for (const unsigned char code : {0xC0, 0xC2, 0xC9, 0xCA}) {
        if (sof == 0) sof = findMarker(jpeg, code, code, false);
    }
    if (sof == 0) {
        std::fprintf(stderr, "lying_photos: no start of frame in what libjpeg wrote\n");
        std::exit(1);
    }
    jpeg[sof + 5] = static_cast<unsigned char>(height >> 8);
    jpeg[sof + 6] = static_cast<unsigned char>(height);
    jpeg[sof + 7] = static_cast<unsigned char>(width >> 8);
    jpeg[sof + 8] = static_cast<unsigned char>(width);
    return jpeg;
}

// Where the first scan's entropy-coded data begin.
size_t scanDataStart(const Bytes& jpeg) {
    const size_t sos = findMarker(jpeg, 0xDA);
    return sos + 2 + (size_t(jpeg[sos + 2]) << 8 | jpeg[sos + 3]);
}

Bytes cut(Bytes bytes, size_t size) {
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

std::string jpegName(const JpegPlan& plan, int width, int height, const std::string& what) {
    return std::string(plan.progressive ? "progressive-" : "baseline-") +
           (plan.arithmetic ? "arith-" : "") + std::to_string(width) + "x" +
           std::to_string(height) + "-" + (plan.grey ? "grey" : name(plan.sampling)) +
           (plan.uniform != 128 ? "-value" + std::to_string(plan.uniform) : "") +
           (plan.restartRows ? "-restart" + std::to_string(plan.restartRows) : "") + "-" + what +
           ".jpg";
}

// A small picture encoded honestly, then its frame header patched to claim width x height.
void patched(JpegPlan small, int width, int height) {
    small.optimize = true;
    const Bytes jpeg = encodeJpeg(small);
    const std::string from = small.content == Content::Uniform ? "patched" : "patched-noise";
    save(jpegName(small, width, height, from), patchSize(jpeg, width, height));
}

// The file cut at the given points: after its header, after the first bytes of scan data, half way.
enum Cut { AfterHeader = 1, AfterFirstData = 2, HalfWay = 4 };

void cuts(JpegPlan plan, int which) {
    // Stopping early is enough for the first two cuts of a baseline file (its header comes first).
    if (!(which & HalfWay) && !plan.progressive) plan.rows = 32;
    const Bytes jpeg = encodeJpeg(plan);
    const size_t data = scanDataStart(jpeg);
    if (which & AfterHeader)
        save(jpegName(plan, plan.width, plan.height, "cut-after-header"), cut(jpeg, data));
    if (which & AfterFirstData)
        save(jpegName(plan, plan.width, plan.height, "cut-after-first-data"), cut(jpeg, data + 40));
    if (which & HalfWay)
        save(jpegName(plan, plan.width, plan.height, "cut-half-way"), cut(jpeg, jpeg.size() / 2));
}

// The picture `plan` makes, a slice of a taller one, claiming to be `height` rows high and cut
// where its data end: they run out at the file's end, long before its last row.
void sliceOf(const JpegPlan& plan, int height) {
    Bytes jpeg = patchSize(encodeJpeg(plan), plan.width, height);
    jpeg.resize(jpeg.size() - 2);  // no end-of-image marker
    save(jpegName(plan, plan.width, height, "slice-cut"), jpeg);
}

// ---- PNG

// Lets libpng write into out.
void writeInto(png_structp png, Bytes& out) {
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t length) {
            auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        [](png_structp) {});
}

Bytes pngStart(int width, int height, int rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    writeInto(png, out);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (rows > 0) {
        Rows source(Content::Noise, width, rows);
        for (int y = 0; y < rows; ++y) png_write_row(png, source.row(y));
        png_write_flush(png);  // what was written so far goes out as IDAT; the rest never comes
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

// A whole photo-like PNG, with the profile embedded when there is one.
Bytes pngPhoto(int width, int height, const Bytes& profile) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    writeInto(png, out);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    if (!profile.empty())
        png_set_iCCP(png, info, "photo", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                     png_uint_32(profile.size()));
    png_write_info(png, info);
    Rows source(Content::Photo, width, height);
    for (int y = 0; y < height; ++y) png_write_row(png, source.row(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void pngs() {
    // A 1 x 1 picture's header, then a text chunk whose length field says 2 GB, with 42 bytes of
    // it.
    Bytes text = pngStart(1, 1, 0);
    const unsigned char chunk[] = {0x7F, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't'};
    text.insert(text.end(), std::begin(chunk), std::end(chunk));
    const char words[] = "Comment\0A text longer than the file itself";
    text.insert(text.end(), words, words + 42);
    save("png-1x1-text-chunk-claims-2GB.png", text);

    save("png-20000x20000-cut-after-16-rows.png", pngStart(20000, 20000, 16));
}

// ---- GIF

void gif(const std::string& name, int screenWidth, int screenHeight, int imageWidth,
         int imageHeight, int rows, int imageTop = 0) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName((outDir / name).c_str(), false, &error);
    if (!gif) {
        std::fprintf(stderr, "lying_photos: can't write %s: %s\n", name.c_str(),
                     GifErrorString(error));
        std::exit(1);
    }
    const GifColorType colours[] = {{255, 255, 255}, {200, 30, 30}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 1, 0, map);
    EGifPutImageDesc(gif, 0, imageTop, imageWidth, imageHeight, false, nullptr);
    std::vector<GifPixelType> line(size_t(imageWidth), 1);
    for (int y = 0; y < rows; ++y) EGifPutLine(gif, line.data(), imageWidth);
    EGifCloseFile(gif, &error);  // with rows left, the image data simply stop
    GifFreeMapObject(map);
}

void gifs() {
    gif("gif-screen-40000x20000-image-1x1.gif", 40000, 20000, 1, 1, 1);
    gif("gif-screen-65535x65535-image-1x1.gif", 65535, 65535, 1, 1, 1);
    gif("gif-image-40000x20000-cut-after-4-rows.gif", 40000, 20000, 40000, 20000, 4);
    // A small image at the bottom of a huge screen: everything above it is the screen's black.
    gif("gif-screen-40000x13000-image-64x10-at-bottom.gif", 40000, 13000, 64, 10, 10, 12990);
    gif("gif-screen-16000x8000-image-64x10-at-bottom.gif", 16000, 8000, 64, 10, 10, 7990);
}

// ---- BMP

void putU16(Bytes& out, unsigned value) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}
void putU32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// An 8-bit run-length bitmap of width x height that draws one pixel, then skips 255 rows by a
// delta, over and over: a file of a kilobyte or two whose every row but a few stays unwritten.
void runLengthSkipping(int width, int height) {
    Bytes data;
    for (int y = 0; y < height; y += 255) {
        data.insert(data.end(), {1, 1});          // one pixel of colour 1
        data.insert(data.end(), {0, 2, 0, 255});  // a delta: 0 columns, 255 rows on
    }
    data.insert(data.end(), {0, 1});  // the end of the bitmap
    Bytes file{'B', 'M'};
    const std::uint32_t paletteBytes = 256 * 4;
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    putU32(file, offset + static_cast<std::uint32_t>(data.size()));
    putU32(file, 0);
    putU32(file, offset);
    putU32(file, 40);
    putU32(file, static_cast<std::uint32_t>(width));
    putU32(file, static_cast<std::uint32_t>(height));
    putU16(file, 1);
    putU16(file, 8);
    putU32(file, 1);  // RLE8
    putU32(file, static_cast<std::uint32_t>(data.size()));
    putU32(file, 2835);
    putU32(file, 2835);
    putU32(file, 0);
    putU32(file, 0);
    for (int i = 0; i < 256; ++i) putU32(file, i == 1 ? 0x00C81E1E : 0x00FFFFFF);
    file.insert(file.end(), data.begin(), data.end());
    save("bmp-rle8-" + std::to_string(width) + "x" + std::to_string(height) + "-skips.bmp", file);
}

void bmps() {
    runLengthSkipping(20000, 26000);
    runLengthSkipping(16000, 8000);
}

// ---- TIFF

// A little-endian TIFF claiming width x height RGB in one uncompressed strip, the file `size` bytes
// long (holes, which take no disk), its directory right after the header or at the very end.
void hugeTiff(int width, int height, std::uint64_t size, bool directoryAtEnd) {
    const std::uint32_t entries = 8;
    const std::uint32_t directoryBytes = 2 + entries * 12 + 4;
    const std::uint32_t directory =
        directoryAtEnd ? static_cast<std::uint32_t>(size - directoryBytes - 6) : 8;
    const std::uint32_t stripAt = directoryAtEnd ? 8 : 8 + directoryBytes + 6;
    Bytes head{'I', 'I', 42, 0};
    putU32(head, directory);
    Bytes ifd;
    putU16(ifd, entries);
    auto entry = [&](unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
        putU16(ifd, tag);
        putU16(ifd, type);
        putU32(ifd, count);
        putU32(ifd, value);
    };
    const std::uint32_t bitsAt = directory + directoryBytes;  // three shorts of 8
    entry(256, 4, 1, static_cast<std::uint32_t>(width));
    entry(257, 4, 1, static_cast<std::uint32_t>(height));
    entry(258, 3, 3, bitsAt);
    entry(259, 3, 1, 1);  // no compression
    entry(262, 3, 1, 2);  // RGB
    entry(273, 4, 1, stripAt);
    entry(277, 3, 1, 3);
    entry(279, 4, 1, static_cast<std::uint32_t>(uint64_t(width) * height * 3));
    putU32(ifd, 0);
    for (int i = 0; i < 3; ++i) putU16(ifd, 8);
    const std::string name = "tiff-" + std::to_string(width) + "x" + std::to_string(height) +
                             (directoryAtEnd ? "-directory-at-end" : "") + "-" +
                             std::to_string(size >> 20) + "MB.tif";
    std::ofstream out(outDir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    if (directoryAtEnd) out.seekp(std::streamoff(directory));
    out.write(reinterpret_cast<const char*>(ifd.data()), std::streamsize(ifd.size()));
    out.seekp(std::streamoff(size - 1));
    out.put(0);
    if (!out) {
        std::fprintf(stderr, "lying_photos: can't write %s\n", name.c_str());
        std::exit(1);
    }
}

void tiffs() {
    hugeTiff(60000, 30000, std::uint64_t{1800} << 20, false);
    hugeTiff(60000, 30000, std::uint64_t{1800} << 20, true);
}

// ---- Colour profiles

Bytes savedProfile(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// An RGB input profile whose A2B0 is a lut8 of `points` grid points a side: an identity-like
// table, 3 x points^3 bytes.
Bytes bigLookupProfile(int points) {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSetDeviceClass(profile, cmsSigInputClass);
    Bytes lut{'m', 'f', 't', '1', 0, 0, 0, 0, 3, 3, static_cast<unsigned char>(points), 0};
    for (int i = 0; i < 9; ++i) {  // the identity matrix, s15Fixed16, big-endian
        const std::uint32_t v = (i % 4 == 0) ? 0x10000 : 0;
        for (int b = 3; b >= 0; --b) lut.push_back(static_cast<unsigned char>(v >> (8 * b)));
    }
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) lut.push_back(static_cast<unsigned char>(i));
    for (int r = 0; r < points; ++r)
        for (int g = 0; g < points; ++g)
            for (int b = 0; b < points; ++b)
                for (int v : {r, g, b})
                    lut.push_back(static_cast<unsigned char>(v * 255 / (points - 1)));
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) lut.push_back(static_cast<unsigned char>(i));
    cmsWriteRawTag(profile, cmsSigAToB0Tag, lut.data(), static_cast<cmsUInt32Number>(lut.size()));
    return savedProfile(profile);
}

// A valid sRGB profile carrying a private tag of `bytes` zeros.
Bytes paddedProfile(std::size_t bytes) {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    Bytes padding(bytes, 0);
    std::memcpy(padding.data(), "zzzz", 4);
    cmsWriteRawTag(profile, static_cast<cmsTagSignature>(0x7A7A7A7A), padding.data(),
                   static_cast<cmsUInt32Number>(padding.size()));
    return savedProfile(profile);
}

void profiles() {
    constexpr int kWidth = 3000, kHeight = 2000;
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const struct {
        const char* name;
        Bytes profile;
    } kinds[] = {{"no-profile", {}},
                 {"profile-lut8-170", bigLookupProfile(170)},
                 {"profile-srgb-16MB-private-tag", paddedProfile(std::size_t{16} << 20)}};
    for (const auto& kind : kinds) {
        JpegPlan plan{.width = kWidth, .height = kHeight, .content = Content::Photo};
        plan.profile = kind.profile;
        save("photo-" + size + "-" + kind.name + ".jpg", encodeJpeg(plan));
        save("photo-" + size + "-" + kind.name + ".png", pngPhoto(kWidth, kHeight, kind.profile));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lying_photos OUT_DIR\n");
        return 2;
    }
    outDir = argv[1];
    std::filesystem::create_directories(outDir);

    // An honest tiny picture: what loading costs when there is next to nothing to load.
    save("baseline-16x16-420-whole.jpg", encodeJpeg({.width = 16, .height = 16}));

    // A tiny honest picture claiming a big one; the data run out after the first MCUs.
    patched({.width = 16, .height = 16}, 32767, 32768);
    patched({.width = 16, .height = 16}, 16000, 16000);
    patched({.width = 16, .height = 16}, 4000, 3000);
    patched({.width = 160, .height = 160, .content = Content::Noise, .sampling = Sampling::S444},
            65500, 32768);
    patched({.width = 8, .height = 8, .sampling = Sampling::S444, .progressive = true}, 16000,
            16000);
    patched({.width = 8, .height = 8, .progressive = true}, 4000, 3000);
    patched({.width = 112, .height = 112, .content = Content::Noise, .progressive = true}, 65500,
            30000);

    // Honest headers of a huge one-colour picture, with the data cut short.
    for (Sampling sampling : {Sampling::S444, Sampling::S422, Sampling::S420})
        cuts({.width = 16000, .height = 16000, .sampling = sampling}, AfterHeader | AfterFirstData);
    cuts({.width = 16000, .height = 16000, .restartRows = 1}, AfterFirstData);
    cuts({.width = 16000, .height = 16000}, HalfWay);
    // The same in grey, which the view dithers: its fill is no one colour.
    cuts({.width = 16000, .height = 16000, .grey = true}, AfterHeader | AfterFirstData | HalfWay);
    patched({.width = 16, .height = 16, .grey = true}, 16000, 16000);

    // A tiny grey picture claiming a very wide one, in whose small view a row of the picture is
    // a fraction of a pixel.
    patched({.width = 16, .height = 16, .grey = true}, 65500, 3000);
    // Arithmetic coding, cut short: libjpeg decodes noise after the data end.
    sliceOf(
        {.width = 16000, .height = 64, .content = Content::Photo, .grey = true, .arithmetic = true},
        16000);
    sliceOf({.width = 12000, .height = 64, .content = Content::Photo, .arithmetic = true}, 12000);
    // Whole pictures of one grey halfway between two of the view's grey levels, whose dithering
    // repeats only after as many rows as they are wide.
    for (const int value : {6, 121}) {
        const JpegPlan plan{.width = 16000, .height = 8000, .grey = true, .uniform = value};
        save(jpegName(plan, plan.width, plan.height, "whole"), encodeJpeg(plan));
    }

    // A photo-like picture, whole and cut.
    const JpegPlan photo{.width = 6000, .height = 4000, .content = Content::Photo};
    save("photo-6000x4000.jpg", encodeJpeg(photo));
    cuts(photo, AfterFirstData | HalfWay);
    JpegPlan progressive = photo;
    progressive.progressive = true;
    cuts(progressive, AfterHeader | AfterFirstData | HalfWay);
    progressive.restartRows = 1;
    cuts(progressive, HalfWay);

    pngs();
    gifs();
    bmps();
    tiffs();
    profiles();
    return 0;
}
