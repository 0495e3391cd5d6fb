#pragma once
// The main window as the catalogue sees it: TForm1's controls behind the catalogue's window
// interface. Cheap to make; a handler makes one for its own run.

#include "catalogue/catalogue_window.h"

class QLineEdit;

namespace vantoro {

class ListBox;
class TForm1;

class Form1CatalogueWindow : public CatalogueWindow {
  public:
    explicit Form1CatalogueWindow(TForm1& form) : form_(form) {}

    std::optional<std::string> browseForFolder(std::string_view instruction) override;
    void showMessage(std::string_view text) override;
    bool confirm(std::string_view text) override;
    void beep() override;
    void pumpEvents() override;
    bool isDeleteKeyReported() override;

    void clearBox(ListSide side) override;
    void fillBox(ListSide side, const PackedEntries& entries) override;
    void appendToBox(ListSide side, std::string entry) override;
    int boxCount(ListSide side) const override;
    std::string boxItemText(ListSide side, int index) const override;
    int boxSelectedIndex(ListSide side) const override;
    bool boxHasFocus(ListSide side) const override;
    void fitListExtent(ListSide side) override;

    bool isUnviewedOptionTicked() const override;
    void tickUnviewedOption() override;

    std::string counterText(ListSide side) const override;
    void setCounterText(ListSide side, std::string text) override;

    void loadPhoto(const std::string& path) override;
    void setUpResampler() override;

    bool moveToTrash(const std::string& path, std::string* reason) override;

    bool closeRequested() const override;

    // Disables the add, start and clear-statistics buttons and CheckBox1 while a scan runs.
    bool isScanRunning() const override;
    void setScanRunning(bool running) override;

  private:
    ListBox* box(ListSide side) const;
    QLineEdit* counter(ListSide side) const;

    TForm1& form_;
};

}  // namespace vantoro
