// Loading and fitting at once, the fit worked out beside the decoding, gives what loading and then
// fitting gives, to the pixel, whichever way the load ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exif_fixtures.h"
#include "jpeg_fixtures.h"
#include "platform/core/errors.h"
#include "profile_fixtures.h"
#include "tests/scratch_folder.h"
#include "view/core/decoders.h"
#include "view/core/photo_loader.h"
#include "view/core/view_drawing.h"
#include "view_fixtures.h"

namespace vantoro {
namespace {

// The extension is kept without its dot, which the test adds when it names the file. The name
// appears only in failure traces.
struct Case {
    std::string name;
    Bytes file;
    const char* extension;
};

std::vector<Case> cases() {
    // Tall enough for the fit to go in many bands, and for a cut to leave the decoder's fill.
    constexpr int kWidth = 480, kHeight = 720;
    const Bytes photo =
        encodeJpeg(kWidth, kHeight, JCS_RGB, 3, cameraLikeSamples(kWidth, kHeight), false, {}, 90);
    const Bytes progressive =
        encodeJpeg(kWidth, kHeight, JCS_RGB, 3, cameraLikeSamples(kWidth, kHeight), true, {}, 90);
    const Bytes profiled =
        encodeJpeg(kWidth, kHeight, JCS_RGB, 3, cameraLikeSamples(kWidth, kHeight), false,
                   wideGamutProfile(), 90);
    // Rows of one colour first, which the decoder holds only as their colour (not black, which
    // is what pages never written read as).
    const auto samples = cameraLikeSamples(kWidth, kHeight);
    // The samples lambda is captured by copy, so the wrapper has to be mutable to call it if it
    // keeps state. Row 300 is not a multiple of 8 (37 * 8 = 296), so the last flat rows and the
    // first photo rows share a row of JPEG blocks, and the change does not fall on a block edge.
    const Bytes skyAbove =
        encodeJpeg(kWidth, kHeight, JCS_RGB, 3, [samples](int x, int y, uint8_t* s) mutable {
            samples(x, y, s);
            if (y < 300) {
                s[0] = 90;
                s[1] = 160;
                s[2] = 200;
            }
        });
    const auto grey = [](int, int, uint8_t* s) { s[0] = s[1] = s[2] = 77; };
    // Rows of the same samples first, whose dithered rows the decoder holds apart.
    const Bytes greyAbove =
        encodeJpeg(kWidth, kHeight, JCS_GRAYSCALE, 1, [samples](int x, int y, uint8_t* s) mutable {
            // The generator writes three samples a pixel while a grey JPEG has room for one, so it
            // goes through this buffer and only the first sample is kept.
            uint8_t rgb[3];
            samples(x, y, rgb);
            s[0] = y < 300 ? 200 : rgb[0];
        });
    // Half the progressive file is kept, then every 97th byte of the second half of that is
    // changed. Of 40000 bytes, 20000 stay and bytes 10000, 10097, 10194 and so on are altered, so
    // the first quarter of the file remains as encoded. XOR with a value other than zero changes
    // each byte it touches.
    Bytes damaged = progressive;
    damaged.resize(damaged.size() / 2);
    for (size_t i = damaged.size() / 2; i < damaged.size(); i += 97) damaged[i] ^= 0x5A;
    return {
        {"baseline", photo, "jpg"},
        {"progressive", progressive, "jpg"},
        {"turned by its EXIF tag", withSegment(photo, exifOrientationSegment(6)), "jpg"},
        {"mirrored by its EXIF tag", withSegment(photo, exifOrientationSegment(2)), "jpg"},
        {"with a wide-gamut profile", profiled, "jpg"},
        {"turned, with a wide-gamut profile", withSegment(profiled, exifOrientationSegment(8)),
         "jpg"},
        {"cut half way", Bytes(photo.begin(), photo.begin() + static_cast<long>(photo.size() / 2)),
         "jpg"},
        {"sky above the photo", skyAbove, "jpg"},
        {"one colour", encodeJpeg(kWidth, kHeight, JCS_RGB, 3, grey, false, {}, 90), "jpg"},
        {"grey, one grey above the photo", greyAbove, "jpg"},
        {"damaged", damaged, "jpg"},
        {"a bitmap, whose decoder does not tell its rows",
         testing::bmp24(300, 200, [](int x, int y) { return uint32_t(x * 7 + y * 3) * 0x010203u; }),
         "bmp"},
    };
}

// Both routes run on the same file, and four things must agree: the error text, the picture left
// behind, the rectangle and the fitted pixels. Failed loads are compared too, not skipped.
TEST(LoadAndFit, GivesWhatLoadingAndThenFittingGives) {
    testing::ScratchFolder folder(testing::ScratchFolder::Use::Aside);
    for (const Case& c : cases()) {
        const std::string path = folder.file("photo." + std::string(c.extension), c.file);
        for (const ScalingFilter filter : {ScalingFilter::Box, ScalingFilter::Nearest}) {
            // A 480 x 720 photo is bound by height in the first view (317 / 720), fits whole in
            // the second, and is bound by width in the third (33 / 480), where it shrinks to about
            // a fifteenth.
            for (const auto& [width, height] : {std::pair{317, 317}, {1920, 1080}, {33, 700}}) {
                SCOPED_TRACE(c.name + (filter == ScalingFilter::Box ? ", box, " : ", nearest, ") +
                             std::to_string(width) + " x " + std::to_string(height));
                // Both routes start from this same small picture, so that what a failed load
                // leaves, be it old pixels or partly decoded ones, can be compared.
                Picture loaded = testing::makePicture(5, 5, [](int, int) { return 0xFF102030u; });
                std::string loadError;
                try {
                    loadPhotoByPath(path, loaded);
                } catch (const Error& e) {
                    loadError = e.what();
                }
                // This also runs after a failed load, on whatever picture that load left.
                const FittedPicture expected = fitIntoView(loaded, width, height, filter);

                Picture picture = testing::makePicture(5, 5, [](int, int) { return 0xFF102030u; });
                FittedPicture fitted;
                try {
                    fitted = loadAndFit(path, picture, width, height, filter);
                    // Reached only when nothing was thrown, so loading alone must not have thrown
                    // either, which leaves loadError empty.
                    EXPECT_EQ(loadError, "");
                } catch (const Error& e) {
                    // An error thrown here but not by loading alone fails as well, since the text
                    // is then compared with an empty string.
                    EXPECT_EQ(e.what(), loadError);
                    // The throw left no fitted picture to compare, so the picture it did leave is
                    // fitted here instead.
                    fitted = fitIntoView(picture, width, height, filter);
                }
                EXPECT_EQ(testing::allPixels(picture), testing::allPixels(loaded));
                EXPECT_EQ(fitted.rect, expected.rect);
                EXPECT_EQ(testing::allPixels(fitted.picture), testing::allPixels(expected.picture));
            }
        }
    }
}

// A decoder that tells rows finished and then changes them, against what view/core/decoders.h asks:
// the fit beside the decoding finds it out at the end and fits the picture as it is.
class PromiseBreaker final : public FileDecoder {
  public:
    enum class Breach { FillOverFinishedRows, TopRowsAfterFinishedRows };
    explicit PromiseBreaker(Breach breach) : breach_(breach) {}

