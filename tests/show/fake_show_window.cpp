#include "tests/show/fake_show_window.h"

#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "show/pause.h"

namespace vantoro::testing {

bool FakeKeys::isKeyReported(VirtualKey key) {
    queries.push_back(key);
    Mark& mark = marks_[static_cast<int>(key)];
    const bool reported = mark.down || mark.pressed;
    mark.pressed = false;
    return reported;
}

void FakeKeys::down(int key) {
    marks_[key].down = true;
    marks_[key].pressed = true;
}

void FakeKeys::up(int key) {
    marks_[key].down = false;
}

FakeShowWindow::FakeShowWindow(FormState& state) : state_(state) {}

void FakeShowWindow::at(int64_t time, std::function<void()> event) {
    events_.emplace(time, std::move(event));
}

void FakeShowWindow::keyPress(int64_t time, int key, int64_t heldMs) {
    at(time, [this, key] {
        keyboard.down(key);
        // The window's key handler during a show: the release rule. Its full-view branch queries
        // nothing, as no full view stands in a show.
        PauseReleaseRule(state_, keyboard);
    });
    at(time + heldMs, [this, key] { keyboard.up(key); });
}

void FakeShowWindow::requestClose(int64_t time) {
    at(time, [this] { closeRequested_ = true; });
}

void FakeShowWindow::handleDueEvents() {
    while (!events_.empty() && events_.begin()->first <= now) {
        auto event = std::move(events_.begin()->second);
        events_.erase(events_.begin());
        event();
    }
}

void FakeShowWindow::advance(int64_t ms) {
    now += ms;
    if (ms > 0) pumpsWithoutTime_ = 0;
}

void FakeShowWindow::pumpEvents() {
    ++pumps;
    if (++pumpsWithoutTime_ > 100'000) {
        // A loop that pumps without ever waiting or sleeping would never see the clock move.
        ADD_FAILURE() << "pumping in a tight loop at " << now << " ms";
        stuck_ = true;
    }
    handleDueEvents();
}

void FakeShowWindow::waitForEvents() {
    ++waits;
    if (events_.empty()) {
        // A real window would wait for the user for ever; end the show instead of hanging the test.
        ADD_FAILURE() << "waiting for an event that the script never sends, at " << now << " ms";
        stuck_ = true;
        return;
    }
    if (events_.begin()->first > now) advance(events_.begin()->first - now);
    handleDueEvents();
}

void FakeShowWindow::sleepMs(int milliseconds) {
    ++sleeps;
    advance(milliseconds);
}

uint64_t seedPicking(int position, int count) {
    if (position < 0 || position >= count) {
        ADD_FAILURE() << "no position " << position << " among " << count << " photos";
        return 0;
    }
    // The pick is the high half of state * count: the least state whose product reaches
    // position * 2^32 picks position. The seed is the state before the step state * a + 1, undone
    // with the inverse of a modulo 2^32 (a is odd; each Newton step doubles the correct bits).
    const uint64_t product = static_cast<uint64_t>(position) << 32;
    const auto state = static_cast<uint32_t>((product + static_cast<uint64_t>(count) - 1) /
                                             static_cast<uint64_t>(count));
    constexpr uint32_t a = 134775813u;
    uint32_t inverse = a;
    for (int step = 0; step < 5; ++step) inverse *= 2u - a * inverse;
    return static_cast<uint32_t>((state - 1u) * inverse);
}

uint64_t FakeShowWindow::performanceCounter() {
    // The show reads the counter for its pick only, right after counting the unseen list.
    const int position = nextPick_ < picks.size() ? picks[nextPick_++] : 0;
    return seedPicking(position, state_.UnviewedList.count());
}

void FakeShowWindow::loadPhoto(const std::string& path) {
    if (onLoad) onLoad(path);
    if (unloadablePhotos.count(path) != 0) throw EFOpenError(path, ENOENT);
    log.push_back("load " + path);
    loads.push_back({path, now});
    advance(loadMs);
}

void FakeShowWindow::useBoxFilter() {
    log.push_back("resampler");
    if (afterPhotoMoved) afterPhotoMoved();
}

void FakeShowWindow::selectBoxItem(ListSide box, int index) {
    log.push_back("select " + std::to_string(index));
    side(box).selected = index;
}

void FakeShowWindow::focusBox(ListSide box) {
    log.push_back("focus " + sideName(box));
}

void FakeShowWindow::showError(std::string_view message) {
    log.push_back("error " + std::string(message));
}

}  // namespace vantoro::testing
