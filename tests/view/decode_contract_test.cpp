// The rule every decoder's failures go through: a decoder that plays a given part (its header, how
// its pixels end) is run the way the loader runs the real ones, and the view's picture must come
// out as the failure table says.

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "previous_photo.h"
#include "view/core/decoders.h"
#include "view_fixtures.h"

namespace vantoro {
namespace {

using testing::expectPreviousPhoto;
using testing::previousPhoto;

// What the scripted decoder writes into row y, column x.
uint32_t paint(int x, int y) {
    return 0xFF102030u + 0x10000u * y + x;
}

struct Script {
    PhotoHeader header;
    bool refuseHeader = false;
    PixelsEnd end = PixelsEnd::Complete;
    bool raises = false;     // the pixels end with an EReadError to raise
    int rowsPainted = 0;     // from the top
    UnmadeRows unmade{};     // reported
    bool mayReject = false;  // what the decoder says of its pixels
};

// What the decoder base gave the format, seen when its pixels hook was called.
struct Seen {
    bool called = false;
    const Picture* picture = nullptr;
    int width = 0;
    int height = 0;
    bool black = false;  // every byte of the raster 0
};

class ScriptedDecoder final : public FileDecoder {
  public:
    ScriptedDecoder(const Script& script, Seen& seen) : script_(script), seen_(seen) {}
    // How often each hook ran.
    int headersRead() const { return headersRead_; }
    int pixelsDecoded() const { return pixelsDecoded_; }

  private:
    PhotoHeader onReadHeader() override {
        ++headersRead_;
        if (script_.refuseHeader) throw EInvalidGraphic("refused");
        return script_.header;
    }

    PixelsOutcome onDecodePixels(Picture& picture) override {
        ++pixelsDecoded_;
        seen_ = {true, &picture, picture.width(), picture.height(), true};
        for (int y = 0; y < picture.height(); ++y)
            for (size_t i = 0; i < picture.bytesPerLine(); ++i)
                if (picture.scanLine(y)[i] != 0) seen_.black = false;
        for (int y = 0; y < script_.rowsPainted; ++y)
            for (int x = 0; x < picture.width(); ++x) testing::setArgb(picture, x, y, paint(x, y));
        PixelsOutcome outcome{script_.end, nullptr, {script_.unmade}};
        if (script_.raises) outcome.error = std::make_exception_ptr(EReadError());
        return outcome;
    }

    bool mayRejectPixels() const override { return script_.mayReject; }

