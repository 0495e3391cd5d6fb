/*
 * Exercises previewing a photo, deleting it with the Delete key and clearing both lists, with a
 * fake window in place of the screen. Each fixture starts with three unviewed and two viewed
 * paths, held in four places that have to agree: the list in the state, its file, the box and the
 * counter text. A test sets focus, selection or an answer on the fake, calls the code, then
 * compares those places and what the fake recorded. The failure tests pin the order of the steps
 * by which places had already changed when the exception came out.
 */
#include "catalogue/list_maintenance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake_catalogue_window.h"
#include "platform/core/errors.h"
#include "state/photo_list.h"
#include "tests/scratch_folder.h"

namespace vantoro {
namespace {

using testing::FakeCatalogueWindow;
using testing::ScratchFolder;

// The two sides share no path and differ in length, so a result taken from the wrong side cannot
// match by chance.
const std::vector<std::string> kUnviewed{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
const std::vector<std::string> kViewed{"/v/x.png", "/v/y.png"};
// The key-downs a box tells of: Delete's own, and another key (the Down arrow, say).
const KeyDown kDeletePress{VirtualKey::Delete};
const KeyDown kOtherKeyPress{};

// Both lists, their files and their boxes filled as after start-up with both options ticked.
class ListMaintenanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const std::string& path : kUnviewed) state.UnviewedList.add(path);
        for (const std::string& path : kViewed) state.ViewedList.add(path);
        // The tests read these files back through the scratch folder by the same names, so the
        // folder has to exist before this runs; as a fixture member it does.
        state.UnviewedList.saveToFile(kUnviewedListFile);
        state.ViewedList.saveToFile(kViewedListFile);
        window.side(ListSide::Unviewed).box = kUnviewed;
        window.side(ListSide::Viewed).box = kViewed;
        // The counters are plain text set by hand here and do not follow the lists. Keep them
        // equal to the list sizes, 3 and 2, if the paths above change.
        window.setCounterText(Counter::Unviewed, "3");
        window.setCounterText(Counter::Viewed, "2");
    }

    // A deletion needs both focus and a selection, so this sets the two together. The preview
    // tests set the selection alone.
    void select(ListSide side, int index) {
        window.side(side).focused = true;
        window.side(side).selected = index;
    }

    // Declared first, so it is constructed before the window and the state and destroyed after
    // them.
    ScratchFolder work;
    FakeCatalogueWindow window;
    FormState state;
};

TEST_F(ListMaintenanceTest, PreviewTakesThePathFromTheListAtTheBoxIndex) {
    // During a scan the box holds numbered entries while the list holds the plain paths.
    window.side(ListSide::Unviewed).box = {"1\t/p/a.jpg", "2\t/p/b.jpg", "3\t/p/c.jpg"};
    // Row 1 of the box reads "2\t/p/b.jpg" while entry 1 of the list is "/p/b.jpg". Only the index
    // may come from the box, or the number and tab would end up in the loaded path.
    window.side(ListSide::Unviewed).selected = 1;
    window.side(ListSide::Viewed).selected = 0;

    previewSelectedPhoto(window, state, ListSide::Unviewed);
    previewSelectedPhoto(window, state, ListSide::Viewed);

    EXPECT_EQ(window.loadedPhotos, (std::vector<std::string>{"/p/b.jpg", "/v/x.png"}));
    // One use for each preview that loads its photo.
    EXPECT_EQ(window.boxFilterUses, 2);
    EXPECT_EQ(state.UnviewedList.entries(), kUnviewed);
    EXPECT_EQ(state.ViewedList.entries(), kViewed);
}

TEST_F(ListMaintenanceTest, PreviewFailuresLeaveTheViewAlone) {
    // Nothing selected, an index past the list's end, a photo that does not load.
    window.side(ListSide::Unviewed).selected = -1;
    // EXPECT_THROW checks only the type, so the inner catch compares the text and rethrows for the
    // outer check.
    EXPECT_THROW(
        {
            try {
                previewSelectedPhoto(window, state, ListSide::Unviewed);
            } catch (const EStringListError& error) {
                EXPECT_STREQ(error.what(), "List index out of bounds (-1)");
                throw;
            }
        },
        EStringListError);
    // The viewed list has entries 0 and 1, so 2 is the first index past its end.
    window.side(ListSide::Viewed).selected = 2;
    EXPECT_THROW(previewSelectedPhoto(window, state, ListSide::Viewed), EStringListError);
    window.side(ListSide::Viewed).selected = 0;
    // Index 0 is valid, so this failure comes from the loading and has a different type from the
    // two before it.
    window.loadError = "Bitmap image is not valid";
    EXPECT_THROW(previewSelectedPhoto(window, state, ListSide::Viewed), EInvalidGraphic);

    EXPECT_TRUE(window.loadedPhotos.empty());
    // Still zero after the failed load, so the count moves only once a photo has loaded.
    EXPECT_EQ(window.boxFilterUses, 0);
}

