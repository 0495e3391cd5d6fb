#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_colours.h"
#include "platform/core/errors.h"
#include "view/core/decoders.h"
#include "view/core/picture.h"
#include "whole_file_decoders.h"

namespace vantoro {
namespace {

constexpr Colour kBlack{0, 0, 0};

// Sixteen distinct colours, none of them black, so a black pixel always means "not drawn".
Colour paletteColour(int i) {
    return {16 * i + 15, 255 - 16 * i, 40 + 8 * i};
}

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int transparent = NO_TRANSPARENT_COLOR;  // written as a graphic control extension when set
    int localColours = 0;                    // 0: the frame uses the global map
    std::vector<int> indices;                // row by row, in the picture's row order
};

struct GifSpec {
    int width = 0, height = 0;
    int globalColours = 16;
    std::vector<Frame> frames;
};

int appendToBytes(GifFileType* gif, const GifByteType* data, int size) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

ColorMapObject* makeMap(int count) {
    std::vector<GifColorType> colours(count);
    for (int i = 0; i < count; ++i) {
        const Colour c = paletteColour(i % 16);
        colours[i] = {static_cast<GifByteType>(c.r), static_cast<GifByteType>(c.g),
                      static_cast<GifByteType>(c.b)};
    }
    return GifMakeMapObject(count, colours.data());
}

// Interlaced frames are stored in pass order: rows 0, 8, ... then 4, 12, ... then 2, 6, ...
// then the odd rows.
std::vector<int> storedRowOrder(int height, bool interlaced) {
    std::vector<int> order;
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = starts[pass]; y < height; y += steps[pass]) order.push_back(y);
    }
    return order;
}

Bytes encodeGif(const GifSpec& fixture) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendToBytes, &error);
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = makeMap(fixture.globalColours);
    EGifPutScreenDesc(gif, fixture.width, fixture.height, 8, 0, global);
    for (const Frame& frame : fixture.frames) {
        if (frame.transparent != NO_TRANSPARENT_COLOR) {
            GraphicsControlBlock control{};
            control.TransparentColor = frame.transparent;
            GifByteType block[4];
            const size_t length = EGifGCBToExtension(&control, block);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block);
        }
        ColorMapObject* local = frame.localColours > 0 ? makeMap(frame.localColours) : nullptr;
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                         local);
        for (int y : storedRowOrder(frame.height, frame.interlaced)) {
            std::vector<GifPixelType> line(frame.indices.begin() + y * frame.width,
                                           frame.indices.begin() + (y + 1) * frame.width);
            EGifPutLine(gif, line.data(), frame.width);
        }
        if (local != nullptr) GifFreeMapObject(local);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(global);
    return out;
}

std::vector<Colour> coloursOf(const std::vector<int>& indices) {
    std::vector<Colour> colours;
    for (int i : indices) colours.push_back(paletteColour(i));
    return colours;
}

Frame fullFrame(int width, int height, std::vector<int> indices) {
    Frame f;
    f.width = width;
    f.height = height;
    f.indices = std::move(indices);
    return f;
}

