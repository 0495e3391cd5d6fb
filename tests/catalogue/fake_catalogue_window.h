#pragma once
// A scripted stand-in for the main window: dialogs answered from fields, boxes as plain vectors,
// and a hook that runs at every pump so tests can act in the middle of a scan.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_window.h"
#include "platform/core/errors.h"

namespace vantoro::testing {

class FakeCatalogueWindow : public CatalogueWindow, private KeyStateQuery {
  public:
    struct Side {
        std::vector<std::string> box;
        int selected = -1;
        bool focused = false;
        int extentFits = 0;
        std::string counter = "0";
    };

    // What the dialogs answer.
    std::optional<std::string> chosenFolder;
    bool confirmAnswer = true;
    bool deleteKeyDown = true;
    // A refusal reason makes moveToTrash fail with it.
    std::optional<std::string> trashRefusal;
    bool closeAsked = false;
    std::function<void()> onPump;

    // What the catalogue did.
    std::vector<std::string> browseInstructions;
    std::vector<std::string> messages;
    std::vector<std::string> confirmations;
    std::vector<std::string> trashed;
    std::vector<std::string> loadedPhotos;
    int beeps = 0;
    int pumps = 0;
    int deleteKeyQueries = 0;
    int boxFilterUses = 0;
    int unviewedOptionClicks = 0;  // times CheckBox1's handler ran
    bool unviewedOptionTicked = false;
    bool viewedOptionTicked = false;
    bool scanRunning = false;
    std::vector<bool> scanRunningChanges;

    Side sides[2];
    Side& side(ListSide s) { return sides[s == ListSide::Unviewed ? 0 : 1]; }
    const Side& side(ListSide s) const { return sides[s == ListSide::Unviewed ? 0 : 1]; }

    std::optional<std::string> browseForFolder(std::string_view instruction) override {
        browseInstructions.emplace_back(instruction);
        return chosenFolder;
    }
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    bool confirm(std::string_view text) override {
        confirmations.emplace_back(text);
        return confirmAnswer;
    }
    void beep() override { ++beeps; }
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
    void fillBox(ListSide s, const PackedEntries& entries) override {
        side(s).box = entries.toStrings();
        side(s).selected = -1;
    }
    void appendToBox(ListSide s, std::string entry) override {
        side(s).box.push_back(std::move(entry));
    }
    int boxCount(ListSide s) const override { return static_cast<int>(side(s).box.size()); }
    std::string boxItemText(ListSide s, int index) const override { return side(s).box.at(index); }
    int boxSelectedIndex(ListSide s) const override { return side(s).selected; }
    bool boxHasFocus(ListSide s) const override { return side(s).focused; }
    void fitListExtent(ListSide s) override { ++side(s).extentFits; }

    bool isListShown(ListSide s) const override {
        return s == ListSide::Unviewed ? unviewedOptionTicked : viewedOptionTicked;
    }
    // As CheckBox1Click does once the box is ticked: the option's list is shown in its box.
    std::function<void()> onUnviewedOptionClick;
    void tickUnviewedOption() override {
        if (unviewedOptionTicked) return;
        unviewedOptionTicked = true;
        ++unviewedOptionClicks;
        if (onUnviewedOptionClick) onUnviewedOptionClick();
    }

    std::string shownThisRunCounter = "0";
    std::string delay = "0";
    std::string counterText(Counter c) const override {
        if (c == Counter::ShownThisRun) return shownThisRunCounter;
        return side(c == Counter::Unviewed ? ListSide::Unviewed : ListSide::Viewed).counter;
    }
    void setCounterText(Counter c, const std::string& text) override {
        if (c == Counter::ShownThisRun) {
            shownThisRunCounter = text;
            return;
        }
        side(c == Counter::Unviewed ? ListSide::Unviewed : ListSide::Viewed).counter = text;
    }
    std::string delayText() const override { return delay; }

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
