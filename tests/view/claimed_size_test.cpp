// Small files that claim huge pictures: the documented result comes at once and costs what the
// file holds, not what its header claims. Each file is decoded in a child process, whose memory
// at the peak is read back.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <string>

#include "jpeg_fixtures.h"
#include "picture_colours.h"
#include "platform/core/errors.h"
#include "view/core/decoders.h"
#include "view/core/photo_loader.h"
#include "whole_file_decoders.h"

namespace vantoro {
namespace {

// A real baseline JPEG whose frame header is made to claim width x height.
Bytes jpegClaiming(int width, int height) {
    const Bytes file = encodeJpeg(16, 16, JCS_RGB, 3, [](int x, int y, uint8_t* s) {
        s[0] = static_cast<uint8_t>(x * 16);
        s[1] = static_cast<uint8_t>(y * 16);
        s[2] = 128;
    });
    return claimingSize(file, width, height);
}

// A GIF of one pixel on a logical screen of width x height.
Bytes gifOnScreen(int width, int height) {
    Bytes file{'G', 'I', 'F', '8', '9', 'a'};
    for (int v : {width, height}) {
        file.push_back(static_cast<uint8_t>(v));
        file.push_back(static_cast<uint8_t>(v >> 8));
    }
    file.insert(file.end(), {0x80, 0, 0,                     // a global table of two colours
                             0,    0, 0,    255,  255, 255,  // black, white
                             0x2C, 0, 0,    0,    0,   1,   0, 1, 0, 0,  // the image: 1 x 1 at 0, 0
                             2,    2, 0x44, 0x01, 0,                     // clear, pixel 0, end
                             0x3B});
    return file;
}

void appendChunk(Bytes& file, const char* type, const Bytes& data, uint32_t claimedLength) {
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(uint8_t(claimedLength >> shift));
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    const uLong crc = crc32(0, file.data() + start, static_cast<uInt>(file.size() - start));
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(uint8_t(crc >> shift));
}

// A 1 x 1 PNG followed by a text chunk that claims nearly 2 GB.
Bytes pngWithHugeTextChunk() {
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(file, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0}, 13);
    appendChunk(file, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'}, 0x7FFFFF00u);
    return file;
}

struct Claim {
    const char* what;
    Bytes file;
    PhotoDecoder decode;
    const char* message;  // the documented error
};

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// Decodes in a child process: the message it failed with (or "decoded") and how far its resident
// memory rose above where it began, in MiB. The child starts with its parent's pages, so the peak
// is reset first and the start taken away.
std::pair<std::string, long> decodeInChild(const Claim& claim) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {"pipe failed", 0};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long start = statusKiB("VmRSS");
        std::string result = "decoded";
        try {
            Picture picture;
            claim.decode(claim.file.data(), claim.file.size(), picture);
        } catch (const std::exception& e) {
            result = e.what();
        }
        result += "\n" + std::to_string((statusKiB("VmHWM") - start) / 1024);
        (void)!write(pipeFds[1], result.data(), result.size());
        _exit(0);
    }
    close(pipeFds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    const size_t newline = output.rfind('\n');
    if (newline == std::string::npos) return {output, -1};
    return {output.substr(0, newline), std::stol(output.substr(newline + 1))};
}

TEST(ClaimedSize, SmallFilesClaimingHugePicturesGetTheirErrorAtOnceAndCheaply) {
    const Claim claims[] = {
        {"baseline JPEG claiming 32767 x 32768", jpegClaiming(32767, 32768), decodeJpeg,
         "Can't allocate the DIB handle"},
        {"baseline JPEG claiming 65500 x 32768", jpegClaiming(65500, 32768), decodeJpeg,
         "Can't allocate the DIB handle"},
        {"GIF with a 40000 x 20000 screen", gifOnScreen(40000, 20000), decodeGif,
         "Can't allocate the DIB handle"},
        {"PNG with a text chunk claiming 2 GB", pngWithHugeTextChunk(), decodePng,
         "PNG image is not valid"},
    };
    for (const Claim& claim : claims) {
        SCOPED_TRACE(claim.what);
        const auto [result, peakMiB] = decodeInChild(claim);
        EXPECT_EQ(result, claim.message);
        // A raster or buffer of the claimed size would be gigabytes.
        EXPECT_GE(peakMiB, 0);
        EXPECT_LT(peakMiB, 100) << "MiB taken at the peak";
    }
}

TEST(ClaimedSize, AGifScreenWithinTheLimitStillDecodes) {
    const Bytes file = gifOnScreen(2000, 1000);
    Picture picture;
    decodeGif(file.data(), file.size(), picture);
    EXPECT_EQ(picture.width(), 2000);
    EXPECT_EQ(picture.height(), 1000);
}

}  // namespace
}  // namespace vantoro
