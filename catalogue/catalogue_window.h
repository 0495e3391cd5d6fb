#pragma once
// What the catalogue needs from the main window besides what every port has
// (ports/window_port.h). The window implements it with its controls; tests implement it with a
// scripted fake.

#include <optional>
#include <string>
#include <string_view>

#include "ports/window_port.h"

namespace vantoro {

class CatalogueWindow : public WindowPort {
  public:
    // Dialogs.
    // The folder-browse dialog: the chosen folder, or nullopt when the user cancels.
    virtual std::optional<std::string> browseForFolder(std::string_view instruction) = 0;
    // The confirmation dialog; true only on Yes.
    virtual bool confirm(std::string_view text) = 0;

    // The list boxes beyond filling them: appending adds one entry at the end without a relayout
    // of the whole box.
    virtual void clearBox(ListSide side) = 0;
    virtual void appendToBox(ListSide side, std::string entry) = 0;
    // The selected index, or -1 when nothing is selected.
    virtual int boxSelectedIndex(ListSide side) const = 0;
    virtual bool boxHasFocus(ListSide side) const = 0;

    // The unviewed side's option: ticking it when it was not ticked runs its click handler, as a
    // user click would.
    virtual void tickUnviewedOption() = 0;

    // Moves a file to the trash; false with the reason when it is refused (the system's, or that
    // the file's disk is read-only or has no trash the user may use).
    virtual bool moveToTrash(const std::string& path, std::string* reason) = 0;

    // While a scan runs, the commands that change or replace the lists are unavailable.
    virtual bool isScanRunning() const = 0;
    virtual void setScanRunning(bool running) = 0;
};

}  // namespace vantoro
