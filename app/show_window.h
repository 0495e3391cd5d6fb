#pragma once
// The main window as the show sees it: TForm1's controls, the application's key-state query, the
// event pump and the clocks behind the show's window interface. Cheap to make; a show makes one for
// its own run, and the screen is kept awake while its full-screen arrangement stands.

#include <optional>

#include "platform/screen_awake.h"
#include "show/show_window.h"

class QLineEdit;

namespace vantoro {

class ListBox;
class TForm1;

class Form1ShowWindow : public ShowWindow {
  public:
    explicit Form1ShowWindow(TForm1& form) : form_(form) {}

    KeyStateQuery& keys() override;
    void pumpEvents() override;
    void waitForEvents() override;
    void sleepMs(int milliseconds) override;
    int64_t wallClockMs() override;
    uint64_t performanceCounter() override;
    bool closeRequested() override;

    void loadPhoto(const std::string& path) override;
    void setUpResampler() override;

    std::string text(TextBox box) override;
    void setText(TextBox box, const std::string& text) override;
    void EnterFullScreenLayout() override;
    void RestoreNormalLayout() override;
    bool isListShown(ShowListBox box) override;
    void fillListBox(ShowListBox box, const PhotoList& list) override;
    void FitListExtent(ShowListBox box) override;
    int itemCount(ShowListBox box) override;
    std::string itemText(ShowListBox box, int index) override;
    void selectItem(ShowListBox box, int index) override;
    void focusListBox(ShowListBox box) override;

    void showMessage(std::string_view text) override;
    void showError(std::string_view message) override;
    void beep() override;

  private:
    QLineEdit* edit(TextBox box) const;
    ListBox* listBox(ShowListBox box) const;

    TForm1& form_;
    std::optional<ScreenAwake> screenAwake_;  // from the full-screen arrangement to the show's end
};

}  // namespace vantoro
