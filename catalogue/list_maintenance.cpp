#include "catalogue/list_maintenance.h"

#include "state/list_side.h"

namespace vantoro {

void previewSelectedPhoto(CatalogueWindow& window, FormState& state, ListSide side) {
    const int index = window.boxSelectedIndex(side);
    const std::string path = listOf(state, side).get(index);
    window.loadPhoto(path);
    window.useBoxFilter();
}

void deleteSelectedPhotoOnKey(CatalogueWindow& window, FormState& state, ListSide side,
                              const KeyDown& press) {
    if (!window.boxHasFocus(side)) return;
    const int index = window.boxSelectedIndex(side);
    if (index < 0) {
        // A Delete with nothing to delete is forgotten here, or its mark would stay and the next
        // key in the box would ask about whatever entry was selected by then.
        window.keys().forgetPress(VirtualKey::Delete);
        return;
    }
    // Queried whichever key went down, so that the press is used up here.
    const bool reported = window.keys().isKeyReported(VirtualKey::Delete);
    if (!reported && press.key != VirtualKey::Delete) return;
    // Checked after the key-state query so that a Delete pressed during the scan is used up here
    // and does not open the dialog at some later key.
    if (window.isScanRunning()) return;

    window.beep();
    if (!window.confirm(kDeletePhotoQuestion)) return;

    PhotoList& list = listOf(state, side);
    list.remove(index);
    list.saveToFile(listFileOf(side));
    // The box has not been refilled yet: its item still holds the removed path.
    MoveToRecycleBin(window, window.boxItemText(side, index));
    window.setCounterText(counterOf(side), std::to_string(list.count()));
    window.fillBox(side, list.entries());
}

void forgetDeletePressedElsewhere(CatalogueWindow& window) {
    window.keys().forgetPress(VirtualKey::Delete);
}

void clearStatistics(CatalogueWindow& window, FormState& state) {
    if (window.isScanRunning()) return;

    window.beep();
    if (!window.confirm(kClearStatisticsQuestion)) return;

    for (ListSide side : {ListSide::Unviewed, ListSide::Viewed}) {
        window.clearBox(side);
        listOf(state, side).clear();
        listOf(state, side).saveToFile(listFileOf(side));
        window.setCounterText(counterOf(side), "0");
    }
}

void MoveToRecycleBin(CatalogueWindow& window, const std::string& path) {
    std::string reason;
    if (!window.moveToTrash(path, &reason)) {
        window.showMessage("Не удалось переместить фотку в корзину:\r" + path + "\r" + reason);
    }
}

}  // namespace vantoro
