// Keys pressed as briefly as a person's quickest press (30 ms), at moments when the program is busy
// and reads no input: during a show, Escape while a camera-sized photo loads, in the delay and
// while photos follow each other, and Left arrow while a photo loads; in a list box, a Delete that
// has no entry to delete. The press is over long before the program looks at the keyboard, so what
// counts is what it remembers of it.

#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <ostream>
#include <random>
#include <thread>

#include "tests/desktop/desktop_test.h"
#include "tests/view/jpeg_fixtures.h"

// Xlib last: its macros clash with the toolkit's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vantoro::desktop {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kShortPress = 30ms;

double millisecondsOf(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

int distance(Rgb a, Rgb b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

// A photo of the tint with strong noise, stored at a high quality without chroma subsampling: as
// much data to decode as a camera's photo of that size, or more.
void writeNoisyPhoto(const fs::path& path, QSize size, Rgb tint) {
    uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(tint.red * 65536 + tint.green * 256 +
                                                         tint.blue + size.width());
    const auto noisy = [&state](int base) {
        state = state * 1664525u + 1013904223u;
        return static_cast<uint8_t>(std::clamp(base + static_cast<int>(state >> 25) - 64, 0, 255));
    };
    const Bytes file = encodeJpeg(
        size.width(), size.height(), JCS_RGB, 3,
        [&](int, int, uint8_t* out) {
            out[0] = noisy(tint.red);
            out[1] = noisy(tint.green);
            out[2] = noisy(tint.blue);
        },
        false, {}, 95, JpegLayout{1, 1, 0});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out || file.empty())
        ADD_FAILURE() << "could not write " << path << ": " << std::strerror(errno);
}

// Photos of the tints, two written at a time (one a core).
std::vector<fs::path> writeNoisyPhotos(const fs::path& folder, QSize size,
                                       const std::vector<Rgb>& tints) {
    fs::create_directories(folder);
    std::vector<fs::path> files;
    for (size_t i = 0; i < tints.size(); ++i) {
        files.push_back(
            folder / ("camera_" + std::to_string(size.width()) + "_" + std::to_string(i) + ".jpg"));
    }
    std::vector<std::thread> writers;
    for (size_t i = 0; i < files.size(); ++i) {
        writers.emplace_back(writeNoisyPhoto, files[i], size, tints[i]);
        if (writers.size() == 2 || i + 1 == files.size()) {
            for (std::thread& writer : writers) writer.join();
            writers.clear();
        }
    }
    for (const fs::path& file : files) EXPECT_TRUE(fs::is_regular_file(file)) << file;
    return files;
}

// `count` list entries over the files: each file under further names (hard links), so that a
// show of many photos costs the disk and the fixture no more than a few.
std::vector<std::string> entriesOver(const std::vector<fs::path>& files, int count) {
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) {
        const fs::path& file = files[i % files.size()];
        if (i < static_cast<int>(files.size())) {
            entries.push_back(file.string());
            continue;
        }
        fs::path link = file;
        link.replace_filename(file.stem().string() + "_" + std::to_string(i) + ".jpg");
        fs::create_hard_link(file, link);
        entries.push_back(link.string());
    }
    return entries;
}

constexpr QSize k24Megapixels{6000, 4000};
constexpr QSize k100Megapixels{12240, 8160};

const std::vector<Rgb> kTints = {{192, 64, 64}, {64, 192, 64}, {64, 64, 192}};

