// The public PNG test suite, as one table: every good file decodes to its expected image as the
// view draws it, every corrupt file ("x" names) is rejected with the PNG error.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "picture_colours.h"
#include "platform/core/errors.h"
#include "view/core/decoders.h"
#include "view/core/picture.h"
#include "whole_file_decoders.h"

namespace vantoro {
namespace {

namespace fs = std::filesystem;

// Gives an empty buffer when the file can't be opened; the failure then shows up in whoever parses
// the bytes.
Bytes readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A binary PAM holding 8-bit RGB_ALPHA samples.
struct Pam {
    int width = 0;
    int height = 0;
    // Four bytes per pixel in the order R, G, B, A, rows from the top without padding.
    Bytes rgba;
};

// Returns false for a missing file, another PAM kind or a wrong amount of pixel data. The fields
// of pam may already be partly filled by then, so use them only after true.
bool readPam(const fs::path& path, Pam& pam) {
    const Bytes bytes = readAll(path);
    const std::string text(bytes.begin(), bytes.end());
    const size_t end = text.find("ENDHDR\n");
    // With a start position of 0, rfind tests the prefix alone. A match also means that ENDHDR is
    // found at index 3 or later, so the substr below can't underflow.
    if (text.rfind("P7\n", 0) != 0 || end == std::string::npos) return false;
    std::istringstream header(text.substr(3, end - 3));
    std::string key;
    int depth = 0, maxval = 0;
    std::string tupltype;
    while (header >> key) {
        if (key == "WIDTH")
            header >> pam.width;
        else if (key == "HEIGHT")
            header >> pam.height;
        else if (key == "DEPTH")
            header >> depth;
        else if (key == "MAXVAL")
            header >> maxval;
        else if (key == "TUPLTYPE")
            header >> tupltype;
    }
    if (depth != 4 || maxval != 255 || tupltype != "RGB_ALPHA") return false;
    // The pixels start right after the 7 characters of "ENDHDR" and its newline. They are taken
    // from the raw bytes, as any value may occur there.
    pam.rgba.assign(bytes.begin() + static_cast<long>(end + 7), bytes.end());
    return pam.rgba.size() == static_cast<size_t>(pam.width) * pam.height * 4;
}

// Names read <feature><n|i><colour type digit><letter><bit depth>, e.g. "tbbn2c16".
int colourTypeOf(const std::string& name) {
    // In "tbbn2c16" index 4 is '2', giving 2. The name must have at least five characters.
    return name[4] - '0';
}
bool sixteenBit(const std::string& name) {
    return name.substr(6, 2) == "16";
}

// Compares the decoded picture with the suite's straight RGBA as the view draws it: opaque, and
// black where a grey or RGB file's single transparent colour is.
void expectAsDrawn(const std::string& name, const Picture& picture, const Pam& pam) {
    // A failed ASSERT leaves only this helper, so the caller goes on with the next file. The loops
    // need equal sizes, as they index both images with the same x and y.
    ASSERT_EQ(picture.width(), pam.width);
    ASSERT_EQ(picture.height(), pam.height);
    const bool keyable = colourTypeOf(name) == 0 || colourTypeOf(name) == 2;
    // Two ways of narrowing 16 bits to 8 can differ by one: 0x12FF gives 0x12 when the low byte is
    // dropped and 0x13 when rounded.
    const int tolerance = sixteenBit(name) ? 1 : 0;
    int mismatches = 0;
    for (int y = 0; y < pam.height; ++y) {
        for (int x = 0; x < pam.width; ++x) {
            const uint8_t* want = &pam.rgba[(static_cast<size_t>(y) * pam.width + x) * 4];
            int r = want[0], g = want[1], b = want[2];
            if (keyable && want[3] == 0) r = g = b = 0;
            // The picture stores B, G, R and a fourth byte, while the PAM starts with R; hence
            // index 2 is compared with r and index 0 with b.
            const uint8_t* got = picture.scanLine(y) + 4 * x;
            if (std::abs(got[2] - r) > tolerance || std::abs(got[1] - g) > tolerance ||
                std::abs(got[0] - b) > tolerance) {
                // Reports the first three wrong pixels in detail and just counts the rest, so one
                // bad file doesn't flood the log.
                if (++mismatches <= 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": got " << int(got[2]) << ","
                                  << int(got[1]) << "," << int(got[0]) << " want " << r << "," << g
                                  << "," << b;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(PngSuite, EveryFileDecodesAsTheViewDrawsItOrIsRejected) {
    const fs::path root = VANTORO_PNGSUITE_DIR;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(root / "png")) {
        if (entry.path().extension() == ".png") files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting gives the same sequence of failures on each run.
    std::sort(files.begin(), files.end());
    // Without this check an empty folder would pass, as the loop would have nothing to test.
    ASSERT_FALSE(files.empty()) << "no suite files under " << root;

    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        SCOPED_TRACE(name);
        const Bytes data = readAll(file);
        Picture picture;
        if (name[0] == 'x') {
            try {
                decodePng(data.data(), data.size(), picture);
                ADD_FAILURE() << "corrupt file accepted";
            } catch (const EInvalidGraphic& e) {
                EXPECT_NE(std::string(e.what()).find("PNG"), std::string::npos) << e.what();
            }
            // The picture was new for this file, so it must still be empty after the rejection.
            EXPECT_TRUE(picture.empty());
            continue;
        }
        Pam pam;
        // Unlike a failed comparison, a missing or unreadable expected image ends the whole test
        // here.
        ASSERT_TRUE(readPam(root / "expected" / (name + ".pam"), pam));
        try {
            decodePng(data.data(), data.size(), picture);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "rejected: " << e.what();
            continue;
        }
        expectAsDrawn(name, picture, pam);
    }
}

}  // namespace
}  // namespace vantoro
