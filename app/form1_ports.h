#pragma once
// The main window behind the show's and the catalogue's ports: TForm1's interface, the
// application's key-state query, the event pump, the dialogs and the clocks. Cheap to make; a
// handler makes one for its own run.

#include <optional>

#include "catalogue/catalogue_window.h"
#include "platform/qt/screen_awake.h"
#include "show/show_window.h"

namespace vantoro {

class TForm1;

// What both ports have (ports/window_port.h), once for either.
template <typename Port>
class Form1Port : public Port {
  public:
    explicit Form1Port(TForm1& form) : form_(form) {}

    void pumpEvents() override;
    bool closeRequested() const override;
    KeyStateQuery& keys() override;
    void showMessage(std::string_view text) override;
    void beep() override;

    void loadPhoto(const std::string& path) override;
    void useBoxFilter() override;

    std::string counterText(Counter counter) const override;
    void setCounterText(Counter counter, const std::string& text) override;
    std::string delayText() const override;

    bool isListShown(ListSide side) const override;
    void fillBox(ListSide side, const PackedEntries& entries) override;
    void fitListExtent(ListSide side) override;
    int boxCount(ListSide side) const override;
    std::string boxItemText(ListSide side, int index) const override;

  protected:
    TForm1& form_;
};

// A show makes one for its own run; the screen is kept awake while its full-screen arrangement
// stands.
class Form1ShowWindow final : public Form1Port<ShowWindow> {
  public:
    using Form1Port::Form1Port;

    void waitForEvents() override;
    void sleepMs(int milliseconds) override;
    int64_t wallClockMs() override;
    uint64_t performanceCounter() override;

    void enterFullScreenLayout() override;
    void restoreNormalLayout() override;
    void selectBoxItem(ListSide side, int index) override;
    void focusBox(ListSide side) override;

    void showError(std::string_view message) override;

  private:
    std::optional<ScreenAwake> screenAwake_;  // from the full-screen arrangement to the show's end
};

class Form1CatalogueWindow : public Form1Port<CatalogueWindow> {
  public:
    using Form1Port::Form1Port;

    std::optional<std::string> browseForFolder(std::string_view instruction) override;
    bool confirm(std::string_view text) override;

    void clearBox(ListSide side) override;
    void appendToBox(ListSide side, std::string entry) override;
    int boxSelectedIndex(ListSide side) const override;
    bool boxHasFocus(ListSide side) const override;

    void tickUnviewedOption() override;

    bool moveToTrash(const std::string& path, std::string* reason) override;

    // The window's scan state: while it is on, the commands that change the lists are disabled.
    bool isScanRunning() const override;
    void setScanRunning(bool running) override;
};

}  // namespace vantoro
