#pragma once
// A scripted main window for the show's tests, over the half every scripted window shares
// (tests/fake_window_port.h). Time is virtual: sleeping advances it, pumping does not. Window
// events (key-downs, key-ups, a close request, a clock change) are scheduled at virtual times and
// handled by the first pump at or after their time; waiting for events jumps the clock to the next
// one. A key-down runs what the real window's key handler runs during a show: the pause release
// rule. The show's random picks are scripted as positions in the unseen list. Besides the shared
// half's entries, the log holds the loads, the box filter put in use, the layouts, the error box
// and the show's own list-box calls in order: "load a.jpg", "resampler", "enter", "restore",
// "error <message>", "select 3", "focus viewed".

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "show/show_window.h"
#include "state/form_state.h"
#include "tests/fake_window_port.h"

namespace vantoro::testing {

inline constexpr int kSpaceKey = 32;

// Key marks as the real key-state query keeps them: down now, and pressed since the last query.
class FakeKeys : public KeyStateQuery {
  public:
    bool isKeyReported(VirtualKey key) override;

    void down(int key);
    void up(int key);
    // A press whose key-down no query has seen yet, the key already released.
    void pressedEarlier(VirtualKey key) { marks_[static_cast<int>(key)].pressed = true; }

    // Every query in order.
    std::vector<VirtualKey> queries;

  private:
    struct Mark {
        bool down = false;
        bool pressed = false;
    };
    std::map<int, Mark> marks_;
};

// The counter value that, as the show's random pick's seed, picks position among count entries
// (0 <= position < count): the generator worked backwards once, here, so that tests script picks.
uint64_t seedPicking(int position, int count);

class FakeShowWindow : public FakeWindowPort<ShowWindow> {
  public:
    explicit FakeShowWindow(FormState& state);

    // --- Script.
    void at(int64_t time, std::function<void()> event);
    // Key-down at time and key-up at time + heldMs (0: released within the same pump).
    void keyPress(int64_t time, int key, int64_t heldMs = 0);
    void keyPress(int64_t time, VirtualKey key, int64_t heldMs = 0) {
        keyPress(time, static_cast<int>(key), heldMs);
    }
    void requestClose(int64_t time);
    // Positions in the unseen list of the next photos the show picks, in order; once used up, the
    // show picks the first.
    std::vector<int> picks;
    std::set<std::string> unloadablePhotos;
    // Called when the box filter is put in use after a show's load, that is once a photo has been
    // moved.
    std::function<void()> afterPhotoMoved;
    std::function<void(const std::string&)> onLoad;
    // Virtual time a load takes.
    int64_t loadMs = 0;

    // --- What happened.
    FakeKeys keyboard;
    int64_t now = 0;          // virtual time, ms
    int64_t clockOffset = 0;  // what a clock change added to the wall clock
    int pumps = 0;
    int waits = 0;
    int sleeps = 0;
    struct Load {
        std::string path;
        int64_t time;
    };
    std::vector<Load> loads;

    // --- ShowWindow.
    KeyStateQuery& keys() override { return keyboard; }
    void pumpEvents() override;
    void waitForEvents() override;
    void sleepMs(int milliseconds) override;
    int64_t wallClockMs() override { return now + clockOffset; }
    uint64_t performanceCounter() override;
    bool closeRequested() const override { return closeRequested_ || stuck_; }
    void loadPhoto(const std::string& path) override;
    void useBoxFilter() override;
    void enterFullScreenLayout() override { log.push_back("enter"); }
    void restoreNormalLayout() override { log.push_back("restore"); }
    void selectBoxItem(ListSide box, int index) override;
    void focusBox(ListSide box) override;
    void showError(std::string_view message) override;

  private:
    void handleDueEvents();
    void advance(int64_t ms);

    FormState& state_;
    std::multimap<int64_t, std::function<void()>> events_;  // equal times keep their order
    size_t nextPick_ = 0;
    int pumpsWithoutTime_ = 0;
    bool closeRequested_ = false;
    bool stuck_ = false;
};

}  // namespace vantoro::testing
