#pragma once
// The main window's interface, as the subsystems below the window see it. This is what the show
// and the catalogue both need: the event pump and close request, the key-state query, the message
// box and the beep, the photo view, the counters and the delay box, and the list box of each side.
// Each subsystem's own port (show/show_window.h, catalogue/catalogue_window.h) adds only its own;
// the main window implements them with its controls (app/form1_ports.*), tests with scripted
// fakes. A header alone: it is the subsystems' contract with the window, not a library.

#include <string>
#include <string_view>

#include "platform/core/key_state.h"
#include "state/list_side.h"
#include "state/packed_entries.h"

namespace vantoro {

// The three counters under the lists, by what they count: the photos not seen yet, the photos seen
// over all shows, and the photos shown since the program started.
enum class Counter { Unviewed, Viewed, ShownThisRun };

// The counter of a side's list.
inline Counter counterOf(ListSide side) {
    return side == ListSide::Unviewed ? Counter::Unviewed : Counter::Viewed;
}

class WindowPort {
  public:
    virtual ~WindowPort() = default;

    // Handles the events that are pending, then returns.
    virtual void pumpEvents() = 0;
    // True once the user asked to close the window while a long loop runs; never cleared.
    virtual bool closeRequested() const = 0;
    virtual KeyStateQuery& keys() = 0;
    virtual void showMessage(std::string_view text) = 0;
    virtual void beep() = 0;

    // The photo view: load a photo by path (throws the load's errors), then make the box filter
    // the one it scales with, from then on (it starts with nearest neighbour).
    virtual void loadPhoto(const std::string& path) = 0;
    virtual void useBoxFilter() = 0;

    // The counters and the delay box, as the decimal texts they show (UTF-8; a user may have typed
    // anything into the delay box).
    virtual std::string counterText(Counter counter) const = 0;
    virtual void setCounterText(Counter counter, const std::string& text) = 0;
    virtual std::string delayText() const = 0;

    // The list boxes. A box holds its own copy of the entries: filling replaces them by a copy and
    // leaves no item selected.
    // Whether the side's option (the check box under its box) is ticked, so its box shows the list.
    virtual bool isListShown(ListSide side) const = 0;
    virtual void fillBox(ListSide side, const PackedEntries& entries) = 0;
    // Sizes the box's horizontal scrolling to its widest entry.
    virtual void fitListExtent(ListSide side) = 0;
    virtual int boxCount(ListSide side) const = 0;
    virtual std::string boxItemText(ListSide side, int index) const = 0;
};

}  // namespace vantoro