class ShortPress : public DesktopTest {
  protected:
    // Down, and up kShortPress later by the server's own clock, however busy the suite's process.
    void press(unsigned long keysym) {
        _XDisplay* display = session.display();
        const KeyCode code = XKeysymToKeycode(display, keysym);
        ASSERT_NE(code, 0);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, static_cast<unsigned long>(kShortPress.count()));
        XSync(display, False);
    }

    size_t seen() const { return program.list(kViewedFile).size(); }

    // The show has ended: the window is back in its normal arrangement, and the photo the show
    // showed last is selected in the seen list box (drawn in a control that a show hides).
    bool showEnded() const {
        if (fullScreen() || program.client().size() != form::kClientSize) return false;
        const size_t count = seen();
        return count > 0 && row(form::kViewedBox, static_cast<int>(count) - 1) == Row::Selected &&
               row(form::kUnviewedBox, 0) != Row::Selected;
    }

    // Lists the entries as not yet seen, with both list boxes shown, and starts the program.
    void prepare(const std::vector<std::string>& entries, int delaySeconds) {
        program.writeList(kUnviewedFile, entries);
        settings({"Top=100", "Left=50", "Zaderjka=" + std::to_string(delaySeconds),
                  "Not_Viewed_Photos_Enable=1", "Viewed_Photos_Enable=1"});
        program.start();
    }

    // One load of the photo as the user meets it: a click on its entry in the unseen list box until
    // its tint shows, after another entry's photo.
    Clock::duration oneLoad(int entry, Rgb tint, int otherEntry, Rgb otherTint) {
        const auto shows = [this](Rgb colour) {
            return [this, colour] { return distance(program.photoCentre(), colour) < 45; };
        };
        program.clickAt(form::entry(form::kUnviewedBox, otherEntry));
        EXPECT_TRUE(waitUntil(shows(otherTint), 20s));
        const Clock::time_point clicked = Clock::now();
        program.clickAt(form::entry(form::kUnviewedBox, entry));
        EXPECT_TRUE(waitUntil(shows(tint), 20s));
        return Clock::now() - clicked;
    }

    // Starts a show with the start button and presses Escape while its first photo loads: the
    // show ends after that photo, and the other entries stay unseen.
    void escapeDuringTheFirstLoad(size_t entries) {
        program.clickAt(form::kMyStart);
        // The start button's handler runs from that click: the press below reaches the program
        // after it, while the photo loads or before, and it reads no input until the load is over.
        press(XK_Escape);
        ASSERT_EQ(seen(), 0u) << "the first photo had been shown before the press came";
        ASSERT_TRUE(waitUntil([this] { return showEnded(); }, 30s))
            << "the show went on; seen " << seen();
        EXPECT_EQ(seen(), 1u);
        EXPECT_EQ(program.list(kUnviewedFile).size(), entries - 1);
    }
};

struct PhotoSize {
    const char* name;
    QSize size;
};

void PrintTo(const PhotoSize& size, std::ostream* out) {
    *out << size.name;
}

class EscapeDuringTheFirstLoad : public ShortPress,
                                 public ::testing::WithParamInterface<PhotoSize> {};

TEST_P(EscapeDuringTheFirstLoad, EndsTheShowAfterThatPhoto) {
    const std::vector<fs::path> files =
        writeNoisyPhotos(program.work() / "photos", GetParam().size, {kTints[0], kTints[1]});
    constexpr int kEntries = 6;
    // A delay far longer than the test waits: only Escape can end this show in time.
    prepare(entriesOver(files, kEntries), 600);
    escapeDuringTheFirstLoad(kEntries);
}

INSTANTIATE_TEST_SUITE_P(Desktop, EscapeDuringTheFirstLoad,
                         ::testing::Values(PhotoSize{"24MP", k24Megapixels},
                                           PhotoSize{"100MP", k100Megapixels}),
                         [](const auto& info) { return std::string(info.param.name); });

// In the delay the show pumps and sleeps 50 ms in turn; a press of 30 ms fits inside one sleep
// about two times in five. Every press must end its show, so several shows in a row, each ended by
// one press at another moment of its delay.
TEST_F(ShortPress, EscapeInTheDelayEndsTheShowWithoutAnotherPhoto) {
    std::vector<std::string> entries;
    constexpr int kShows = 8;
    for (int i = 0; i < kShows + 1; ++i)
        entries.push_back(photo("p" + std::to_string(i) + ".png", kTints[i % kTints.size()]));
    prepare(entries, 600);
    std::mt19937 random(20261218);
    for (int show = 1; show <= kShows; ++show) {
        SCOPED_TRACE("show " + std::to_string(show));
        program.clickAt(form::kMyStart);
        ASSERT_TRUE(waitUntil([&] { return seen() == static_cast<size_t>(show) && fullScreen(); }))
            << "the show did not start";
        std::this_thread::sleep_for(std::chrono::milliseconds(200 + random() % 50));
        press(XK_Escape);
        ASSERT_TRUE(waitUntil([this] { return showEnded(); }, 10s))
            << "the show went on; seen " << seen();
        EXPECT_EQ(seen(), static_cast<size_t>(show));
    }
}

// Photos back to back (a delay of 0): Escape pressed once the first is shown comes during the next
// photo's load or the pump and delay pass around it; the show ends after the photo loading then.
TEST_F(ShortPress, EscapeWhilePhotosFollowEachOtherEndsTheShowAfterThePhotoLoading) {
    const std::vector<fs::path> files =
        writeNoisyPhotos(program.work() / "photos", k24Megapixels, {kTints[0], kTints[1]});
    constexpr int kEntries = 8;
    prepare(entriesOver(files, kEntries), 0);
    program.clickAt(form::kMyStart);
    ASSERT_TRUE(waitUntil([this] { return seen() >= 1; }, 30s)) << "the show did not start";
    press(XK_Escape);
    const size_t seenAtThePress = seen();
    ASSERT_LT(seenAtThePress, static_cast<size_t>(kEntries)) << "the show ran out first";
    ASSERT_TRUE(waitUntil([this] { return showEnded(); }, 30s))
        << "the show went on; seen " << seen();
    EXPECT_LE(seen(), seenAtThePress + 1);
}

