// An arrow key held down in a list box of camera-sized photos: every repeat moves the selection,
// but the repeats that come while a photo loads are served by one preview, so the window keeps
// answering and the preview settles on the selected entry about one load after the release.

#include <X11/keysym.h>

#include <fstream>
#include <thread>

#include "tests/desktop/desktop_test.h"
#include "tests/view/jpeg_fixtures.h"

namespace vantoro::desktop {
namespace {

using Clock = std::chrono::steady_clock;

// One tint a photo: a photo's noise averages out in the fitted view, its tint stays.
const std::vector<Rgb> kTints = {{64, 64, 64},   {192, 64, 64},   {64, 192, 64},
                                 {64, 64, 192},  {192, 192, 64},  {192, 64, 192},
                                 {64, 192, 192}, {192, 192, 192}, {128, 128, 128}};
constexpr int kEntries = 40;

int distance(Rgb a, Rgb b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

// The tint the colour shows, or -1 for none (the start picture, a photo half drawn).
int tintOf(Rgb colour) {
    for (size_t i = 0; i < kTints.size(); ++i)
        if (distance(colour, kTints[i]) < 45) return static_cast<int>(i);
    return -1;
}

// A 12-megapixel photo of the tint with strong noise, stored at a high quality without chroma
// subsampling: as much data to decode as a camera's photo, or more.
void writeNoisyPhoto(const fs::path& path, Rgb tint) {
    uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(tint.red * 65536 + tint.green * 256);
    const auto noisy = [&state](int base) {
        state = state * 1664525u + 1013904223u;
        return static_cast<uint8_t>(std::clamp(base + static_cast<int>(state >> 25) - 64, 0, 255));
    };
    const Bytes file = encodeJpeg(
        4000, 3000, JCS_RGB, 3,
        [&](int, int, uint8_t* out) {
            out[0] = noisy(tint.red);
            out[1] = noisy(tint.green);
            out[2] = noisy(tint.blue);
        },
        false, {}, 95, JpegLayout{1, 1, 0});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

class HeldKey : public DesktopTest {
  protected:
    void SetUp() override {
        const fs::path folder = program.work() / "photos";
        fs::create_directories(folder);
        std::vector<fs::path> files;
        for (size_t i = 0; i < kTints.size(); ++i)
            files.push_back(folder / ("camera_" + std::to_string(i) + ".jpg"));
        // Two at a time, one a core.
        std::vector<std::thread> writers;
        for (size_t i = 0; i < files.size(); ++i) {
            writers.emplace_back(writeNoisyPhoto, files[i], kTints[i]);
            if (writers.size() == 2 || i + 1 == files.size()) {
                for (std::thread& writer : writers) writer.join();
                writers.clear();
            }
        }
        for (int i = 0; i < kEntries; ++i) entries_.push_back(files[i % files.size()].string());
        program.writeList(kUnviewedFile, entries_);
        settings({"Top=100", "Left=50", "Not_Viewed_Photos_Enable=1"});
        program.start();
    }

    int shownTint() const { return tintOf(program.photoCentre()); }

    std::vector<std::string> entries_;
};

TEST_F(HeldKey, TheArrowKeysRepeatsWhileAPhotoLoadsAreServedByOnePreview) {
    // One load, as the user meets it: a click on the entry until its photo shows.
    program.clickAt(form::entry(form::kUnviewedBox, 0));
    ASSERT_TRUE(waitUntil([&] { return shownTint() == 0; }, 10s));
    const Clock::time_point clicked = Clock::now();
    program.clickAt(form::entry(form::kUnviewedBox, 1));
    ASSERT_TRUE(waitUntil([&] { return shownTint() == 1; }, 10s));
    const auto oneLoad = Clock::now() - clicked;

    // Held for a second and a half, or three loads on a machine slower than that, and on a busy
    // machine, whose loads vary, on until the preview has moved on twice (or the deadline passes):
    // the server repeats the key about twenty times a second.
    const auto held = std::max<Clock::duration>(1500ms, 3 * oneLoad);
    const auto heldAtMost = std::chrono::duration_cast<Clock::duration>(held * deadlineScale());
    int changesWhileHeld = 0;
    int last = shownTint();
    session.keyDown(XK_Down);
    const Clock::time_point pressed = Clock::now();
    while (Clock::now() - pressed < held ||
           (changesWhileHeld < 2 && Clock::now() - pressed < heldAtMost)) {
        const int now = shownTint();
        if (now >= 0 && now != last) ++changesWhileHeld;
        if (now >= 0) last = now;
        std::this_thread::sleep_for(20ms);
    }
    session.keyUp(XK_Down);
    const Clock::time_point released = Clock::now();

    // The preview settles when it has stood still for three seconds.
    Clock::time_point lastChange = released;
    while (Clock::now() - lastChange < 3s && Clock::now() - released < 30s) {
        const int now = shownTint();
        if (now >= 0 && now != last) {
            last = now;
            lastChange = Clock::now();
        }
        std::this_thread::sleep_for(20ms);
    }
    const auto settling = lastChange - released;
    const auto ms = [](auto d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    RecordProperty("one_load_ms", std::to_string(ms(oneLoad)));
    RecordProperty("settled_after_release_ms", std::to_string(ms(settling)));
    std::cout << "one load " << ms(oneLoad) << " ms, settled " << ms(settling)
              << " ms after the release\n";

    // The window answered while the key was held: the preview moved on more than once.
    EXPECT_GE(changesWhileHeld, 2);
    // Settled within the load in hand at the release and one more, with room for a busy machine.
    EXPECT_LE(settling, 2 * oneLoad + 700ms)
        << "the preview went on changing " << ms(settling) << " ms after the release (one load "
        << ms(oneLoad) << " ms)";

    // The preview shows the selected entry: Delete removes the selected entry, whose photo it is.
    session.tap(XK_Delete);
    ASSERT_NE(program.waitForWindow("Information"), 0u);
    session.tap(XK_Return);
    ASSERT_TRUE(program.waitUntilGone("Information"));
    ASSERT_TRUE(waitUntil([&] { return program.list(kUnviewedFile).size() == kEntries - 1; }));
    const std::vector<std::string> left = program.list(kUnviewedFile);
    int removed = 0;
    while (removed < kEntries - 1 && left[removed] == entries_[removed]) ++removed;
    EXPECT_GE(removed, 3) << "the selection hardly moved";
    EXPECT_EQ(last, removed % static_cast<int>(kTints.size()))
        << "the preview settled on another entry than the selected " << removed;
}

}  // namespace
}  // namespace vantoro::desktop