    Script script_;
    Seen& seen_;
    int headersRead_ = 0;
    int pixelsDecoded_ = 0;
};

// Runs the script over picture; the message of the error that came out, "" for none.
std::string run(const Script& script, Seen& seen, Picture& picture) {
    ScriptedDecoder decoder(script, seen);
    try {
        decodeInto(decoder, picture);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

PhotoHeader turnedHeader(bool startsBlack = false) {
    PhotoHeader header;
    header.width = 3;
    header.height = 2;
    header.orientation = 6;
    header.colourProfile = {9, 8};
    header.startsBlack = startsBlack;
    return header;
}

TEST(DecodeContract, EachEndOfThePixelsLeavesThePictureAsTheFailureTableSays) {
    enum class Left { NewPhoto, White, Previous };
    struct Case {
        const char* what;
        Script script;
        Left left;
        const char* error;
    };
    const std::vector<uint32_t> painted{paint(0, 0), paint(1, 0), paint(2, 0),
                                        paint(0, 1), paint(1, 1), paint(2, 1)};
    const std::vector<uint32_t> topRowOnBlack{paint(0, 0), paint(1, 0), paint(2, 0), 0, 0, 0};
    const Case cases[] = {
        {"complete, straight into the view's picture",
         {.header = turnedHeader(), .rowsPainted = 2},
         Left::NewPhoto,
         ""},
        {"complete, through a fresh raster",
         {.header = turnedHeader(), .rowsPainted = 2, .mayReject = true},
         Left::NewPhoto,
         ""},
        {"partial with an error",
         {.header = turnedHeader(true),
          .end = PixelsEnd::Partial,
          .raises = true,
          .rowsPainted = 1},
         Left::NewPhoto,
         "Stream read error"},
        {"partial without an error, through a fresh raster",
         {.header = turnedHeader(true),
          .end = PixelsEnd::Partial,
          .rowsPainted = 1,
          .mayReject = true},
         Left::NewPhoto,
         ""},
        {"damaged",
         {.header = turnedHeader(), .end = PixelsEnd::Damaged, .raises = true, .rowsPainted = 1},
         Left::White,
         "Stream read error"},
        {"rejected",
         {.header = turnedHeader(),
          .end = PixelsEnd::Rejected,
          .raises = true,
          .rowsPainted = 2,
          .mayReject = true},
         Left::Previous,
         "Stream read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture picture = previousPhoto();
        Seen seen;
        EXPECT_EQ(run(c.script, seen, picture), c.error);

        // The pixels went into a raster of the header's size, black when the header asks so; the
        // view's own only when they cannot be rejected.
        ASSERT_TRUE(seen.called);
        EXPECT_EQ(seen.width, 3);
        EXPECT_EQ(seen.height, 2);
        if (c.script.header.startsBlack) {
            EXPECT_TRUE(seen.black);
        }
        EXPECT_EQ(seen.picture == &picture, !c.script.mayReject);

        switch (c.left) {
            case Left::NewPhoto:
                EXPECT_EQ(testing::allPixels(picture),
                          c.script.rowsPainted == 2 ? painted : topRowOnBlack);
                EXPECT_EQ(picture.orientation(), 6);
                EXPECT_EQ(picture.colourProfile(), (std::vector<uint8_t>{9, 8}));
                break;
            case Left::White:
                EXPECT_EQ(testing::allPixels(picture), std::vector<uint32_t>(6, 0xFFFFFFFFu));
                EXPECT_EQ(picture.width(), 3);
                EXPECT_EQ(picture.orientation(), 1);
                EXPECT_TRUE(picture.colourProfile().empty());
                break;
            case Left::Previous:
                expectPreviousPhoto(picture);
                break;
        }
    }
}

// The decoder base, not the format, makes the rows a format reports it did not make, held apart.
TEST(DecodeContract, RowsNotMadeShowTheColourTheDecoderGivesThemAndTakeNoRaster) {
    constexpr uint32_t kGreen = 0xFF00FF00u;
    struct Case {
        const char* what;
        int rowsPainted;
        UnmadeRows unmade;
        std::vector<uint32_t> shown;
        int topRows;
        int storedRows;
    };
    const Case cases[] = {
        {"the bottom row",
         1,
         {1, 2, kGreen},
         {paint(0, 0), paint(1, 0), paint(2, 0), kGreen, kGreen, kGreen},
         0,
         1},
        {"the top row",
         2,
         {0, 1, kGreen},
         {kGreen, kGreen, kGreen, paint(0, 1), paint(1, 1), paint(2, 1)},
         1,
         2},
        {"every row", 0, {0, 2, kGreen}, std::vector<uint32_t>(6, kGreen), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture picture = previousPhoto();
        Seen seen;
        const Script script{.header = turnedHeader(),
                            .end = PixelsEnd::Partial,
                            .rowsPainted = c.rowsPainted,
                            .unmade = c.unmade};
        EXPECT_EQ(run(script, seen, picture), "");
        EXPECT_EQ(testing::allPixels(picture), c.shown);
        EXPECT_EQ(picture.topRows(), c.topRows);
        EXPECT_EQ(picture.storedRows(), c.storedRows);
        EXPECT_EQ(picture.orientation(), 6);
    }
}

TEST(DecodeContract, AHeaderRefusedOrTooLargeForMemoryNeverReachesThePixels) {
    PhotoHeader huge = turnedHeader();
    huge.width = 1000000;
    huge.height = 1000000;
    for (bool mayReject : {false, true}) {
        SCOPED_TRACE(mayReject ? "through a fresh raster" : "straight into the view's picture");
        {
            Picture picture = previousPhoto();
            Seen seen;
            const Script refused{
                .header = turnedHeader(), .refuseHeader = true, .mayReject = mayReject};
            EXPECT_EQ(run(refused, seen, picture), "refused");
            EXPECT_FALSE(seen.called);
            expectPreviousPhoto(picture);
        }
        {
            Picture picture = previousPhoto();
            Seen seen;
            EXPECT_EQ(run({.header = huge, .mayReject = mayReject}, seen, picture),
                      "Can't allocate the DIB handle");
            EXPECT_FALSE(seen.called);
            EXPECT_TRUE(picture.empty());
        }
    }
}

// Each step is taken once, in its turn. A step out of its turn is a fault of the caller, not of the
// file, but it is refused as a broken file is, with an error and the picture as it was, never by
// running the format's code on state it does not have; the decoder takes no step after it.
TEST(DecodeContract, AStepOutOfItsTurnIsRefusedAndLeavesThePictureAsItWas) {
    enum Step { Header, Pixels };
    struct Case {
        const char* what;
        bool refuseHeader;
        std::vector<Step> before;  // the steps taken in their turn first
        Step outOfTurn;
        int headersRead;
        int pixelsDecoded;
    };
    const Case cases[] = {
        {"the pixels before the header", false, {}, Pixels, 0, 0},
        {"the header twice", false, {Header}, Header, 1, 0},
        {"the header again after the pixels", false, {Header, Pixels}, Header, 1, 1},
        {"the pixels twice", false, {Header, Pixels}, Pixels, 1, 1},
        {"the pixels after a refused header", true, {Header}, Pixels, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        ScriptedDecoder decoder(
            {.header = turnedHeader(), .refuseHeader = c.refuseHeader, .rowsPainted = 2}, seen);
        Picture picture = previousPhoto();
        for (Step step : c.before) {
            try {
                if (step == Header) {
                    decoder.readHeader();
                } else {
                    decoder.decodePixels(picture);
                }
            } catch (const EInvalidGraphic& e) {
                EXPECT_STREQ(e.what(), "refused");
            }
        }
        const std::vector<uint32_t> before = testing::allPixels(picture);

        try {
            if (c.outOfTurn == Header) {
                decoder.readHeader();
            } else {
                decoder.decodePixels(picture);
            }
            ADD_FAILURE() << "the step out of its turn was taken";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Photo decoder used out of order");
        }
        EXPECT_EQ(testing::allPixels(picture), before);
        EXPECT_EQ(decoder.headersRead(), c.headersRead);
        EXPECT_EQ(decoder.pixelsDecoded(), c.pixelsDecoded);
        EXPECT_EQ(decoder.state(), FileDecoder::State::Failed);
        // Nor is any step taken after it.
        EXPECT_THROW(decoder.decodePixels(picture), EInvalidGraphic);
        EXPECT_EQ(decoder.pixelsDecoded(), c.pixelsDecoded);
        EXPECT_EQ(testing::allPixels(picture), before);
    }
}

// Through the loader's own order the steps go from not started to the pixels decoded.
TEST(DecodeContract, TheStepsInTheirTurnEndWithThePixelsDecoded) {
    Seen seen;
    ScriptedDecoder decoder({.header = turnedHeader(), .rowsPainted = 2}, seen);
    EXPECT_EQ(decoder.state(), FileDecoder::State::NotStarted);
    EXPECT_EQ(decoder.readHeader().width, 3);
    EXPECT_EQ(decoder.state(), FileDecoder::State::HeaderRead);
    Picture picture = previousPhoto();
    decoder.decodePixels(picture);
    EXPECT_EQ(decoder.state(), FileDecoder::State::PixelsDecoded);
    EXPECT_EQ(testing::argbAt(picture, 2, 1), paint(2, 1));
}

}  // namespace
}  // namespace vantoro
