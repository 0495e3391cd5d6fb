#pragma once
// The half of the window port that the scripted windows of the show and of the catalogue share: the
// counters, the delay box, the two list boxes with their options, the message box and the beep.
// What a test reads in order goes to the log ("beep", "message <text>", "fill viewed",
// "fit unviewed"); what a test sets or reads as it stands (a box's items and selection, its focus,
// whether its option is ticked, the counters' texts) is plain state. Each subsystem's fake adds the
// other half, the event pump, the keys and the photo view, as its tests script them.

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ports/window_port.h"

namespace vantoro::testing {

template <class Port>
class FakeWindowPort : public Port {
  public:
    struct Side {
        std::vector<std::string> box;  // the list box's items
        int selected = -1;
        bool focused = false;
        bool shown = false;  // the side's option ticked, so its box shows the list
    };
    Side& side(ListSide s) { return sides_[s == ListSide::Unviewed ? 0 : 1]; }
    const Side& side(ListSide s) const { return sides_[s == ListSide::Unviewed ? 0 : 1]; }

    // The counters' texts; a counter never set reads "".
    std::map<Counter, std::string> counters;
    std::string delay;
    std::vector<std::string> log;

    // How many entries of the log equal entry.
    int logged(std::string_view entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }

    void showMessage(std::string_view text) override {
        log.push_back("message " + std::string(text));
    }
    void beep() override { log.push_back("beep"); }

    std::string counterText(Counter counter) const override {
        const auto found = counters.find(counter);
        return found == counters.end() ? std::string() : found->second;
    }
    void setCounterText(Counter counter, const std::string& text) override {
        counters[counter] = text;
    }
    std::string delayText() const override { return delay; }

    bool isListShown(ListSide s) const override { return side(s).shown; }
    void fillBox(ListSide s, const PackedEntries& entries) override {
        log.push_back("fill " + sideName(s));
        side(s).box = entries.toStrings();
        side(s).selected = -1;
    }
    void fitListExtent(ListSide s) override { log.push_back("fit " + sideName(s)); }
    int boxCount(ListSide s) const override { return static_cast<int>(side(s).box.size()); }
    std::string boxItemText(ListSide s, int index) const override {
        return side(s).box.at(static_cast<size_t>(index));
    }

  protected:
    static std::string sideName(ListSide s) {
        return s == ListSide::Unviewed ? "unviewed" : "viewed";
    }

  private:
    Side sides_[2];
};

}  // namespace vantoro::testing
