#pragma once
// The list commands of the main window: preview, deletion with the Delete key, clearing the
// statistics, and moving a deleted photo to the trash.

#include <string>

#include "catalogue/catalogue_window.h"
#include "state/form_state.h"

namespace vantoro {

inline constexpr char kDeletePhotoQuestion[] = "Вы действительно хотите удалить эту фотку?";
inline constexpr char kClearStatisticsQuestion[] =
    "Вы действительно хотите удалить статистику просмотра вашего фотоальбома? \r"
    "После удаления статистики вам нужно будеть снова нажать на кнопку "
    "\"Добавить фотки к просмотру\"";

// A selection in a box: previews the list's entry at the box's selected index (not the box's text,
// which may be a numbered scan entry). Throws the list's index error when nothing is selected.
void previewSelectedPhoto(CatalogueWindow& window, FormState& state, ListSide side);

// A key went down in a box (press: which one). Goes on only when the box has the focus, an entry
// is selected and Delete is reported, tested in that order: the key-state query is made at every
// key-down in the box with an entry selected, and Delete is reported when the query says so (a
// Delete held down counts at every key that goes down, as does one pressed since the last query)
// or when press is Delete's own key-down, at which the query always says so. Then, unless a scan
// runs, beeps and asks. On Yes: removes the entry from the list, saves the list, moves the box's
// item text to the trash, sets the side's counter and refills the box (no extent fitting). With
// nothing selected it forgets a Delete press and does nothing, so that a Delete pressed then asks
// about no entry selected later.
void deleteSelectedPhotoOnKey(CatalogueWindow& window, FormState& state, ListSide side,
                              const KeyDown& press);

// A box took the keyboard focus: forgets a Delete press. A Delete pressed while the focus was
// elsewhere (another control, a dialog, the question itself) is not meant for the entry that the
// box has selected now, and would otherwise be taken for one at the box's next key.
void forgetDeletePressedElsewhere(CatalogueWindow& window);

// Beeps and asks; on Yes empties both boxes, both lists and both list files and sets both counters
// to "0". Does nothing while a scan runs.
void clearStatistics(CatalogueWindow& window, FormState& state);

// Moves the file to the trash; a refusal is told to the user with its reason, and the caller goes
// on.
void MoveToRecycleBin(CatalogueWindow& window, const std::string& path);

}  // namespace vantoro
