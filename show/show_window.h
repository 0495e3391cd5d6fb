#pragma once
// What the show needs from the main window. The window implements it with its controls; the show's
// tests implement it with scripted keys and a virtual clock, so nothing here may assume real time.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "state/photo_list.h"

namespace vantoro {

// The edit boxes the show reads and writes as decimal texts.
enum class TextBox { Edit1, Edit2, Edit3, Zaderjka };

enum class ShowListBox { Unviewed, Viewed };

class ShowWindow {
  public:
    virtual ~ShowWindow() = default;

    // Time and events.
    virtual KeyStateQuery& keys() = 0;
    virtual void pumpEvents() = 0;
    // Blocks until an event has arrived, then handles what is pending.
    virtual void waitForEvents() = 0;
    virtual void sleepMs(int milliseconds) = 0;
    // Universal wall clock: a clock change moves it, a daylight-saving shift does not.
    virtual int64_t wallClockMs() = 0;
    virtual uint64_t performanceCounter() = 0;
    // True once the user asked to close the window while the show runs; never cleared.
    virtual bool closeRequested() = 0;

    // The photo view. A load failure throws the load's error.
    virtual void loadPhoto(const std::string& path) = 0;
    virtual void setUpResampler() = 0;

    // Controls. Texts are UTF-8.
    virtual std::string text(TextBox box) = 0;
    virtual void setText(TextBox box, const std::string& text) = 0;
    virtual void EnterFullScreenLayout() = 0;
    virtual void RestoreNormalLayout() = 0;
    // Whether the check box under the list box is ticked.
    virtual bool isListShown(ShowListBox box) = 0;
    // Replaces the list box's items by the list's entries, with no item selected.
    virtual void fillListBox(ShowListBox box, const PhotoList& list) = 0;
    virtual void FitListExtent(ShowListBox box) = 0;
    virtual int itemCount(ShowListBox box) = 0;
    virtual std::string itemText(ShowListBox box, int index) = 0;
    // Selects without running the list box's click handler.
    virtual void selectItem(ShowListBox box, int index) = 0;
    virtual void focusListBox(ShowListBox box) = 0;

    // Dialogs and sound.
    virtual void showMessage(std::string_view text) = 0;
    // The default error handler's box.
    virtual void showError(std::string_view message) = 0;
    virtual void beep() = 0;
};

}  // namespace vantoro
