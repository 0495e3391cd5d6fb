/*
 * Runs whole shows through startShow on a scripted window and checks what they leave behind: the
 * ordered log of window calls, the virtual time of each load, both list files on disk, the
 * counters and the state. Lists, delay, picks and key presses are all set up first, because
 * startShow returns when the show is over. Where no picks are given, the show takes the first
 * unseen photo, so photos come in list order. Tests that loop over cases build a local state and
 * window for each one, so that no key mark, count or log entry carries over.
 */
#include "show/show_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "tests/show/show_folder.h"

namespace vantoro::testing {
namespace {

using Log = std::vector<std::string>;

// Compared whole with the log, so the leading spaces and the \r are part of what is expected.
const std::string kNoPhotos =
    "               !!!-Внимание-!!! Нет фоток для просмотра.\rНужно нажать на кнопочку "
    "\"Добавить фотки к просмотру\". :)";
// The two spaces before the quoted button name belong to the compared text.
const std::string kMissingPhoto =
    "!!-Внимание-!! Vantoro не нашел указанную в списке фотку. Это значит, что фотка была "
    "физически удалена. Вам нужно очистить текстовый файл Not_Viewed_Photos.txt и заново "
    "пересканировать каталог с фотками с помощью кнопки  \"Добавить фотки к просмотру\".";

// The entries of the log after its last entry equal to marker.
Log logAfterLast(const Log& log, const std::string& marker) {
    // The test comes before the decrement, so the body sees size - 1 down to 0 and the unsigned
    // index does not wrap inside it; an empty log skips the loop.
    for (size_t i = log.size(); i-- > 0;) {
        if (log[i] == marker) return Log(log.begin() + static_cast<long>(i) + 1, log.end());
    }
    // Records a failure but lets the caller go on, with an empty log to compare.
    ADD_FAILURE() << "no \"" << marker << "\" in the log";
    return {};
}

// Removes every occurrence and keeps the order of the rest; the list is taken by value, so the
// caller's stays whole.
std::vector<std::string> without(std::vector<std::string> entries,
                                 const std::vector<std::string>& removed) {
    std::erase_if(entries, [&](const std::string& entry) {
        return std::find(removed.begin(), removed.end(), entry) != removed.end();
    });
    return entries;
}

// Adds nothing to the fixture; TEST_F takes the suite's name from the class.
class ShowRun : public ShowFolderTest {};

TEST_F(ShowRun, ShowsEveryPhotoOnceInRandomOrderMovingItInBothFiles) {
    const std::vector<std::string> photos = {photo("p0.jpg"), photo("p1.png"), photo("p2.bmp"),
                                             photo("p3.gif"), photo("p4.tiff")};
    const std::vector<std::string> seen = {"/earlier/show/old.jpg"};
    prepareLists(photos, seen);
    // Must follow prepareLists, which sets this counter to 0. Starting at 7 shows that the show
    // adds to it (7 + 5 = 12) instead of writing its own count.
    window.counters[Counter::ShownThisRun] = "7";
    window.side(ListSide::Viewed).shown = true;
    window.picks = {4, 0, 1, 1, 0};  // positions in the shrinking unseen list
    // Each pick indexes what is left: 4 of p0 to p4 is p4, 0 is p0, 1 of {p1, p2, p3} is p2, 1 of
    // {p1, p3} is p3, and p1 remains.
    const std::vector<std::string> order = {photos[4], photos[0], photos[2], photos[3], photos[1]};

    int moved = 0;
    // Called by the window's useBoxFilter after each load, so the checks run in the middle of the
    // show: files, counters and history must already agree before the photo's delay begins.
    window.afterPhotoMoved = [&] {
        ++moved;
        const std::vector<std::string> shown(order.begin(), order.begin() + moved);
        EXPECT_EQ(state.ShowHistory, shown);
        EXPECT_EQ(state.PhotoCounter, moved);
        std::vector<std::string> expectedSeen = seen;
        expectedSeen.insert(expectedSeen.end(), shown.begin(), shown.end());
        EXPECT_EQ(readList(kViewedListFile), expectedSeen) << "after photo " << moved;
        EXPECT_EQ(readList(kUnviewedListFile), without(photos, shown)) << "after photo " << moved;
        EXPECT_EQ(window.counters[Counter::Unviewed], std::to_string(5 - moved));
        EXPECT_EQ(window.counters[Counter::Viewed], std::to_string(1 + moved));
        EXPECT_EQ(window.counters[Counter::ShownThisRun], std::to_string(7 + moved));
    };

    startShow(window, state);

    EXPECT_EQ(moved, 5);
    ASSERT_EQ(window.loads.size(), 5u);
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(window.loads[i].path, order[i]);
        EXPECT_EQ(window.loads[i].time, static_cast<int64_t>(i) * 50);  // delay 0: one 50 ms pass
    }
    EXPECT_EQ(window.now, 250);  // the last photo's delay is waited before the show ends
    EXPECT_EQ(state.UnviewedList.count(), 0);
    EXPECT_TRUE(readList(kUnviewedListFile).empty());
    EXPECT_EQ(window.counters[Counter::Unviewed], "0");
    EXPECT_EQ(window.counters[Counter::ShownThisRun], "12");
    // The history is emptied at the end, while PhotoCounter keeps the number of photos shown.
    EXPECT_TRUE(state.ShowHistory.empty());
    EXPECT_EQ(state.PhotoCounter, 5);
    EXPECT_EQ(state.LastShownPath, photos[1]);
    // Just the box marked as shown is filled. Index 5 is the last photo, as the one earlier entry
    // takes index 0 and the five photos follow it.
    EXPECT_EQ(
        logAfterLast(window.log, "resampler"),
        (Log{"fill viewed", "restore", "fit unviewed", "fit viewed", "select 5", "focus viewed"}));
    EXPECT_EQ(window.side(ListSide::Viewed).box.back(), photos[1]);
    EXPECT_EQ(window.side(ListSide::Viewed).selected, 5);
}

TEST_F(ShowRun, ShownSinceStartCountsOverTwoShows) {
    prepareLists({photo("a.jpg"), photo("b.jpg"), photo("c.jpg")}, {});
    startShow(window, state);
    EXPECT_EQ(window.counters[Counter::ShownThisRun], "3");

    // A second prepareLists would set ShownThisRun back to 0 and empty the viewed list, so just
    // the unseen side is renewed.
    writeList(kUnviewedListFile, {photo("d.jpg"), photo("e.jpg")});
    window.counters[Counter::Unviewed] = "2";
    startShow(window, state);
    EXPECT_EQ(window.counters[Counter::ShownThisRun], "5");
    EXPECT_EQ(window.counters[Counter::Viewed], "5");
    // Unlike ShownThisRun, this count starts over with each show.
    EXPECT_EQ(state.PhotoCounter, 2);
    EXPECT_EQ(readList(kViewedListFile).size(), 5u);
}

TEST_F(ShowRun, NothingToShowWhenTheCounterSaysZero) {
    prepareLists({photo("a.jpg")}, {});
    window.counters[Counter::Unviewed] = "0";  // the counter decides, not the list file
    startShow(window, state);
    // No "enter": the show gives up before it changes the layout.
    EXPECT_EQ(window.log, (Log{"beep", "message " + kNoPhotos}));
    EXPECT_EQ(state.UnviewedList.count(), 0);  // not even loaded

    window.log.clear();
    // A counter that is not a number throws out of startShow to the caller, whereas an unreadable
    // delay is met inside the show and ends in the error box.
    window.counters[Counter::Unviewed] = "abc";
    try {
        startShow(window, state);
        // Reached when startShow returns normally, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "a counter that is not a number must throw";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'abc' is not a valid integer value");
    }
    EXPECT_TRUE(window.log.empty());
}

TEST_F(ShowRun, EscapePressedBeforeTheStartEndsTheShowBeforeAnyPhoto) {
    const std::vector<std::string> seen = {"/x/a.jpg", "/x/b.jpg", "/x/c.jpg"};
    prepareLists({photo("new.jpg")}, seen);
    window.side(ListSide::Viewed).shown = true;
    state.LastShownPath = "/x/b.jpg";  // from an earlier show of this run
    // Sets the mark without a scheduled key-down, so the show finds the press at its first query
    // and no pump is needed.
    window.keyboard.pressedEarlier(VirtualKey::Escape);

    startShow(window, state);

    // The layout is entered and restored with no load between. The selection is index 1, the place
    // of the earlier show's last photo in the viewed box.
    EXPECT_EQ(window.log, (Log{"enter", "fill viewed", "restore", "fit unviewed", "fit viewed",
                               "select 1", "focus viewed"}));
    EXPECT_EQ(window.counters[Counter::Viewed], "3");
    EXPECT_EQ(readList(kViewedListFile), seen);
    EXPECT_EQ(state.UnviewedList.count(), 1);
}

TEST_F(ShowRun, MissingPhotoEndsTheShowAndStaysListed) {
    struct Case {
        const char* what;
        // Called inside the loop, so that the folder is created when its own case runs.
        std::function<std::string()> makePath;
    };
    const Case cases[] = {
        {"deleted file", [this] { return absentPhoto("gone.jpg"); }},
        {"folder of that name",
         [this] {
             // A path that exists but is a folder must be treated like a deleted file.
             std::filesystem::create_directory(absentPhoto("folder.jpg"));
             return absentPhoto("folder.jpg");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormState fresh;
        FakeShowWindow window(fresh);
        const std::string first = photo("first.jpg");
        const std::string missing = c.makePath();
        writeList(kUnviewedListFile, {first, missing});
        writeList(kViewedListFile, {});
        window.counters[Counter::Unviewed] = "2";
        window.counters[Counter::ShownThisRun] = "0";
        window.delay = "0";
        window.side(ListSide::Unviewed).shown = true;

        startShow(window, fresh);

        // There is no "load" of the missing path and no "error": the show finds out before loading
        // and reports it by message.
        EXPECT_EQ(window.log,
                  (Log{"enter", "load " + first, "resampler", "beep", "message " + kMissingPhoto,
                       "fill unviewed", "restore", "fit unviewed", "fit viewed", "focus viewed"}));
        EXPECT_EQ(readList(kUnviewedListFile), std::vector<std::string>{missing});
        EXPECT_EQ(window.side(ListSide::Unviewed).box, std::vector<std::string>{missing});
        EXPECT_EQ(readList(kViewedListFile), std::vector<std::string>{first});
    }
}

TEST_F(ShowRun, EmptyUnseenFileEndsTheShowAsAnEmptiedListDoes) {
    prepareLists({}, {"/x/a.jpg"});
    window.counters[Counter::Unviewed] = "3";  // the file was emptied outside the program
    startShow(window, state);
    // The counter of 3 lets the show start, so the layout is entered; the empty list then ends it
    // without the message that a counter of 0 brings.
    EXPECT_EQ(window.log, (Log{"enter", "restore", "fit unviewed", "fit viewed", "focus viewed"}));
}

// Five photos shown (entries 0 to 4); Left arrow held in the fifth delay opens the review on entry
// 3; it walks back to entry 0 and up to entry 4 with a beep at each end, and Escape, still held
// when the next photo's delay begins, ends that delay and then the show.
TEST_F(ShowRun, ReviewWalksThroughTheShowWithBeepsAtBothEnds) {
    std::vector<std::string> p;
    // Five are shown before the review, the sixth after it, and the seventh stays unseen.
    for (int i = 0; i < 7; ++i) p.push_back(photo("p" + std::to_string(i) + ".jpg"));
    prepareLists(p, {});
    window.delay = "1";
    window.keyPress(4500, VirtualKey::Left, 100);
    // The first step comes after the opening press is up again at 4600. The nine steps that follow
    // are a second apart, so Escape is pressed at 14'000.
    int64_t t = 5000;
    for (int i = 0; i < 4; ++i, t += 1000) window.keyPress(t, VirtualKey::Left);   // 2, 1, 0, 0
    for (int i = 0; i < 5; ++i, t += 1000) window.keyPress(t, VirtualKey::Right);  // 1..4, 4
    window.keyPress(t, VirtualKey::Escape, 100);

    startShow(window, state);

    const Log expected = {
        "enter", "load " + p[0], "resampler", "load " + p[1], "resampler", "load " + p[2],
        "resampler", "load " + p[3], "resampler", "load " + p[4], "resampler",
        // the review
        "load " + p[3], "load " + p[2], "load " + p[1], "load " + p[0], "beep", "load " + p[0],
        "load " + p[1], "load " + p[2], "load " + p[3], "load " + p[4], "beep", "load " + p[4],
        // picked at once after the review
        "load " + p[5], "resampler",
        // the end
        "restore", "fit unviewed", "fit viewed", "focus viewed"};
    EXPECT_EQ(window.log, expected);
    // t still holds the time of the Escape press: the next photo is loaded the moment the review
    // ends, without a delay between.
    EXPECT_EQ(window.loads.back().time, t);
    EXPECT_EQ(readList(kViewedListFile), std::vector<std::string>(p.begin(), p.begin() + 6));
    EXPECT_EQ(readList(kUnviewedListFile), std::vector<std::string>{p[6]});
}

TEST_F(ShowRun, ReviewWithFewerThanTwoPhotosBeepsAndTheShowGoesOn) {
    const std::vector<std::string> p = {photo("a.jpg"), photo("b.jpg"), photo("c.jpg")};
    prepareLists(p, {});
    window.delay = "1";
    window.loadMs = 20;
    window.keyboard.pressedEarlier(VirtualKey::Left);  // no photo shown yet
    // The first load ends at 20, so passes start at 20, 70 and so on, and the one at 520 sees the
    // key. It is up at 530, while the second photo loads until 540; held longer, it would end that
    // photo's delay too.
    window.keyPress(500, VirtualKey::Left, 30);        // one photo shown; up again during a load

    startShow(window, state);

    EXPECT_EQ(window.log, (Log{"enter", "beep", "load " + p[0], "resampler", "beep", "load " + p[1],
                               "resampler", "load " + p[2], "resampler", "restore", "fit unviewed",
                               "fit viewed", "focus viewed"}));
}

// The delay never looks at Pause: the pause begins at the next cycle, with the delayed photo still
// on screen. Escape and Left arrow do not end a pause for the Pause key; the space bar does, and
// the next photo comes at once.
TEST_F(ShowRun, PausePressedInADelayPausesAtTheNextCycle) {
    const std::vector<std::string> p = {photo("a.jpg"), photo("b.jpg"), photo("c.jpg")};
    prepareLists(p, {});
    window.delay = "1";
    // Handled by the pump at 300, but the mark waits until the first photo's delay is over at
    // 1000, when the show queries it and pauses.
    window.keyPress(300, VirtualKey::Pause);
    // In a pause for the Pause key the release rule queries Escape and Left arrow, which uses up
    // their presses. Left unqueried, they would cut short the delay after the pause.
    window.keyPress(2000, VirtualKey::Escape);
    window.keyPress(3000, VirtualKey::Left);
    window.keyPress(4000, kSpaceKey);

    startShow(window, state);

    ASSERT_EQ(window.loads.size(), 3u);
    EXPECT_EQ(window.loads[0].time, 0);
    EXPECT_EQ(window.loads[1].time, 4000);
    EXPECT_EQ(window.loads[2].time, 5000);
    EXPECT_EQ(window.now, 6000);
    // The mode has been switched off again by the time the show ends, so it does not carry over
    // into a later one.
    EXPECT_FALSE(state.PauseKeyMode);
}

TEST_F(ShowRun, PausePressedDuringAReviewPausesRightAfterIt) {
    const std::vector<std::string> p = {photo("a.jpg"), photo("b.jpg"), photo("c.jpg")};
    prepareLists(p, {});
    window.delay = "1";
    window.keyPress(1500, VirtualKey::Left, 100);  // review opens on the first photo
    window.keyPress(2000, VirtualKey::Pause);  // ends the step; nothing in the review queries it
    window.keyPress(3000, VirtualKey::Escape, 100);  // ends the review
    window.keyPress(5000, kSpaceKey);                // ends the pause

    startShow(window, state);

    // The loads are a, b, then a twice in the review, then c after the pause.
    ASSERT_EQ(window.loads.size(), 5u);
    EXPECT_EQ(window.loads[2].path, p[0]);
    EXPECT_EQ(window.loads[2].time, 1500);
    // Pause ends the step without moving, so the review loads the same photo again.
    EXPECT_EQ(window.loads[3].path, p[0]);
    EXPECT_EQ(window.loads[3].time, 2000);
    EXPECT_EQ(window.loads[4].path, p[2]);
    // The mark of the press at 2000 outlives the review, so the pause runs from 3000 to the space
    // bar at 5000.
    EXPECT_EQ(window.loads[4].time, 5000);
}

// A tap of Escape, up again long before anything queries it, ends the show wherever it comes: the
// window's key handler leaves its mark alone, and the delay's query that uses it up tells the show.
// The photo loading at the press is the last one shown.
TEST_F(ShowRun, ATapOfEscapeEndsTheShowWhereverItComes) {
    struct Case {
        const char* what;
        std::function<void(FakeShowWindow&, FormState&)> script;
        // The clock at the end of the show. A press during a load is met by the first pass of the
        // delay after it, at 1000, before that pass sleeps; one at 3010 waits for the pass at
        // 3050. In the last pass's sleep it is too late for the delay, so the show itself has to
        // find it at 6000.
        int64_t endsAt;
    };
    // Loads take a second; the delay is 5 s. First load 0..1000, its delay from 1000.
    const Case cases[] = {
        {"during the first load",
         [](FakeShowWindow& w, FormState&) { w.keyPress(500, VirtualKey::Escape, 30); }, 1000},
        {"during the delay, between two passes",
         [](FakeShowWindow& w, FormState&) { w.keyPress(3010, VirtualKey::Escape, 30); }, 3050},
        {"in the sleep of the delay's last pass",  // it pumps at 5950 and ends at 6000
         [](FakeShowWindow& w, FormState&) { w.keyPress(5960, VirtualKey::Escape, 30); }, 6000},
        {"during the load after a pause for the Pause key",
         [](FakeShowWindow& w, FormState&) {
             // The mark is there before the show starts, so the pause comes ahead of the first
             // load.
             w.keyboard.pressedEarlier(VirtualKey::Pause);
             w.keyPress(100, kSpaceKey);  // ends the pause; the first load runs 100..1100
             // Once the pause has been released, the release rule queries nothing, so the mark
             // lasts until the delay's first pass at 1100.
             w.keyPress(600, VirtualKey::Escape, 30);
         },
         1100},
        {"during the delay after a pause for the Pause key",
         [](FakeShowWindow& w, FormState&) {
             w.keyboard.pressedEarlier(VirtualKey::Pause);
             w.keyPress(100, kSpaceKey);
             // The delay's passes start at 1100, 50 ms apart, so the pass at 3050 is the first to
             // see the press.
             w.keyPress(3010, VirtualKey::Escape, 30);
         },
         3050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormState fresh;
        FakeShowWindow w(fresh);
        const std::vector<std::string> p = {photo("a.jpg"), photo("b.jpg"), photo("c.jpg")};
        writeList(kUnviewedListFile, p);
        writeList(kViewedListFile, {});
        w.counters[Counter::Unviewed] = "3";
        w.counters[Counter::Viewed] = "0";
        w.counters[Counter::ShownThisRun] = "0";
        w.delay = "5";
        w.loadMs = 1000;
        c.script(w, fresh);

        startShow(w, fresh);

        EXPECT_EQ(w.loads.size(), 1u);
        EXPECT_EQ(w.now, c.endsAt);
        // The photo on screen at the press has already been moved, so it counts as viewed although
        // its delay was cut short.
        EXPECT_EQ(readList(kViewedListFile).size(), 1u);
        EXPECT_EQ(readList(kUnviewedListFile).size(), 2u);
        EXPECT_EQ(logAfterLast(w.log, "resampler"),
                  (Log{"restore", "fit unviewed", "fit viewed", "focus viewed"}));
    }
}

// A tap of Left arrow during a load ends the delay after it, and the review opens at the next
// cycle although the key is long up by then.
TEST_F(ShowRun, ATapOfLeftArrowDuringALoadOpensTheReview) {
    const std::vector<std::string> p = {photo("a.jpg"), photo("b.jpg"), photo("c.jpg")};
    prepareLists(p, {});
    window.delay = "0";
    window.loadMs = 1000;
    // a: 0..1000, its delay 1000..1050; b: 1050..2050.
    window.keyPress(1500, VirtualKey::Left, 30);
    window.keyPress(4000, VirtualKey::Escape, 100);  // ends the review

    startShow(window, state);

    EXPECT_EQ(window.log, (Log{"enter", "load " + p[0], "resampler", "load " + p[1], "resampler",
                               // the review, on the photo before
                               "load " + p[0],
                               // picked at once after it
                               "load " + p[2], "resampler", "restore", "fit unviewed", "fit viewed",
                               "focus viewed"}));
    ASSERT_EQ(window.loads.size(), 4u);
    // The load of b ends at 2050 and its delay ends in the first pass, before any sleep, so the
    // review opens at that same moment.
    EXPECT_EQ(window.loads[2].time, 2050);
    EXPECT_EQ(window.loads[3].time, 4000);
}

TEST_F(ShowRun, ErrorEndsTheShowAtItsStepAndTheWindowComesBack) {
    struct Case {
        const char* what;
        const char* delay;
        // Arranges the failure before the show starts; null where the delay text alone causes it.
        std::function<void(FakeShowWindow&, const std::string& first)> setUp;
        // Just the start of the message is compared, so further text may follow it.
        std::string errorStart;
        // Expected in the unseen list file and in its box alike.
        std::vector<std::string> unseenAfter;
        // The ShownThisRun counter after the show.
        const char* edit3;
        std::string lastShown;
    };
    const std::string first = photo("first.jpg");
    const std::string second = photo("second.jpg");
    // The expected values place each failure within the cycle. The delay is read after the photo
    // has been moved, so first is gone from the unseen list and counted. A failed load leaves
    // everything as it was. A failed write of the seen file comes after the counter has gone up to
    // 1, but before the unseen file and LastShownPath change.
    const Case cases[] = {
        {"delay that is not a number",
         "abc",
         nullptr,
         "'abc' is not a valid integer value",
         {second},
         "1",
         first},
        {"delay whose milliseconds wrap round 32 bits",
         "4294968",
         nullptr,
         "Invalid argument to time encode",
         {second},
         "1",
         first},
        {"negative delay", "-1", nullptr, "Invalid argument to time encode", {second}, "1", first},
        {"photo that cannot be loaded",
         "0",
         [](FakeShowWindow& w, const std::string& path) { w.unloadablePhotos.insert(path); },
         "Cannot open file \"" + first + "\"",
         {first, second},
         "0",
         ""},
        // The seen file is written first: when that fails, the unseen file still lists the photo.
        {"seen file that cannot be written",
         "0",
         [](FakeShowWindow& w, const std::string&) {
             // Puts a folder in the place of the seen file during the load, just before the photo
             // is moved, so that the next write to that name fails.
             w.onLoad = [](const std::string&) {
                 std::filesystem::remove(kViewedListFile);
                 std::filesystem::create_directory(kViewedListFile);
             };
         },
         "Cannot create file \"" + (folder_ / kViewedListFile) + "\"",
         {first, second},
         "1",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case may leave a folder under this name, and writeList could not replace it with a
        // file. remove_all deletes either kind and accepts that nothing is there.
        std::filesystem::remove_all(kViewedListFile);
        FormState fresh;
        FakeShowWindow window(fresh);
        writeList(kUnviewedListFile, {first, second});
        writeList(kViewedListFile, {});
        window.counters = {
            {Counter::Unviewed, "2"}, {Counter::Viewed, "0"}, {Counter::ShownThisRun, "0"}};
        window.delay = c.delay;
        window.side(ListSide::Unviewed).shown = true;
        // Calling an empty std::function would throw.
        if (c.setUp) c.setUp(window, first);

        startShow(window, fresh);

        // rfind with position 0 can match at the start alone, so it tests for the prefix without
        // searching the rest of the entry.
        const auto error = std::find_if(window.log.begin(), window.log.end(),
                                        [](auto& entry) { return entry.rfind("error ", 0) == 0; });
        // Must stop the test here: the lines below dereference the iterator.
        ASSERT_NE(error, window.log.end());
        EXPECT_EQ(error->rfind("error " + c.errorStart, 0), 0u) << *error;
        // Everything after the error is the usual ending, so the window is restored and no second
        // message or error follows.
        EXPECT_EQ(Log(error + 1, window.log.end()),
                  (Log{"fill unviewed", "restore", "fit unviewed", "fit viewed", "focus viewed"}));
        EXPECT_EQ(readList(kUnviewedListFile), c.unseenAfter);
        EXPECT_EQ(window.side(ListSide::Unviewed).box, c.unseenAfter);
        EXPECT_TRUE(fresh.ShowHistory.empty());
        EXPECT_EQ(window.counters[Counter::ShownThisRun], c.edit3);
        EXPECT_EQ(fresh.LastShownPath, c.lastShown);
    }
}

TEST_F(ShowRun, CloseRequestEndsTheShowWhereverItWaits) {
    struct Case {
        const char* what;
        const char* delay;
        std::function<void(FakeShowWindow&)> script;
        // Loads in the review count too: a, b and then a again make 3.
        int loads;
        int64_t endTime;
    };
    const Case cases[] = {
        {"in an hour's delay", "3600", [](FakeShowWindow& w) { w.requestClose(500); }, 1, 500},
        {"in a pause", "1",
         [](FakeShowWindow& w) {
             // The first photo's delay runs on to 1000 and the pause begins there, so the request
             // at 5000 has to wake a show that is waiting for events.
             w.keyPress(500, VirtualKey::Pause);
             w.requestClose(5000);
         },
         1, 5000},
        {"in a review", "1",
         [](FakeShowWindow& w) {
             // Opens the review during the second photo's delay; no further key follows, so the
             // review is still waiting at 5000.
             w.keyPress(1500, VirtualKey::Left, 100);
             w.requestClose(5000);
         },
         3, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormState fresh;
        FakeShowWindow window(fresh);
        writeList(kUnviewedListFile, {photo("a.jpg"), photo("b.jpg"), photo("c.jpg")});
        writeList(kViewedListFile, {});
        window.counters = {
            {Counter::Unviewed, "3"}, {Counter::Viewed, "0"}, {Counter::ShownThisRun, "0"}};
        window.delay = c.delay;
        c.script(window);

        startShow(window, fresh);

        EXPECT_EQ(window.loads.size(), static_cast<size_t>(c.loads));
        EXPECT_EQ(window.now, c.endTime);
        // A close request goes through the same ending as a finished show, with the normal layout
        // back first.
        EXPECT_EQ(logAfterLast(window.log, "restore"),
                  (Log{"fit unviewed", "fit viewed", "focus viewed"}));
    }
}

TEST(SelectLastShownPhoto, SelectsTheLastItemContainingThePath) {
    struct Case {
        std::string path;
        std::vector<std::string> items;
        int selected;  // -1: selection left alone
    };
    // In the first case item 0 is the exact path, but item 2 contains it as well and comes later,
    // so 2 is selected.
    const Case cases[] = {
        {"/p/a.jpg", {"/p/a.jpg", "/p/b.jpg", "/p/a.jpg.png", "/p/c.jpg"}, 2},
        {"/p/a.jpg", {"/p/b.jpg", "/p/a.jpg"}, 1},
        {"b.jpg", {"/p/b.jpg", "/q/b.jpg.bak/x.jpg", "/p/c.jpg"}, 1},  // anywhere in the text
        {"/p/a.jpg", {"/P/A.JPG", "/p/b.jpg"}, -1},                    // letter case counts
        {"", {"/p/a.jpg"}, -1},
        {"/p/a.jpg", {}, -1},
    };
    for (const Case& c : cases) {
        FormState state;
        FakeShowWindow window(state);
        // Filling the box directly leaves the log empty, so its size afterwards tells whether a
        // selection was made.
        window.side(ListSide::Viewed).box = c.items;
        SelectLastShownPhoto(window, c.path);
        EXPECT_EQ(window.side(ListSide::Viewed).selected, c.selected) << c.path;
        EXPECT_EQ(window.log.size(), c.selected >= 0 ? 1u : 0u) << c.path;
    }
}

}  // namespace
}  // namespace vantoro::testing
