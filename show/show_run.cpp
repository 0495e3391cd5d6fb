#include "show/show_run.h"

#include <sys/stat.h>

#include <exception>
#include <optional>

#include "platform/core/text.h"
#include "show/delay.h"
#include "show/pause.h"
#include "show/random_pick.h"
#include "show/review.h"
#include "state/list_side.h"

namespace vantoro {

namespace {

constexpr char kNoPhotosMessage[] =
    "               !!!-Внимание-!!! Нет фоток для просмотра.\rНужно нажать на кнопочку "
    "\"Добавить фотки к просмотру\". :)";

constexpr char kMissingPhotoMessage[] =
    "!!-Внимание-!! Vantoro не нашел указанную в списке фотку. Это значит, что фотка была "
    "физически удалена. Вам нужно очистить текстовый файл Not_Viewed_Photos.txt и заново "
    "пересканировать каталог с фотками с помощью кнопки  \"Добавить фотки к просмотру\".";

// A folder under the photo's name does not count as the photo.
bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whatever ended the show, the window comes back to where the user can go on.
void returnToNormalWindow(ShowWindow& window, FormState& state) {
    for (ListSide side : {ListSide::Unviewed, ListSide::Viewed}) {
        if (window.isListShown(side)) window.fillBox(side, listOf(state, side).entries());
    }
    state.ShowHistory.clear();
    window.restoreNormalLayout();
    window.fitListExtent(ListSide::Unviewed);
    window.fitListExtent(ListSide::Viewed);
    SelectLastShownPhoto(window, state.LastShownPath);
    window.focusBox(ListSide::Viewed);
}

}  // namespace

void startShow(ShowWindow& window, FormState& state) {
    // The counter's text is what the user sees, so it decides, not the list's count.
    if (StrToInt(window.counterText(Counter::Unviewed)) == 0) {
        window.beep();
        window.showMessage(kNoPhotosMessage);
        return;
    }
    window.enterFullScreenLayout();
    try {
        state.ShowHistory.clear();
        state.PhotoCounter = 0;
        // Fresh lists: a file that cannot be read leaves its list empty, not holding old entries.
        for (ListSide side : {ListSide::Unviewed, ListSide::Viewed}) {
            listOf(state, side) = PhotoList();
            listOf(state, side).loadFromFile(listFileOf(side));
        }
        RunShow(window, state);
    } catch (const std::exception& error) {
        // Shown here rather than by the handler's wrapper so that the user is not left in a black
        // full screen without controls once the box is closed.
        window.showError(error.what());
    }
    returnToNormalWindow(window, state);
}

void RunShow(ShowWindow& window, FormState& state) {
    KeyStateQuery& keys = window.keys();
    // The key that ended the last delay early. Its query there used up the key's mark, so the
    // cycle counts it as reported: however short the press, it ends the show or opens the review.
    std::optional<VirtualKey> delayEndedBy;
    for (;;) {
        state.PauseKeyMode = false;
        const bool escape = keys.isKeyReported(VirtualKey::Escape);
        if (escape || delayEndedBy == VirtualKey::Escape || window.closeRequested()) return;
        const bool left = keys.isKeyReported(VirtualKey::Left);
        if (left || delayEndedBy == VirtualKey::Left) {
            state.PauseKeyMode = false;
            ReviewHistory(window, state);
            if (window.closeRequested()) return;
        }
        if (keys.isKeyReported(VirtualKey::Pause)) {
            state.PauseKeyMode = true;
            Infinity_Pause(window, state);
            if (window.closeRequested()) return;
        }

        // The unseen file can have been emptied outside the program while the unviewed
        // counter still counted photos.
        const int count = state.UnviewedList.count();
        if (count == 0) return;
        const int position = randomPick(window.performanceCounter(), count);
        const std::string path = state.UnviewedList.get(position);
        if (!isRegularFile(path)) {
            window.beep();
            window.showMessage(kMissingPhotoMessage);
            return;
        }

        // No events are handled from the load to the pump below, so no key-down is lost in between.
        window.loadPhoto(path);
        state.ShowHistory.push_back(path);
        ++state.PhotoCounter;
        const int32_t shown = StrToInt(window.counterText(Counter::ShownThisRun));
        window.setCounterText(
            Counter::ShownThisRun,
            std::to_string(static_cast<int32_t>(static_cast<uint32_t>(shown) + 1u)));
        // The seen file first: should anything fail in between, the photo stands in both files and
        // is counted as seen rather than lost.
        state.ViewedList.add(path);
        state.ViewedList.saveToFile(listFileOf(ListSide::Viewed));
        window.setCounterText(Counter::Viewed, std::to_string(state.ViewedList.count()));
        state.LastShownPath = path;
        state.UnviewedList.remove(position);
        state.UnviewedList.saveToFile(listFileOf(ListSide::Unviewed));
        window.setCounterText(Counter::Unviewed, std::to_string(state.UnviewedList.count()));
        window.useBoxFilter();
        window.pumpEvents();

        delayEndedBy = WaitDelay(window, delayMsFromSeconds(StrToInt(window.delayText())));
        if (state.UnviewedList.count() == 0) return;
        // A delay that ran out ends on a sleep: a key pressed during it is handled here, so that
        // the next cycle's checks see it before another photo loads.
        if (!delayEndedBy) window.pumpEvents();
    }
}

void SelectLastShownPhoto(ShowWindow& window, const std::string& path) {
    if (path.empty()) return;
    int selected = -1;
    const int count = window.boxCount(ListSide::Viewed);
    for (int index = 0; index < count; ++index) {
        if (window.boxItemText(ListSide::Viewed, index).find(path) != std::string::npos) {
            selected = index;
        }
    }
    if (selected >= 0) window.selectBoxItem(ListSide::Viewed, selected);
}

}  // namespace vantoro
