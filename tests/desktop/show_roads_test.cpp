// The show as a user runs it: start, pause, the review with the arrows, Escape; and a show that
// runs out of photos. Keys the show samples between its steps are held until the show has seen
// them.

#include <X11/keysym.h>

#include <map>

#include "tests/desktop/desktop_test.h"

namespace vantoro::desktop {
namespace {

constexpr QPoint kStoredPlace{50, 100};

class ShowRoads : public DesktopTest {
  protected:
    void prepare(int delaySeconds) {
        paths_ = {photo("red.png", kRed), photo("green.png", kGreen), photo("blue.png", kBlue)};
        colours_ = {{paths_[0], kRed}, {paths_[1], kGreen}, {paths_[2], kBlue}};
        program.writeList(kUnviewedFile, paths_);
        settings({"Top=100", "Left=50", "Zaderjka=" + std::to_string(delaySeconds),
                  "Not_Viewed_Photos_Enable=1", "Viewed_Photos_Enable=1"});
        program.start();
    }

    size_t seen() const { return program.list(kViewedFile).size(); }
    // The colour of the photo the show moved to the seen list as its n-th (from 1).
    Rgb seenColour(size_t n) const { return colours_.at(program.list(kViewedFile).at(n - 1)); }

    void startShow() {
        program.clickAt(form::kMyStart);
        ASSERT_TRUE(waitUntil([this] { return fullScreen(); })) << "the show did not start";
    }

    // Back in the normal arrangement at the place it had before the show.
    void expectRestored() {
        EXPECT_TRUE(waitUntil(
            [this] {
                return program.frame().topLeft() == kStoredPlace &&
                       program.client().size() == QSize(807, 402);
            },
            3s))
            << "frame at " << program.frame().x() << "," << program.frame().y();
    }

    std::vector<std::string> paths_;
    std::map<std::string, Rgb> colours_;
};

TEST_F(ShowRoads, PauseHoldsThePhotoTheReviewStepsBackAndEscapeEndsTheShow) {
    // Long enough for the pause to come well inside the first photo's delay on a busy machine.
    constexpr auto kDelay = 6s;
    prepare(kDelay.count());
    startShow();
    ASSERT_TRUE(waitUntil([this] { return seen() == 1; }));
    const auto firstShown = std::chrono::steady_clock::now();
    const Rgb first = seenColour(1);
    EXPECT_TRUE(program.waitForPhoto(first));

    // Pause during the delay: the show stops after it, with the same photo on screen. Until well
    // past the moment the show would have moved on, it never does.
    session.tap(XK_Pause);
    const auto pastTheDelay = std::chrono::duration_cast<std::chrono::milliseconds>(
        firstShown + kDelay + 1500ms - std::chrono::steady_clock::now());
    EXPECT_FALSE(holdsWithin([this] { return seen() != 1; }, pastTheDelay))
        << "the show went on through the pause";
    EXPECT_EQ(program.photoCentre(), first);

    // Any other key goes on: the next photo comes at once.
    session.tap(XK_space);
    ASSERT_TRUE(waitUntil([this] { return seen() == 2; }, 3s));
    const Rgb second = seenColour(2);
    EXPECT_TRUE(program.waitForPhoto(second));

    // Left arrow opens the review on the photo before; Right arrow returns to the newest.
    ASSERT_TRUE(holdUntil(
        XK_Left, [&] { return program.photoCentre() == first; }, 5s))
        << "the review did not open";
    EXPECT_EQ(seen(), 2u);
    session.tap(XK_Right);
    EXPECT_TRUE(program.waitForPhoto(second, 3s));
    // Escape leaves the review; held, it ends the show too, after the photo the show picks next.
    EXPECT_TRUE(holdUntil(XK_Escape, [this] { return !fullScreen(); }));

    expectRestored();
    EXPECT_EQ(seen(), 3u);
    EXPECT_TRUE(program.list(kUnviewedFile).empty());
    EXPECT_TRUE(rowShows(form::kViewedBox, 2, Row::Selected)) << "the last shown photo is selected";
    EXPECT_FALSE(program.hasWindow(kBoxCaption));
}

TEST_F(ShowRoads, EscapeEndsTheShowAfterThePhotoOnScreen) {
    prepare(30);
    startShow();
    ASSERT_TRUE(waitUntil([this] { return seen() == 1; }));
    EXPECT_TRUE(program.waitForPhoto(seenColour(1)));
    EXPECT_TRUE(holdUntil(XK_Escape, [this] { return !fullScreen(); }));
    expectRestored();
    EXPECT_EQ(seen(), 1u);
    EXPECT_EQ(program.list(kUnviewedFile).size(), 2u);
    EXPECT_TRUE(rowShows(form::kViewedBox, 0, Row::Selected));
    EXPECT_TRUE(rowShows(form::kUnviewedBox, 1, Row::Text));
}

TEST_F(ShowRoads, AShowThatRunsOutOfPhotosReturnsToTheWindowByItself) {
    prepare(0);
    startShow();
    ASSERT_TRUE(waitUntil([this] { return !fullScreen(); }, 15s)) << "the show did not end";
    expectRestored();
    EXPECT_TRUE(program.list(kUnviewedFile).empty());
    std::vector<std::string> seenPaths = program.list(kViewedFile);
    std::sort(seenPaths.begin(), seenPaths.end());
    std::vector<std::string> expected = paths_;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seenPaths, expected);
    EXPECT_TRUE(rowShows(form::kViewedBox, 2, Row::Selected));
    EXPECT_TRUE(rowShows(form::kUnviewedBox, 0, Row::Empty));

    // With nothing left to show, the start button only says so.
    program.clickAt(form::kMyStart);
    EXPECT_NE(program.waitForWindow(kBoxCaption), 0u);
    session.tap(XK_Return);
    EXPECT_TRUE(program.waitUntilGone(kBoxCaption));
    EXPECT_FALSE(fullScreen());
}

}  // namespace
}  // namespace vantoro::desktop