// Left arrow pressed while the second photo loads opens the review on the first, though the key
// is up long before the show looks.
TEST_F(ShortPress, LeftArrowDuringALoadOpensTheReview) {
    const std::vector<fs::path> files =
        writeNoisyPhotos(program.work() / "photos", k24Megapixels, kTints);
    prepare(entriesOver(files, 3), 0);
    const auto tintOf = [&files](const std::string& path) {
        const auto found = std::find(files.begin(), files.end(), fs::path(path));
        return found == files.end() ? Rgb{} : kTints[found - files.begin()];
    };
    const auto shows = [this](Rgb tint) {
        return [this, tint] { return distance(program.photoCentre(), tint) < 45; };
    };
    program.clickAt(form::kMyStart);
    ASSERT_TRUE(waitUntil([this] { return seen() == 1; }, 30s)) << "the show did not start";
    const Rgb first = tintOf(program.list(kViewedFile).at(0));
    // On screen once the pump after its load has run; the delay of 0 is one pass of 50 ms, and
    // the second photo loads after it.
    ASSERT_TRUE(waitUntil(shows(first), 20s));
    std::this_thread::sleep_for(150ms);
    press(XK_Left);
    ASSERT_EQ(seen(), 1u) << "the second photo had been shown before the press came";
    ASSERT_TRUE(waitUntil([this] { return seen() >= 2; }, 30s));

    EXPECT_TRUE(waitUntil(shows(first), 20s))
        << "the review did not open on the first photo; the screen shows "
        << describe(program.photoCentre());
    // The review holds the show: no third photo comes.
    EXPECT_FALSE(holdsWithin([this] { return seen() != 2; }, 3s)) << "the show went on";

    // Escape leaves the review; the show shows its last photo and ends by itself.
    press(XK_Escape);
    EXPECT_TRUE(waitUntil([this] { return showEnded(); }, 30s));
    EXPECT_EQ(seen(), 3u);
}

// Escape pressed at a moment of a show picked at random: in a load, in the pump after it or in the
// delay. The show ends with at most the photo that loaded at the press. How long after the press is
// recorded against two loads measured in the same run: a preview's (a click on an entry until its
// photo shows) and the show's own first photo (the start click until the photo is moved, which
// includes the fit to the full screen). escape_to_end_per_show_load and
// escape_to_end_per_preview_load are the largest of the tries; the parameter is the delay.
class EscapeAtAnyMoment : public ShortPress, public ::testing::WithParamInterface<int> {};

TEST_P(EscapeAtAnyMoment, EndsTheShowWithinAboutOneLoad) {
    const int delaySeconds = GetParam();
    const std::vector<fs::path> files =
        writeNoisyPhotos(program.work() / "photos", k24Megapixels, {kTints[0], kTints[1]});
    constexpr int kEntries = 20;
    constexpr int kTries = 5;
    prepare(entriesOver(files, kEntries), delaySeconds);
    const Clock::duration previewLoad = oneLoad(1, kTints[1], 0, kTints[0]);

    std::vector<Clock::duration> showLoads, tooks;
    std::mt19937 random(1218 + delaySeconds);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt));
        const size_t before = seen();
        ASSERT_LT(before + 3, static_cast<size_t>(kEntries));
        const Clock::time_point started = Clock::now();
        program.clickAt(form::kMyStart);
        ASSERT_TRUE(waitUntil([&] { return seen() > before; }, 30s)) << "the show did not start";
        showLoads.push_back(Clock::now() - started);
        // Anywhere in the next photo's cycle: its load, the pump after it, its delay.
        const auto cycle = showLoads.back() + std::chrono::seconds(delaySeconds);
        std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(
            cycle * std::uniform_real_distribution<double>(0, 1)(random)));
        const Clock::time_point pressed = Clock::now();
        press(XK_Escape);
        const size_t seenAtThePress = seen();
        while (!showEnded() && Clock::now() - pressed < 60s) std::this_thread::sleep_for(10ms);
        tooks.push_back(Clock::now() - pressed);
        ASSERT_TRUE(showEnded()) << "the show went on; seen " << seen();
        EXPECT_LE(seen(), seenAtThePress + 1);
    }
    std::vector<Clock::duration> sorted = showLoads;
    std::sort(sorted.begin(), sorted.end());
    const double showLoad = millisecondsOf(sorted[sorted.size() / 2]);
    double perShowLoad = 0;
    std::cout << "delay " << delaySeconds << " s; one load: preview " << millisecondsOf(previewLoad)
              << " ms, show (median) " << showLoad << " ms; from Escape to the show's end:";
    for (Clock::duration took : tooks) {
        std::cout << " " << millisecondsOf(took) << " ms";
        perShowLoad = std::max(perShowLoad, millisecondsOf(took) / showLoad);
    }
    const double largest = millisecondsOf(*std::max_element(tooks.begin(), tooks.end()));
    std::cout << "; largest " << perShowLoad << " show loads, "
              << largest / millisecondsOf(previewLoad) << " preview loads\n";
    RecordProperty("preview_load_ms", std::to_string(millisecondsOf(previewLoad)));
    RecordProperty("show_load_ms", std::to_string(showLoad));
    RecordProperty("escape_to_end_per_show_load", std::to_string(perShowLoad));
    RecordProperty("escape_to_end_per_preview_load",
                   std::to_string(largest / millisecondsOf(previewLoad)));
}

