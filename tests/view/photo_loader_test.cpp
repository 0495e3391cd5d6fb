#include "view/core/photo_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "jpeg_fixtures.h"
#include "platform/core/errors.h"
#include "platform/core/photo_formats.h"
#include "previous_photo.h"
#include "tests/scratch_folder.h"
#include "view/core/decoders.h"
#include "view_fixtures.h"

namespace vantoro {
namespace {

using testing::Bytes;
using testing::expectPreviousPhoto;
using testing::previousPhoto;
using testing::ScratchFolder;

const Bytes kRedPixels = testing::bmp24(2, 1, [](int, int) { return 0xFF0000u; });

// Not a bitmap, at least 54 bytes: what reaches the decoders chosen by extension.
Bytes text(size_t size = 60) {
    return Bytes(size, 'a');
}

// Loads and returns the message of the error it throws ("" when it loads).
template <class Error>
std::string failure(const std::string& path, Picture& picture) {
    try {
        loadPhotoByPath(path, picture);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// The error a decoder gives for bytes none of them takes.
std::string rejectionBy(DecoderFactory decoder, const Bytes& bytes) {
    Picture picture;
    try {
        decodeInto(*decoder(bytes.data(), bytes.size()), picture);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(PhotoLoader, ChoosesTheDecoderByExtensionWithoutRegardToCase) {
    // Each decoder refuses the same text with a message of its own, which tells the load's choice.
    const Bytes notAPhoto = text();
    const std::string messages[] = {
        rejectionBy(makeJpegDecoder, notAPhoto), rejectionBy(makePngDecoder, notAPhoto),
        rejectionBy(makeGifDecoder, notAPhoto), rejectionBy(makeTiffDecoder, notAPhoto),
        rejectionBy(makeBmpDecoder, notAPhoto)};
    for (size_t i = 0; i < std::size(messages); ++i)
        for (size_t j = i + 1; j < std::size(messages); ++j) ASSERT_NE(messages[i], messages[j]);

    ScratchFolder folder(ScratchFolder::Use::Aside);
    const std::pair<const char*, DecoderFactory> table[] = {
        {"jpg", makeJpegDecoder},  {"JPG", makeJpegDecoder}, {"Jpeg", makeJpegDecoder},
        {"jfif", makeJpegDecoder}, {"jpe", makeJpegDecoder}, {"png", makePngDecoder},
        {"PNG", makePngDecoder},   {"gif", makeGifDecoder},  {"tiff", makeTiffDecoder},
        {"TIF", makeTiffDecoder},  {"bmp", makeBmpDecoder},  {"BMP", makeBmpDecoder},
        {"dib", nullptr},          {"txt", nullptr},         {"", nullptr},
        {"jpgx", nullptr},         {"jp", nullptr},
    };
    for (auto [extension, decoder] : table) {
        Picture picture;
        const std::string path = folder.file(std::string("photo.") + extension, notAPhoto);
        const std::string expected =
            decoder != nullptr ? rejectionBy(decoder, notAPhoto)
                               : "Unknown picture file extension (." + std::string(extension) + ")";
        EXPECT_EQ(failure<std::exception>(path, picture), expected) << extension;
    }
}

// Every extension of the format table, which the folder scan lists from, reaches its format's
// decoder: the scan never lists a file the loader has no decoder for.
TEST(PhotoLoader, DecodesEveryExtensionOfTheFormatTable) {
    const std::pair<PhotoFormat, DecoderFactory> decoders[] = {
        {PhotoFormat::Jpeg, makeJpegDecoder}, {PhotoFormat::Png, makePngDecoder},
        {PhotoFormat::Gif, makeGifDecoder},   {PhotoFormat::Tiff, makeTiffDecoder},
        {PhotoFormat::Bmp, makeBmpDecoder},
    };
    ScratchFolder folder(ScratchFolder::Use::Aside);
    const Bytes notAPhoto = text();
    for (const PhotoExtension& extension : kPhotoExtensions) {
        const auto decoder = std::find_if(std::begin(decoders), std::end(decoders),
                                          [&](auto& d) { return d.first == extension.format; });
        ASSERT_NE(decoder, std::end(decoders)) << extension.name;
        Picture picture;
        const std::string path = folder.file("photo." + std::string(extension.name), notAPhoto);
        EXPECT_EQ(failure<std::exception>(path, picture), rejectionBy(decoder->second, notAPhoto))
            << extension.name;
    }
}

TEST(PhotoLoader, ExtensionIsTakenFromTheFileNameOnly) {
    const std::pair<const char*, const char*> table[] = {
        {"/photos/a.jpg", "jpg"},
        {"/photos/a.b.PNG", "PNG"},
        {"a.tar.gz", "gz"},
        {"/my.photos/photo", ""},
        {"photo.", ""},
        {"/photos/.hidden", "hidden"},
        {"relative/x.JpEg", "JpEg"},
        {"", ""},
    };
    for (auto [path, extension] : table) EXPECT_EQ(extensionOf(path), extension) << path;
}

TEST(PhotoLoader, BitmapIsKnownByItsFirstBytesWhateverItsName) {
    ScratchFolder folder(ScratchFolder::Use::Aside);
    for (const char* name : {"x.jpg", "x.png", "x.txt", "noextension", "x.BMP"}) {
        Picture picture = previousPhoto();
        loadPhotoByPath(folder.file(name, kRedPixels), picture);
        EXPECT_EQ(picture.width(), 2) << name;
        EXPECT_EQ(testing::argbAt(picture, 1, 0), 0xFFFF0000u) << name;
    }
}

TEST(PhotoLoader, LargeFileIsReadWhole) {
    // some megabytes: the file's bytes take the path of large blocks
    ScratchFolder folder(ScratchFolder::Use::Aside);
    const auto rgb = [](int x, int y) { return static_cast<uint32_t>(x * 7 + y * 13) & 0xFFFFFF; };
    Picture picture;
    loadPhotoByPath(folder.file("large.bmp", testing::bmp24(1400, 1200, rgb)), picture);
    ASSERT_EQ(picture.width(), 1400);
    ASSERT_EQ(picture.height(), 1200);
    for (auto [x, y] : {std::pair{0, 0}, {1399, 0}, {0, 1199}, {1399, 1199}, {700, 600}})
        EXPECT_EQ(testing::argbAt(picture, x, y), 0xFF000000 | rgb(x, y)) << x << "," << y;
}

// The bytes this process has read from files so far, as the kernel counts them.
uint64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

void putBig32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A PNG's signature and header chunk claiming width x height RGB.
Bytes pngHeader(uint32_t width, uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putBig32(out, 13);
    const size_t type = out.size();
    out.insert(out.end(), {'I', 'H', 'D', 'R'});
    putBig32(out, width);
    putBig32(out, height);
    out.insert(out.end(), {8, 2, 0, 0, 0});
    putBig32(out, static_cast<uint32_t>(crc32(0, out.data() + type, 17)));
    return out;
}

// A little-endian TIFF's header, its first directory at `at`.
Bytes tiffStart(uint32_t at) {
    Bytes out = {'I', 'I', 42, 0};
    testing::put32(out, at);
    return out;
}

// A TIFF directory claiming width x height 8-bit RGB.
Bytes tiffDirectory(uint32_t width, uint32_t height) {
    Bytes out;
    testing::put16(out, 6);
    for (const auto& [tag, type, value] : {std::tuple{256u, 4u, width},
                                           {257u, 4u, height},
                                           {258u, 3u, 8u},
                                           {259u, 3u, 1u},
                                           {262u, 3u, 2u},
                                           {277u, 3u, 3u}}) {
        testing::put16(out, tag);
        testing::put16(out, type);
        testing::put32(out, 1);
        testing::put32(out, value);
    }
    testing::put32(out, 0);
    return out;
}

// A small JPEG claiming width x height, with `markers` application segments of 60000 bytes
// before its frame header, which then lies beyond the first bytes read.
Bytes jpegClaiming(int width, int height, int markers) {
    const Bytes small =
        claimingSize(encodeJpeg(16, 16, JCS_RGB, 3, cameraLikeSamples(16, 16)), width, height);
    Bytes out(small.begin(), small.begin() + 2);
    for (int i = 0; i < markers; ++i) {
        out.insert(out.end(), {0xFF, 0xE9, 60000 >> 8, 60000 & 0xFF});
        out.resize(out.size() + 59998, 'x');
    }
    out.insert(out.end(), small.begin() + 2, small.end());
    return out;
}

// A header claiming a picture whose raster could not be held is refused as the raster would be,
// the picture empty, having read little more than the header of a 256 MB file: whether it lies
// in the first bytes or further on (a JPEG's frame header behind large markers, a TIFF's directory
// at the end).
TEST(PhotoLoader, AHeaderClaimingTooMuchIsRefusedBeforeTheRestIsRead) {
    constexpr uint64_t kFileSize = uint64_t{256} << 20;
    const Bytes directory = tiffDirectory(60000, 30000);
    Bytes tiff = tiffStart(8);
    tiff.insert(tiff.end(), directory.begin(), directory.end());
    const struct {
        const char* name;
        Bytes head;
        Bytes end = {};  // the file's last bytes
    } files[] = {
        {"bitmap.bmp", testing::makeBmp({.width = 60000, .height = 30000, .bits = 24})},
        {"top-down.bmp", testing::makeBmp({.width = 60000, .height = -30000, .bits = 24})},
        {"photo.png", pngHeader(60000, 30000)},
        {"screen.gif", {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}},
        {"photo.jpg", jpegClaiming(65000, 65000, 0)},
        {"behind-markers.jpg", jpegClaiming(65000, 65000, 3)},
        {"photo.tif", tiff},
        {"directory-at-end.tif", tiffStart(static_cast<uint32_t>(kFileSize - directory.size())),
         directory},
    };
    ScratchFolder folder(ScratchFolder::Use::Aside);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = folder / file.name;
        // The header, holes up to the file's size (no disk is taken for them), the end.
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(file.head.data()),
                      static_cast<std::streamsize>(file.head.size()));
        }
        std::filesystem::resize_file(path, kFileSize - file.end.size());
        {
            std::ofstream out(path, std::ios::binary | std::ios::app);
            out.write(reinterpret_cast<const char*>(file.end.data()),
                      static_cast<std::streamsize>(file.end.size()));
        }
        Picture picture = previousPhoto();
        const uint64_t before = bytesRead();
        EXPECT_EQ(failure<EOutOfResources>(path, picture), "Can't allocate the DIB handle");
        EXPECT_LT(bytesRead() - before, uint64_t{1} << 20);
        EXPECT_TRUE(picture.empty());
    }
    // A header within the limit as far on is looked at the same way, and the file then read whole
    // from its start.
    const Bytes behindMarkers = jpegClaiming(16, 16, 3);
    Picture loaded, decoded;
    loadPhotoByPath(folder.file("small-behind-markers.jpg", behindMarkers), loaded);
    decodeInto(*makeJpegDecoder(behindMarkers.data(), behindMarkers.size()), decoded);
    ASSERT_EQ(loaded.width(), 16);
    EXPECT_EQ(testing::allPixels(loaded), testing::allPixels(decoded));
}

TEST(PhotoLoader, OneFileBufferServesLoadsOfAnySizeInTurn) {
    // Each load through the shared buffer gives what a load with a buffer of its own gives: a
    // file cut short after a whole one must not decode the whole one's bytes beyond its end, and a
    // small file after a large one lets most of the large one's memory go.
    ScratchFolder folder(ScratchFolder::Use::Aside);
    const Bytes whole = encodeJpeg(1600, 1200, JCS_RGB, 3, cameraLikeSamples(1600, 1200));
    const std::string wholePath = folder.file("whole.jpg", whole);
    const std::string cutPath =
        folder.file("cut.jpg", Bytes(whole.begin(), whole.begin() + whole.size() * 7 / 10));
    const std::string smallPath = folder.file("small.bmp", kRedPixels);
    FileBuffer buffer;
    size_t wholeCapacity = 0;
    for (const std::string& path : {wholePath, cutPath, smallPath, wholePath, cutPath}) {
        Picture shared, own;
        loadPhotoByPath(path, shared, nullptr, &buffer);
        loadPhotoByPath(path, own);
        EXPECT_EQ(testing::allPixels(shared), testing::allPixels(own)) << path;
        if (path == wholePath) wholeCapacity = buffer.capacity();
        if (path == cutPath) {
            EXPECT_EQ(buffer.capacity(), wholeCapacity) << "read into the same room";
        }
        if (path == smallPath) {
            EXPECT_LT(buffer.capacity(), whole.size() / 2);
        }
    }
}

TEST(PhotoLoader, FailuresGiveTheirMessagesAndLeaveThePictureAsItWas) {
    ScratchFolder folder(ScratchFolder::Use::Aside);
    const std::string missing = folder / "missing.jpg";
    struct Case {
        std::string path;
        std::string message;
    };
    const Case readErrors[] = {
        {folder.file("ten.jpg", Bytes(10, 'B')), "Stream read error"},
        {folder.file("ten.bmp", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}), "Stream read error"},
        {folder.file("ten.txt", Bytes(10, 0)), "Stream read error"},
    };
    const Case graphicErrors[] = {
        {folder.file("notes.txt", text()), "Unknown picture file extension (.txt)"},
        {folder.file("notes.TxT", text()), "Unknown picture file extension (.TxT)"},
        {folder.file("photo", text()), "Unknown picture file extension (.)"},
        {folder.file("photo.", text()), "Unknown picture file extension (.)"},
        {folder.file("image.dib", text()), "Unknown picture file extension (.dib)"},
        {folder.file("fake.bmp", text()), "Bitmap image is not valid"},
    };
    // Only regular files are photos: a pipe without a writer or a device would wait or run for
    // ever, so they are refused at once.
    const std::string pipe = folder / "pipe.jpg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const Case openErrors[] = {
        {missing, "Cannot open file \"" + missing + "\". No such file or directory"},
        {folder.path(), "Cannot open file \"" + folder.path() + "\". Is a directory"},
        {pipe, "Cannot open file \"" + pipe + "\". Invalid argument"},
        {"/dev/zero", "Cannot open file \"/dev/zero\". Invalid argument"},
    };
    for (const Case& c : readErrors) {
        Picture picture = previousPhoto();
        EXPECT_EQ(failure<EReadError>(c.path, picture), c.message) << c.path;
        expectPreviousPhoto(picture);
    }
    for (const Case& c : graphicErrors) {
        Picture picture = previousPhoto();
        EXPECT_EQ(failure<EInvalidGraphic>(c.path, picture), c.message) << c.path;
        expectPreviousPhoto(picture);
    }
    for (const Case& c : openErrors) {
        Picture picture = previousPhoto();
        EXPECT_EQ(failure<EFOpenError>(c.path, picture), c.message) << c.path;
        expectPreviousPhoto(picture);
    }
}

// Works in another folder for as long as it lives.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::string& path) {
        if (!getcwd(previous_, sizeof previous_) || chdir(path.c_str()) != 0)
            throw std::runtime_error("cannot change the working folder");
    }
    ~WorkingFolder() { (void)!chdir(previous_); }

  private:
    char previous_[4096];
};

