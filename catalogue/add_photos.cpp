#include "catalogue/add_photos.h"

#include <string>

#include "catalogue/scan_folder.h"
#include "platform/core/text.h"
#include "state/list_side.h"
#include "state/photo_list.h"

namespace vantoro {

namespace {

// Makes the list-changing commands unavailable for its lifetime, whether the add ends normally or
// by an error.
class ScanRunning {
  public:
    explicit ScanRunning(CatalogueWindow& window) : window_(window) {
        window_.setScanRunning(true);
    }
    ~ScanRunning() { window_.setScanRunning(false); }
    ScanRunning(const ScanRunning&) = delete;
    ScanRunning& operator=(const ScanRunning&) = delete;

  private:
    CatalogueWindow& window_;
};

}  // namespace

void addPhotos(CatalogueWindow& window, FormState& state) {
    if (window.isScanRunning()) return;

    state.ScanCounter = 0;
    std::optional<std::string> folder = window.browseForFolder(kBrowseInstruction);
    if (!folder) {
        window.beep();
        window.showMessage(kNoFolderChosenMessage);
        return;
    }
    // A close that came while the dialog was open: nothing has changed yet, and an add stopped at
    // its first file would only empty the list.
    if (window.closeRequested()) return;
    ScanRunning scanRunning(window);

    window.clearBox(ListSide::Unviewed);
    state.UnviewedList.clear();
    state.UnviewedList.saveToFile(listFileOf(ListSide::Unviewed));
    window.setCounterText(Counter::Unviewed, "0");

    window.tickUnviewedOption();

    ScanFolder(*folder, ListSide::Unviewed, window, state);

    state.UnviewedList.saveToFile(listFileOf(ListSide::Unviewed));
    if (window.isListShown(ListSide::Unviewed)) {
        window.fillBox(ListSide::Unviewed, state.UnviewedList.entries());
    }
    window.setCounterText(Counter::Unviewed, std::to_string(window.boxCount(ListSide::Unviewed)));
    window.fitListExtent(ListSide::Unviewed);
    if (StrToInt(window.counterText(Counter::Viewed)) > 0) window.fitListExtent(ListSide::Viewed);
    window.beep();
}

}  // namespace vantoro