  private:
    PhotoHeader onReadHeader() override {
        PhotoHeader header;
        header.width = header.height = 64;
        return header;
    }
    // The order is the point: all rows are written, all 64 are told finished, and only then is
    // half of the picture changed.
    PixelsOutcome onDecodePixels(Picture& picture) override {
        // Blue is x * 4 and green y * 4, neither above 252, with red at 0. Pixel (10, 20) is 40 +
        // 20480, or 0xFF005028. The pure red and pure green used below therefore never occur here,
        // and a fit that kept the old rows would differ.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                testing::setArgb(picture, x, y,
                                 0xFF000000u | static_cast<uint32_t>(x * 4 + y * 1024));
        rowsFinished(64);
        if (breach_ == Breach::FillOverFinishedRows) {
            picture.fillFrom(32, 0xFFFF0000u);
        } else {
            picture.setTopRows(32, 0xFF00FF00u);
        }
        return {};
    }
    bool mayRejectPixels() const override { return false; }
    bool tellsFinishedRows() const override { return true; }

    Breach breach_;
};

// Fitting 64 x 64 into 16 x 16 makes each view pixel from a 4 x 4 block, so a change to 32 rows
// shows in 8 rows of the view.
TEST(LoadAndFit, ADecoderBreakingItsPromiseStillGivesWhatFittingGives) {
    for (const auto breach : {PromiseBreaker::Breach::FillOverFinishedRows,
                              PromiseBreaker::Breach::TopRowsAfterFinishedRows}) {
        SCOPED_TRACE(breach == PromiseBreaker::Breach::FillOverFinishedRows
                         ? "a fill over finished rows"
                         : "rows above set after finished rows");
        Picture picture;
        PromiseBreaker decoder(breach);
        // The picture handed over must be the one the lambda decodes into, as the fit reads it
        // while the rows arrive.
        const FittedPicture fitted =
            fitWhileDecoding([&](PixelsWatcher* watcher) { decodeInto(decoder, picture, watcher); },
                             picture, 16, 16, ScalingFilter::Box);
        // Fitted after decoding has ended, so it sees the picture with the late change in it.
        const FittedPicture expected = fitIntoView(picture, 16, 16, ScalingFilter::Box);
        EXPECT_EQ(testing::allPixels(fitted.picture), testing::allPixels(expected.picture));
    }
}

}  // namespace
}  // namespace vantoro