INSTANTIATE_TEST_SUITE_P(Desktop, EscapeAtAnyMoment, ::testing::Values(0, 1), [](const auto& info) {
    return "Delay" + std::to_string(info.param) + "s";
});

// A Delete that has no entry to delete, in a box with nothing selected or pressed while another
// control has the focus, asks nothing then; nor may it later, whatever key goes down in the box
// next, and Yes, the question's default, is never a key away from trashing a photo.
struct StrayDeleteCase {
    const char* name;
    bool elsewhere;         // pressed on another control; else in the box after a deletion
    unsigned long nextKey;  // pressed twice in the box after it
};

void PrintTo(const StrayDeleteCase& c, std::ostream* out) {
    *out << c.name;
}

class StrayDelete : public ShortPress, public ::testing::WithParamInterface<StrayDeleteCase> {};

TEST_P(StrayDelete, NeverAsksAboutAnotherEntry) {
    const StrayDeleteCase& c = GetParam();
    std::vector<std::string> entries;
    for (int i = 0; i < 4; ++i)
        entries.push_back(photo("p" + std::to_string(i) + ".png", kTints[i % kTints.size()]));
    prepare(entries, 0);
    program.clickAt(form::entry(form::kUnviewedBox, 0));
    ASSERT_TRUE(rowShows(form::kUnviewedBox, 0, Row::Selected));
    size_t trashed = 0;
    if (c.elsewhere) {
        // To the next control and back: the entry stays selected.
        session.tap(XK_Tab);
        press(XK_Delete);
        session.holding(XK_Shift_L, [this] { session.tap(XK_Tab); });
        ASSERT_FALSE(program.comesUpWithin("Information", 500ms));
        ASSERT_TRUE(rowShows(form::kUnviewedBox, 0, Row::Selected));
    } else {
        // A deletion answered Yes leaves nothing selected.
        press(XK_Delete);
        ASSERT_NE(program.waitForWindow("Information"), 0u);
        session.tap(XK_Return);
        ASSERT_TRUE(program.waitUntilGone("Information"));
        ASSERT_TRUE(waitUntil([&] { return program.trashed().size() == 1; }));
        trashed = 1;
        ASSERT_TRUE(rowShows(form::kUnviewedBox, 0, Row::Text));
        press(XK_Delete);
        ASSERT_FALSE(program.comesUpWithin("Information", 500ms));
    }
    for (int i = 0; i < 2; ++i) {
        session.tap(c.nextKey);
        EXPECT_FALSE(program.comesUpWithin("Information", 1s))
            << "the question came at press " << i + 1 << " of the next key";
        // Were it there, this would answer Yes.
        session.tap(XK_space);
    }
    EXPECT_EQ(program.trashed().size(), trashed);
    EXPECT_EQ(program.list(kUnviewedFile).size(), entries.size() - trashed);

    // The Delete key itself still asks about the entry selected when it goes down.
    session.tap(XK_Home);
    ASSERT_TRUE(rowShows(form::kUnviewedBox, 0, Row::Selected));
    session.tap(XK_Delete);
    EXPECT_NE(program.waitForWindow("Information"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, StrayDelete,
    ::testing::Values(StrayDeleteCase{"NothingSelectedThenDown", false, XK_Down},
                      StrayDeleteCase{"NothingSelectedThenHome", false, XK_Home},
                      StrayDeleteCase{"NothingSelectedThenSpace", false, XK_space},
                      StrayDeleteCase{"OnAnotherControlThenDown", true, XK_Down},
                      StrayDeleteCase{"OnAnotherControlThenSpace", true, XK_space}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantoro::desktop
