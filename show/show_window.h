#pragma once
// What the show needs from the main window besides what every port has (ports/window_port.h). The
// window implements it with its controls; the show's tests implement it with scripted keys and a
// virtual clock, so nothing here may assume real time.

#include <cstdint>
#include <string>
#include <string_view>

#include "ports/window_port.h"

namespace vantoro {

class ShowWindow : public WindowPort {
  public:
    // Time and events.
    // Blocks until an event has arrived, then handles what is pending.
    virtual void waitForEvents() = 0;
    virtual void sleepMs(int milliseconds) = 0;
    // Universal wall clock: a clock change moves it, a daylight-saving shift does not.
    virtual int64_t wallClockMs() = 0;
    virtual uint64_t performanceCounter() = 0;

    // The two arrangements: the photo filling the screen, and the normal window.
    virtual void enterFullScreenLayout() = 0;
    virtual void restoreNormalLayout() = 0;
    // Selects without running the list box's click handler.
    virtual void selectBoxItem(ListSide side, int index) = 0;
    virtual void focusBox(ListSide side) = 0;

    // The default error handler's box.
    virtual void showError(std::string_view message) = 0;
};

}  // namespace vantoro