TEST(PhotoLoader, RelativePathIsTakenAgainstTheWorkingFolderAndShownInFull) {
    ScratchFolder folder(ScratchFolder::Use::Aside);
    folder.file("here.bmp", kRedPixels);
    Picture picture;
    std::string message;
    {
        WorkingFolder inside(folder.path());
        loadPhotoByPath("here.bmp", picture);
        message = failure<EFOpenError>("gone.png", picture);
    }
    EXPECT_EQ(picture.width(), 2);
    // the folder as the system names it (the temporary folder may be reached through a link)
    char real[4096];
    ASSERT_NE(realpath(folder.path().c_str(), real), nullptr);
    EXPECT_EQ(message,
              "Cannot open file \"" + std::string(real) + "/gone.png\". No such file or directory");
}

TEST(PhotoLoader, OtherFilesGoToTheDecoderTheirExtensionNames) {
    ScratchFolder folder(ScratchFolder::Use::Aside);
    // a PNG named as a JPEG reaches the JPEG decoder, which finds no start-of-image marker
    Bytes png(60, 0);
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(std::begin(signature), std::end(signature), png.begin());
    for (const char* name : {"x.jpg", "PHOTO.JPG", "x.jfif"}) {
        Picture picture = previousPhoto();
        try {
            loadPhotoByPath(folder.file(name, png), picture);
            ADD_FAILURE() << name << " loaded";
        } catch (const EJPEG& e) {
            EXPECT_EQ(e.code(), 53) << name;
            EXPECT_STREQ(e.what(), "JPEG error #53");
        }
        expectPreviousPhoto(picture);
    }
    for (const char* name : {"x.png", "x.gif", "x.tif", "x.TIFF"}) {
        Picture picture = previousPhoto();
        EXPECT_THROW(loadPhotoByPath(folder.file(name, text()), picture), EInvalidGraphic) << name;
        expectPreviousPhoto(picture);
    }
}

}  // namespace
}  // namespace vantoro
