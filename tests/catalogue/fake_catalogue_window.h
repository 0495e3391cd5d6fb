#pragma once
// A scripted stand-in for the main window: dialogs answered from fields, boxes as plain vectors
// (tests/fake_window_port.h), and a hook that runs at every pump so tests can act in the middle of
// a scan.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_window.h"
#include "platform/core/errors.h"
#include "tests/fake_window_port.h"

namespace vantoro::testing {

class FakeCatalogueWindow : public FakeWindowPort<CatalogueWindow>, private KeyStateQuery {
  public:
    // The counters read "0" and the delay box "0" until a test or the catalogue sets them.
    FakeCatalogueWindow() {
        counters = {{Counter::Unviewed, "0"}, {Counter::Viewed, "0"}, {Counter::ShownThisRun, "0"}};
        delay = "0";
    }

    // What the dialogs answer.
    std::optional<std::string> chosenFolder;
    bool confirmAnswer = true;
    bool deleteKeyDown = true;
    // A refusal reason makes moveToTrash fail with it.
    std::optional<std::string> trashRefusal;
    bool closeAsked = false;
    std::function<void()> onPump;

    // What the catalogue did, besides the log of the shared half.
    std::vector<std::string> browseInstructions;
    std::vector<std::string> confirmations;
    std::vector<std::string> trashed;
    std::vector<std::string> loadedPhotos;
    int pumps = 0;
    int deleteKeyQueries = 0;
    int boxFilterUses = 0;
    int unviewedOptionClicks = 0;  // times CheckBox1's handler ran
    bool scanRunning = false;
    std::vector<bool> scanRunningChanges;

    std::optional<std::string> browseForFolder(std::string_view instruction) override {
        browseInstructions.emplace_back(instruction);
        return chosenFolder;
    }
    bool confirm(std::string_view text) override {
        confirmations.emplace_back(text);
        return confirmAnswer;
    }
    void pumpEvents() override {
        ++pumps;
        if (onPump) onPump();
    }
    KeyStateQuery& keys() override { return *this; }
    // Only the Delete key is scripted; it is down while deleteKeyDown holds.
    bool isKeyReported(VirtualKey key) override {
        if (key != VirtualKey::Delete) return false;
        ++deleteKeyQueries;
        return deleteKeyDown;
    }

    void clearBox(ListSide s) override {
        side(s).box.clear();
        side(s).selected = -1;
    }
    void appendToBox(ListSide s, std::string entry) override {
        side(s).box.push_back(std::move(entry));
    }
    int boxSelectedIndex(ListSide s) const override { return side(s).selected; }
    bool boxHasFocus(ListSide s) const override { return side(s).focused; }

    // As CheckBox1Click does once the box is ticked: the option's list is shown in its box.
    std::function<void()> onUnviewedOptionClick;
    void tickUnviewedOption() override {
        if (side(ListSide::Unviewed).shown) return;
        side(ListSide::Unviewed).shown = true;
        ++unviewedOptionClicks;
        if (onUnviewedOptionClick) onUnviewedOptionClick();
    }

    // A load error makes loadPhoto throw it, as an undecodable photo does.
    std::optional<std::string> loadError;
    void loadPhoto(const std::string& path) override {
        if (loadError) throw EInvalidGraphic(*loadError);
        loadedPhotos.push_back(path);
    }
    void useBoxFilter() override { ++boxFilterUses; }

    bool moveToTrash(const std::string& path, std::string* reason) override {
        if (trashRefusal) {
            *reason = *trashRefusal;
            return false;
        }
        trashed.push_back(path);
        return true;
    }

    bool closeRequested() const override { return closeAsked; }

    bool isScanRunning() const override { return scanRunning; }
    void setScanRunning(bool running) override {
        scanRunning = running;
        scanRunningChanges.push_back(running);
    }
};

}  // namespace vantoro::testing