TEST_F(ListMaintenanceTest, DeleteGoesOnOnlyWithFocusSelectionAndTheDeleteKeyInThatOrder) {
    // A question needs focus, a selection and at least one of two signs of Delete: the queried key
    // state or the key-down itself. The third row has focus and entry 1 selected but neither sign,
    // so one query is made and nothing is asked.
    const struct {
        bool focused;
        int selected;
        bool deleteReported;  // what the key-state query answers for Delete
        KeyDown press;
        int keyQueries;
        bool asks;
    } cases[] = {
        {false, 1, true, kDeletePress, 0, false},  // the key-state query is not even made
        // Queried only to forget a Delete pressed with nothing selected.
        {true, -1, true, kDeletePress, 1, false},
        {true, 1, false, kOtherKeyPress, 1, false},
        // A Delete held down (or pressed since the last query) counts at another key's key-down.
        {true, 1, true, kOtherKeyPress, 1, true},
        {true, 1, true, kDeletePress, 1, true},
        // Delete's own key-down goes on even where the query missed the press; the query is still
        // made, so that the press is used up.
        {true, 1, false, kDeletePress, 1, true},
    };
    for (const auto& c : cases) {
        // A new window for each row, so that queries, questions and beeps do not add up from row
        // to row.
        FakeCatalogueWindow fresh;
        fresh.side(ListSide::Unviewed).box = kUnviewed;
        fresh.side(ListSide::Unviewed).focused = c.focused;
        fresh.side(ListSide::Unviewed).selected = c.selected;
        fresh.deleteKeyDown = c.deleteReported;
        // The state is shared by all rows. Answering no keeps its list whole, so index 1 means the
        // same entry in each.
        fresh.confirmAnswer = false;
        deleteSelectedPhotoOnKey(fresh, state, ListSide::Unviewed, c.press);
        EXPECT_EQ(fresh.deleteKeyQueries, c.keyQueries);
        EXPECT_EQ(fresh.confirmations.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(fresh.logged("beep"), c.asks ? 1 : 0);
    }
}

TEST_F(ListMaintenanceTest, DeleteAnsweredYesRemovesSavesTrashesCountsAndRefills) {
    for (ListSide side : {ListSide::Unviewed, ListSide::Viewed}) {
        select(side, 0);
        deleteSelectedPhotoOnKey(window, state, side, kDeletePress);
    }
    EXPECT_EQ(window.confirmations,
              (std::vector<std::string>{"Вы действительно хотите удалить эту фотку?",
                                        "Вы действительно хотите удалить эту фотку?"}));
    EXPECT_EQ(window.logged("beep"), 2);
    EXPECT_EQ(window.trashed, (std::vector<std::string>{"/p/a.jpg", "/v/x.png"}));

    const std::vector<std::string> unviewedLeft{"/p/b.jpg", "/p/c.jpg"};
    const std::vector<std::string> viewedLeft{"/v/y.png"};
    EXPECT_EQ(state.UnviewedList.entries(), unviewedLeft);
    // The file is parsed back into entries, so the saved copy is compared with the same expected
    // list as the state and the box.
    EXPECT_EQ(parseListText(work.read(kUnviewedListFile)), unviewedLeft);
    EXPECT_EQ(window.side(ListSide::Unviewed).box, unviewedLeft);
    EXPECT_EQ(window.counterText(Counter::Unviewed), "2");
    EXPECT_EQ(state.ViewedList.entries(), viewedLeft);
    EXPECT_EQ(parseListText(work.read(kViewedListFile)), viewedLeft);
    EXPECT_EQ(window.side(ListSide::Viewed).box, viewedLeft);
    EXPECT_EQ(window.counterText(Counter::Viewed), "1");
    // Deletion does not fit the extent again.
    EXPECT_EQ(window.logged("fit unviewed"), 0);
    EXPECT_EQ(window.logged("fit viewed"), 0);
}

TEST_F(ListMaintenanceTest, TrashGetsTheBoxItemOfTheDeletedEntryNotTheOneMovingUp) {
    select(ListSide::Unviewed, 1);
    deleteSelectedPhotoOnKey(window, state, ListSide::Unviewed, kDeletePress);
    // Once entry 1 is gone, "/p/c.jpg" moves up to index 1. Looking the path up after that would
    // trash the wrong photo, so it has to be taken beforehand.
    EXPECT_EQ(window.trashed, std::vector<std::string>{"/p/b.jpg"});
    EXPECT_EQ(state.UnviewedList.entries(), (std::vector<std::string>{"/p/a.jpg", "/p/c.jpg"}));
}

TEST_F(ListMaintenanceTest, SecondDeleteDoesNothingUntilAnEntryIsSelectedAgain) {
    select(ListSide::Unviewed, 0);
    deleteSelectedPhotoOnKey(window, state, ListSide::Unviewed, kDeletePress);
    // The first deletion leaves the box with no selection (-1), so this call stops before the
    // question although the box still has the focus.
    deleteSelectedPhotoOnKey(window, state, ListSide::Unviewed, kDeletePress);
    EXPECT_EQ(window.confirmations.size(), 1u);
    EXPECT_EQ(state.UnviewedList.count(), 2);
    EXPECT_EQ(window.side(ListSide::Unviewed).selected, -1);
}

TEST_F(ListMaintenanceTest, DeleteAnsweredNoChangesNothing) {
    window.confirmAnswer = false;
    select(ListSide::Viewed, 1);
    deleteSelectedPhotoOnKey(window, state, ListSide::Viewed, kDeletePress);
    // The beep goes with the question and does not depend on the answer.
    EXPECT_EQ(window.logged("beep"), 1);
    EXPECT_EQ(window.confirmations.size(), 1u);
    EXPECT_EQ(state.ViewedList.entries(), kViewed);
    EXPECT_EQ(parseListText(work.read(kViewedListFile)), kViewed);
    EXPECT_EQ(window.side(ListSide::Viewed).box, kViewed);
    // The selection stays on entry 1, unlike after a yes, which leaves it at -1.
    EXPECT_EQ(window.side(ListSide::Viewed).selected, 1);
    EXPECT_EQ(window.counterText(Counter::Viewed), "2");
    EXPECT_TRUE(window.trashed.empty());
}

TEST_F(ListMaintenanceTest, DeletingTheLastEntryLeavesAnEmptyBoxFileAndCounter) {
    // List, file and box are cut down to one entry, but the counter is left at "3" from the
    // set-up.
    state.UnviewedList.clear();
    state.UnviewedList.add("/p/only.jpg");
    state.UnviewedList.saveToFile(kUnviewedListFile);
    window.side(ListSide::Unviewed).box = {"/p/only.jpg"};
    select(ListSide::Unviewed, 0);
    deleteSelectedPhotoOnKey(window, state, ListSide::Unviewed, kDeletePress);
    EXPECT_TRUE(window.side(ListSide::Unviewed).box.empty());
    EXPECT_EQ(work.read(kUnviewedListFile), "");
    // Taking one off the shown "3" would give "2"; "0" has to come from the list's own count.
    EXPECT_EQ(window.counterText(Counter::Unviewed), "0");
}

TEST_F(ListMaintenanceTest, TrashRefusalIsToldAndTheDeletionGoesOn) {
    window.trashRefusal = "No such file or directory";
    select(ListSide::Unviewed, 2);
    deleteSelectedPhotoOnKey(window, state, ListSide::Unviewed, kDeletePress);
    // The whole log is compared, which fixes the order: beep, refusal message, refill. A further
    // logged step, such as fitting the extent, would fail here too.
    EXPECT_EQ(window.log,
              (std::vector<std::string>{
                  "beep",
                  "message Не удалось переместить фотку в корзину:\r/p/c.jpg\rNo such file or "
                  "directory",
                  "fill unviewed"}));
    EXPECT_EQ(parseListText(work.read(kUnviewedListFile)),
              (std::vector<std::string>{"/p/a.jpg", "/p/b.jpg"}));
    EXPECT_EQ(window.counterText(Counter::Unviewed), "2");
    EXPECT_EQ(window.side(ListSide::Unviewed).box,
              (std::vector<std::string>{"/p/a.jpg", "/p/b.jpg"}));
}

TEST_F(ListMaintenanceTest, FailedSaveLeavesThePhotoUntrashedAndTheBoxAsItWas) {
    // A folder where the list file should be cannot be replaced by a file.
    std::filesystem::remove(work / kViewedListFile);
    work.folder(kViewedListFile);
    select(ListSide::Viewed, 0);
    EXPECT_THROW(deleteSelectedPhotoOnKey(window, state, ListSide::Viewed, kDeletePress),
                 EFCreateError);
    // The entry leaves the list before the save throws and is not put back, so the list holds one
    // entry while the box and the counter still show two.
    EXPECT_EQ(state.ViewedList.entries(), std::vector<std::string>{"/v/y.png"});
    EXPECT_TRUE(window.trashed.empty());
    EXPECT_EQ(window.side(ListSide::Viewed).box, kViewed);
    EXPECT_EQ(window.counterText(Counter::Viewed), "2");
}

TEST_F(ListMaintenanceTest, ClearStatisticsAnsweredYesEmptiesBothSides) {
    // Seven is neither zero nor the size of either list, so a reset or a recount would show.
    state.PhotoCounter = 7;
    clearStatistics(window, state);

    EXPECT_EQ(window.logged("beep"), 1);
    EXPECT_EQ(window.confirmations,
              std::vector<std::string>{
                  "Вы действительно хотите удалить статистику просмотра вашего фотоальбома? "
                  "\rПосле удаления статистики вам нужно будеть снова нажать на кнопку "
                  "\"Добавить фотки к просмотру\""});
    for (ListSide side : {ListSide::Unviewed, ListSide::Viewed}) {
        EXPECT_TRUE(window.side(side).box.empty());
        EXPECT_EQ(window.counterText(counterOf(side)), "0");
    }
    EXPECT_EQ(state.UnviewedList.count(), 0);
    EXPECT_EQ(state.ViewedList.count(), 0);
    EXPECT_EQ(work.read(kUnviewedListFile), "");
    EXPECT_EQ(work.read(kViewedListFile), "");
    EXPECT_EQ(state.PhotoCounter, 7);
    // Clearing forgets the paths only; no photo goes to the trash.
    EXPECT_TRUE(window.trashed.empty());
}

TEST_F(ListMaintenanceTest, ClearStatisticsAnsweredNoChangesNothing) {
    window.confirmAnswer = false;
    clearStatistics(window, state);
    EXPECT_EQ(window.logged("beep"), 1);
    EXPECT_EQ(state.UnviewedList.entries(), kUnviewed);
    EXPECT_EQ(state.ViewedList.entries(), kViewed);
    EXPECT_EQ(parseListText(work.read(kUnviewedListFile)), kUnviewed);
    EXPECT_EQ(parseListText(work.read(kViewedListFile)), kViewed);
    EXPECT_EQ(window.side(ListSide::Unviewed).box, kUnviewed);
    EXPECT_EQ(window.counterText(Counter::Viewed), "2");
}

TEST_F(ListMaintenanceTest, ClearStatisticsStopsAtAFailedSaveWithTheUnviewedSideDone) {
    std::filesystem::remove(work / kViewedListFile);
    work.folder(kViewedListFile);
    // Only the viewed file is blocked. The unviewed side goes first and is finished, file and
    // counter included, before the exception ends the call.
    EXPECT_THROW(clearStatistics(window, state), EFCreateError);
    EXPECT_EQ(work.read(kUnviewedListFile), "");
    EXPECT_EQ(window.counterText(Counter::Unviewed), "0");
    EXPECT_TRUE(window.side(ListSide::Viewed).box.empty());  // cleared before the save
    EXPECT_EQ(state.ViewedList.count(), 0);
    // The counter is set after the save, so it keeps "2" beside an empty list and box. A deletion
    // differs in refilling its box only after the save.
    EXPECT_EQ(window.counterText(Counter::Viewed), "2");
}

}  // namespace
}  // namespace vantoro