TEST(GifDecoder, FirstImageDrawnOnItsScreen) {
    struct Case {
        const char* name;
        GifSpec fixture;
        std::vector<Colour> expected;
    };
    std::vector<Case> cases;
    {
        const std::vector<int> indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        cases.push_back({"plain", {4, 3, 16, {fullFrame(4, 3, indices)}}, coloursOf(indices)});
    }
    {
        // Row y holds colour y: rows out of order show at once.
        std::vector<int> indices;
        for (int y = 0; y < 11; ++y) indices.insert(indices.end(), {y, y});
        Frame f = fullFrame(2, 11, indices);
        f.interlaced = true;
        cases.push_back({"interlaced", {2, 11, 16, {f}}, coloursOf(indices)});
    }
    {
        Frame f = fullFrame(3, 1, {1, 5, 1});
        f.transparent = 5;
        cases.push_back({"transparent colour black",
                         {3, 1, 16, {f}},
                         {paletteColour(1), kBlack, paletteColour(1)}});
    }
    {
        cases.push_back({"two frames, first only",
                         {2, 1, 16, {fullFrame(2, 1, {3, 4}), fullFrame(2, 1, {9, 9})}},
                         coloursOf({3, 4})});
    }
    {
        // A frame inside a larger screen, with its own colour map; the rest of the screen black.
        Frame f = fullFrame(2, 2, {1, 2, 3, 4});
        f.left = 1;
        f.top = 1;
        f.localColours = 8;
        const Colour _ = kBlack;
        cases.push_back(
            {"frame inside the screen",
             {4, 3, 2, {f}},
             {_, _, _, _,  //
              _, paletteColour(1), paletteColour(2), _, _, paletteColour(3), paletteColour(4), _}});
    }
    {
        // A frame reaching past the screen's right and bottom edges is cut at them.
        Frame f = fullFrame(3, 2, {1, 2, 3, 4, 5, 6});
        f.left = 1;
        f.top = 1;
        cases.push_back(
            {"frame past the screen", {2, 2, 16, {f}}, {kBlack, kBlack, kBlack, paletteColour(1)}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = encodeGif(c.fixture);
        Picture picture;
        decodeGif(file.data(), file.size(), picture);
        ASSERT_EQ(picture.width(), c.fixture.width);
        ASSERT_EQ(picture.height(), c.fixture.height);
        EXPECT_EQ(pixelsOf(picture), c.expected);
    }
}

TEST(GifDecoder, ScreenBelowTheImageHoldsNoRows) {
    // A small image at the top of a large screen: the black below it costs no memory.
    const Bytes file = encodeGif({3000, 2000, 16, {fullFrame(2, 2, {1, 2, 3, 4})}});
    Picture picture;
    decodeGif(file.data(), file.size(), picture);
    ASSERT_EQ(picture.height(), 2000);
    EXPECT_EQ(picture.storedRows(), 2);
    EXPECT_EQ(pixelAt(picture, 1, 1), paletteColour(4));
    EXPECT_EQ(pixelAt(picture, 2, 1), kBlack);
    EXPECT_EQ(pixelAt(picture, 2999, 1999), kBlack);
}

TEST(GifDecoder, ScreenAboveTheImageHoldsNoRowsEither) {
    // A small image low on a large screen: the black above it and below it costs no memory, and the
    // fit reads none of the raster's pages there.
    Frame frame = fullFrame(2, 2, {1, 2, 3, 4});
    frame.left = 10;
    frame.top = 1500;
    const Bytes file = encodeGif({3000, 2000, 16, {frame}});
    Picture picture;
    decodeGif(file.data(), file.size(), picture);
    ASSERT_EQ(picture.height(), 2000);
    EXPECT_EQ(picture.topRows(), 1500);
    EXPECT_EQ(picture.storedRows(), 1502);
    EXPECT_EQ(pixelAt(picture, 10, 1500), paletteColour(1));
    EXPECT_EQ(pixelAt(picture, 11, 1501), paletteColour(4));
    for (const auto& [x, y] : {std::pair{0, 0}, {2999, 1499}, {9, 1500}, {12, 1501}, {0, 1999}})
        EXPECT_EQ(pixelAt(picture, x, y), kBlack) << x << ", " << y;
}

TEST(GifDecoder, IndicesBeyondTheColourMapShowBlack) {
    // Written with a 256-colour local map, which is then cut out: the LZW data still carry 8-bit
    // indices, but only the 2-colour global map is left to look them up in.
    GifSpec fixture{4, 1, 2, {fullFrame(4, 1, {0, 1, 2, 255})}};
    fixture.frames[0].localColours = 256;
    Bytes file = encodeGif(fixture);
    const size_t descriptor = 13 + 2 * 3;  // after the screen and its 2-colour map
    ASSERT_EQ(file[descriptor], 0x2C);
    uint8_t& packed = file[descriptor + 9];
    ASSERT_EQ(packed & 0x87, 0x87);
    packed &= ~0x87;
    file.erase(file.begin() + descriptor + 10, file.begin() + descriptor + 10 + 256 * 3);

    Picture picture;
    decodeGif(file.data(), file.size(), picture);
    EXPECT_EQ(pixelsOf(picture),
              (std::vector<Colour>{paletteColour(0), paletteColour(1), kBlack, kBlack}));
}

TEST(GifDecoder, RejectedFileLeavesThePictureAsItWasAndNamesTheFormat) {
    std::vector<int> indices;
    for (int i = 0; i < 64 * 64; ++i) indices.push_back(i * 7 % 16);
    const Bytes good = encodeGif({64, 64, 16, {fullFrame(64, 64, indices)}});
    const Bytes screenOnly = encodeGif({8, 8, 16, {}});
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"garbage", Bytes(100, 0x47)},
        {"no image", screenOnly},
        {"cut inside the image data", Bytes(good.begin(), good.begin() + good.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        picture.setSize(1, 1);
        picture.fill(0xFF102030);
        try {
            decodeGif(c.file.data(), c.file.size(), picture);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(std::string(e.what()).find("GIF"), std::string::npos) << e.what();
        }
        EXPECT_EQ(pixelsOf(picture), (std::vector<Colour>{{0x10, 0x20, 0x30}}));
    }
}

}  // namespace
}  // namespace vantoro
