// Start-up of the main window from a prepared working folder and settings file, and what it writes
// back: the delay box, the two list options, the position, the counters, and every failing step.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <filesystem>
#include <ostream>

#include "app/form1.h"
#include "app/list_box.h"
#include "form_controls.h"
#include "window_fixture.h"

namespace vantoro::testing {
namespace {

// Three entries against two, with no path in common, so that lists or counters that changed places
// would show.
const std::vector<std::string> kUnviewed = {"/photos/a.jpg", "/photos/b.jpg", "/photos/c.jpg"};
const std::vector<std::string> kViewed = {"/photos/old1.jpg", "/photos/old2.jpg"};

// Tests the horizontal centring bit alone; the vertical alignment may be anything.
bool centred(const QLineEdit* edit) {
    return edit->alignment() & Qt::AlignHCenter;
}

// True as soon as one of the five widgets has a hint. The tests of a start-up cut short expect
// false, which shows that it ended before the hints were set.
bool anyHintSet(const TForm1& form) {
    for (const QWidget* carrier : std::initializer_list<const QWidget*>{
             controlsOf(form).CheckBox1, controlsOf(form).CheckBox2, controlsOf(form).Label1_1,
             controlsOf(form).Label2_2, controlsOf(form).Label3_3}) {
        if (!carrier->toolTip().isEmpty()) return true;
    }
    return false;
}

// One stored delay and what start-up makes of it. What is shown and what is stored afterwards are
// separate, because a text can be read as a number without being rewritten.
struct DelayCase {
    const char* stored;       // nullptr: no such key
    const char* shown;        // the delay box after start-up
    const char* storedAfter;  // the stored text after start-up (nullptr: still no key)
};

// GoogleTest finds this by the argument's type and uses it to describe the case in its messages.
// It must stay in the type's namespace, and the null check must stay because a std::string cannot
// be built from nullptr.
void PrintTo(const DelayCase& c, std::ostream* out) {
    *out << "stored " << (c.stored != nullptr ? "\"" + std::string(c.stored) + "\"" : "nothing");
}

class DelayAtStartUp : public WindowTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayAtStartUp, ShowsTheNumberAndRewritesOnlyAChangedText) {
    const DelayCase& c = GetParam();
    // For the case without a key the file is still written, with only "Top=0" in it. That tests a
    // missing key rather than a missing file, which has its own test below.
    writeSettings(c.stored != nullptr
                      ? std::vector<std::string>{std::string("Zaderjka=") + c.stored}
                      : std::vector<std::string>{"Top=0"});
    auto form = startWindow();
    EXPECT_EQ(controlsOf(*form).Zaderjka->text().toStdString(), c.shown);
    // A null storedAfter needs its own branch: it means that start-up must not have added the key,
    // and it could not be turned into a string.
    if (c.storedAfter != nullptr) {
        EXPECT_EQ(stored("Zaderjka"), std::optional<std::string>(c.storedAfter));
    } else {
        EXPECT_EQ(stored("Zaderjka"), std::nullopt);
    }
    EXPECT_TRUE(errors().empty());
}

// A text is written back only if its number changes the box from its initial "0". "0x0A" is read
// as hexadecimal, shows 10 and is stored as "10"; "abc" and the empty text count as 0 and stay
// stored as they were.
INSTANTIATE_TEST_SUITE_P(
    StoredDelays, DelayAtStartUp,
    ::testing::Values(DelayCase{nullptr, "0", nullptr},
                      // "00" reads as 0: the box keeps its "0", so nothing is written back.
                      DelayCase{"00", "0", "00"},
                      // "+7" reads as 7; the box's new text "7" is written back at once.
                      DelayCase{"+7", "7", "7"}, DelayCase{"7", "7", "7"},
                      DelayCase{"0x0A", "10", "10"}, DelayCase{"abc", "0", "abc"},
                      DelayCase{"", "0", ""}));

// One stored text, given to both list options alike, with the tick it leads to and the text stored
// afterwards.
struct OptionCase {
    const char* stored;
    bool ticked;
    const char* storedAfter;
};

void PrintTo(const OptionCase& c, std::ostream* out) {
    *out << "stored \"" << c.stored << "\"";
}

class OptionsAtStartUp : public WindowTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionsAtStartUp, TickTheBoxAndFillItsListOnlyWhenStoredAsOn) {
    const OptionCase& c = GetParam();
    // Both options get the same value, so each case covers the two check boxes and their lists in
    // one start-up.
    writeSettings({std::string("Not_Viewed_Photos_Enable=") + c.stored,
                   std::string("Viewed_Photos_Enable=") + c.stored});
    writeLists(kUnviewed, kViewed);
    auto form = startWindow();
    EXPECT_EQ(controlsOf(*form).CheckBox1->isChecked(), c.ticked);
    EXPECT_EQ(controlsOf(*form).CheckBox2->isChecked(), c.ticked);
    EXPECT_EQ(stored("Not_Viewed_Photos_Enable"), std::optional<std::string>(c.storedAfter));
    EXPECT_EQ(stored("Viewed_Photos_Enable"), std::optional<std::string>(c.storedAfter));
    // The list files hold entries in every case, so an empty box here comes from the option being
    // off and not from an empty file.
    EXPECT_EQ(controlsOf(*form).List_Unviewed_Photos->entries(),
              c.ticked ? kUnviewed : std::vector<std::string>{});
    EXPECT_EQ(controlsOf(*form).List_Viewed_Photos->entries(),
              c.ticked ? kViewed : std::vector<std::string>{});
    EXPECT_EQ(controlsOf(*form).List_Unviewed_Photos->selectedIndex(), -1);
    if (c.ticked) {
        // The extent is the widest entry plus 2, as the fitting test below checks, so more than 2
        // means that some entry was really measured.
        EXPECT_GT(controlsOf(*form).List_Unviewed_Photos->horizontalExtent(), 2);
    }
    EXPECT_TRUE(errors().empty());
}

// A number other than 0 counts as on and is stored back as "1", so "5" changes. "true" is not read
// as a number: it counts as off and its text stays.
INSTANTIATE_TEST_SUITE_P(StoredOptions, OptionsAtStartUp,
                         ::testing::Values(OptionCase{"1", true, "1"}, OptionCase{"5", true, "1"},
                                           OptionCase{"true", false, "true"},
                                           OptionCase{"0", false, "0"}));

// The lists are measured while they are read, before the boxes are filled: each box's extent is
// still its widest entry as the box draws it, here an entry of few wide letters against one of
// more narrow ones, and Cyrillic.
TEST_F(WindowTest, StartUpFitsEachBoxToItsWidestEntry) {
    writeSettings({"Not_Viewed_Photos_Enable=1", "Viewed_Photos_Enable=1"});
    const std::vector<std::string> unviewed = {"/photos/WWWWWWWWWW.jpg",
                                               "/photos/iiiiiiiiiiiiiiiiiiii.jpg"};
    const std::vector<std::string> viewed = {"/Фото/Щ/ЖЖЖЖЖЖ.jpg", "/Фото/лето/сад.jpg"};
    writeLists(unviewed, viewed);
    auto form = startWindow();
    ASSERT_TRUE(errors().empty());
    for (const ListBox* box :
         {controlsOf(*form).List_Unviewed_Photos, controlsOf(*form).List_Viewed_Photos}) {
        // The expected width is worked out afresh, entry by entry, with the box's own measure, and
        // must match the one found while the files were read.
        int widest = 0;
        for (const std::string& entry : box->entries()) {
            widest = std::max(widest, box->entryWidth(QString::fromStdString(entry)));
        }
        EXPECT_EQ(box->horizontalExtent(), widest + 2);
    }
}

// Lists too large to read on one thread in time are read on a thread each: each still lands in its
// own box, whole and fitted to its own widest entry.
TEST_F(WindowTest, StartUpWithTwoVeryLargeListsFillsEachBoxWithItsOwnList) {
    writeSettings({"Not_Viewed_Photos_Enable=1", "Viewed_Photos_Enable=1"});
    // Some 14 MiB each, past what one thread reads.
    const auto large = [](const std::string& folder, const std::string& widest) {
        std::vector<std::string> entries;
        for (int i = 0; i < 250000; ++i) {
            entries.push_back("/home/user/photos/" + folder + "/2019/trip " +
                              std::to_string(i % 400) + "/IMG_" + std::to_string(100000 + i) +
                              ".jpg");
        }
        // The one wide entry goes in near the middle, making 250001 in all, so a measurement that
        // covered only the beginning or the end of a list would miss it.
        entries.insert(entries.begin() + 123456, "/photos/" + folder + "/" + widest + ".jpg");
        return entries;
    };
    // The two lists differ in folder name and in their widest entry, 40 times W against 60 times
    // M, so contents or widths that landed in the wrong box would be noticed.
    const std::vector<std::string> unviewed = large("unviewed", std::string(40, 'W'));
    const std::vector<std::string> viewed = large("viewed", std::string(60, 'M'));
    writeLists(unviewed, viewed);
    for (const char* file : {"Not_Viewed_Photos.txt", "Viewed_Photos.txt"}) {
        // Guards the test itself: 13 << 20 is 13 MiB, and with smaller files the start-up might
        // not take the path for large lists. Keep this in step if the entries are shortened.
        ASSERT_GT(std::filesystem::file_size(path(file)), uintmax_t{13} << 20);
    }
    auto form = startWindow();
    ASSERT_TRUE(errors().empty());
    EXPECT_EQ(form->state().UnviewedList.entries(), unviewed);
    EXPECT_EQ(form->state().ViewedList.entries(), viewed);
    // Each box is paired with the entry inserted at index 123456 of its own list, which is the
    // widest one by construction.
    for (auto [box, widest] : {std::pair(controlsOf(*form).List_Unviewed_Photos, unviewed[123456]),
                               std::pair(controlsOf(*form).List_Viewed_Photos, viewed[123456])}) {
        // The size of the unviewed list serves for both boxes, since the same lambda builds both
        // lists with the same number of entries.
        EXPECT_EQ(box->count(), static_cast<int>(unviewed.size()));
        EXPECT_EQ(box->horizontalExtent(), box->entryWidth(QString::fromStdString(widest)) + 2);
    }
}

TEST_F(WindowTest, StartUpLoadsTheListsCountsThemAndAppliesTheStoredPosition) {
    // Neither value is a likely place on a screen, so the test would notice any clamping to the
    // visible area.
    writeSettings({"Top=-20", "Left=3000"});
    writeLists(kUnviewed, kViewed);
    auto form = startWindow();
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(form->state().UnviewedList.entries(), kUnviewed);
    EXPECT_EQ(form->state().ViewedList.entries(), kViewed);
    EXPECT_EQ(controlsOf(*form).Edit1->text(), "3");
    EXPECT_EQ(controlsOf(*form).Edit2->text(), "2");
    EXPECT_EQ(controlsOf(*form).Edit3->text(), "0");
    // Applied unchecked, even far outside the screen.
    EXPECT_EQ(form->state().SavedTop, -20);
    EXPECT_EQ(form->state().SavedLeft, 3000);
    // QPoint takes x first, so the stored Left comes before the stored Top.
    EXPECT_EQ(form->pos(), QPoint(3000, -20));
    EXPECT_FALSE(form->state().FullViewMode);
    EXPECT_FALSE(form->state().PauseKeyMode);
    for (const QLineEdit* edit : {controlsOf(*form).Edit1, controlsOf(*form).Edit2,
                                  controlsOf(*form).Edit3, controlsOf(*form).Zaderjka}) {
        EXPECT_TRUE(centred(edit));
    }
    EXPECT_EQ(controlsOf(*form).CheckBox1->toolTip().toStdString(),
              "Поставьте галку, чтобы видеть список фоток.\nНо это может немного замедлить "
              "загрузку программы.");
    EXPECT_EQ(controlsOf(*form).Label2_2->toolTip().toStdString(),
              "Здесь отображается, сколько вы\n уже посмотрели фоток за все время.");
}

TEST_F(WindowTest, FirstRunWithoutSettingsUsesTheDefaultsAndWritesNothing) {
    writeLists(kUnviewed, {});
    auto form = startWindow();
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_EQ(controlsOf(*form).Zaderjka->text(), "0");
    EXPECT_FALSE(controlsOf(*form).CheckBox1->isChecked());
    EXPECT_FALSE(controlsOf(*form).CheckBox2->isChecked());
    EXPECT_EQ(controlsOf(*form).Edit1->text(), "3");
    // The settings file did not exist before, and start-up with nothing but defaults must not
    // create it.
    EXPECT_FALSE(exists("Options.ini"));
}

// Start-up runs in a fixed order and stops at the first failing step. Position and delay come
// before the picture, while centring, lists, options and hints come after it, and the checks below
// draw that line.
TEST_F(WindowTest, MissingStartPictureEndsStartUpBeforeTheLists) {
    writeSettings({"Zaderjka=4", "Top=5", "Left=6", "Not_Viewed_Photos_Enable=1"});
    writeLists(kUnviewed, kViewed);
    remove("Start_Image.jpg");
    auto form = startWindow();
    // An ASSERT, because the next line reads the first error and must not run when there is none.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("\"" + path("Start_Image.jpg") + "\""), std::string::npos)
        << errors()[0];
    // Done before the picture:
    EXPECT_EQ(controlsOf(*form).Zaderjka->text(), "4");
    EXPECT_EQ(form->pos(), QPoint(6, 5));
    // Not done:
    EXPECT_FALSE(centred(controlsOf(*form).Edit1));
    EXPECT_EQ(controlsOf(*form).Edit1->text(), "0");
    EXPECT_FALSE(controlsOf(*form).CheckBox1->isChecked());
    // The stored option stays on although its box is not ticked: a start-up that stops early must
    // not overwrite the user's choice with the state of the unfinished window.
    EXPECT_EQ(stored("Not_Viewed_Photos_Enable"), std::optional<std::string>("1"));
    EXPECT_FALSE(anyHintSet(*form));
    // Both lists exist, empty, for every handler that runs later.
    EXPECT_EQ(form->state().UnviewedList.count(), 0);
    EXPECT_EQ(form->state().ViewedList.count(), 0);
}

// Names the list file to take away and how many unviewed entries are in memory afterwards, which
// tells the two cases apart.
struct MissingListCase {
    const char* missing;
    int unviewedAfter;
};

void PrintTo(const MissingListCase& c, std::ostream* out) {
    *out << c.missing << " missing";
}

class MissingListFile : public WindowTest, public ::testing::WithParamInterface<MissingListCase> {};

TEST_P(MissingListFile, ShowsTheOpenErrorAndLeavesCountersAndOptionsAlone) {
    writeSettings({"Viewed_Photos_Enable=1"});
    writeLists(kUnviewed, kViewed);
    remove(GetParam().missing);
    auto form = startWindow();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0],
              "Cannot open file \"" + path(GetParam().missing) + "\". No such file or directory.");
    EXPECT_TRUE(centred(controlsOf(*form).Edit1));
    // The unviewed list is read first. If only the second file is missing, its three entries are
    // already in memory, yet the counters below still read "0", because they are filled in only
    // after both lists have been read.
    EXPECT_EQ(form->state().UnviewedList.count(), GetParam().unviewedAfter);
    EXPECT_EQ(form->state().ViewedList.count(), 0);
    EXPECT_EQ(controlsOf(*form).Edit1->text(), "0");
    EXPECT_EQ(controlsOf(*form).Edit2->text(), "0");
    EXPECT_FALSE(controlsOf(*form).CheckBox2->isChecked());
    EXPECT_FALSE(anyHintSet(*form));
}

// Without the first file nothing is loaded, hence 0; without the second, the first list of 3
// entries is kept.
INSTANTIATE_TEST_SUITE_P(EachListFile, MissingListFile,
                         ::testing::Values(MissingListCase{"Not_Viewed_Photos.txt", 0},
                                           MissingListCase{"Viewed_Photos.txt", 3}));

TEST_F(WindowTest, UnwritableSettingsEndStartUpAtTheFirstWriteBack) {
    // A true result ends the test here without any check in this process. Everything below depends
    // on writes to the settings being refused.
    if (rerunUnprivileged()) return;
    const std::string refused = "Unable to write to " + settingsPath() + ".";
    writeLists(kUnviewed, kViewed);

    // A stored delay other than 0 is written back first, before the position and the lists.
    writeSettings({"Zaderjka=7", "Top=5", "Left=6", "Not_Viewed_Photos_Enable=1"});
    // Locking must follow writeSettings, since the file is meant to refuse writes from here on.
    lockSettings();
    {
        // The inner scope destroys this first window before the settings are replaced and the
        // second one starts.
        auto form = startWindow();
        EXPECT_EQ(errors(), std::vector<std::string>{refused});
        EXPECT_EQ(controlsOf(*form).Zaderjka->text(), "7");
        EXPECT_EQ(form->pos(), QPoint(213, 119));  // the designed position stays
        EXPECT_EQ(controlsOf(*form).Edit1->text(), "0");
        EXPECT_EQ(form->state().UnviewedList.count(), 0);
        EXPECT_FALSE(controlsOf(*form).CheckBox1->isChecked());
    }

    // With the delay at 0 the first write-back is the first option's.
    remove("Options.ini");
    // The locked file was removed just above so that a new one can be written. With the delay at 0
    // the box does not change, so start-up gets past the delay without writing.
    writeSettings({"Zaderjka=0", "Not_Viewed_Photos_Enable=1", "Viewed_Photos_Enable=1"});
    lockSettings();
    auto form = startWindow();
    // Errors add up over both windows, so the first is still the one from the block above and the
    // second belongs to this start-up.
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_EQ(errors()[1], refused);
    EXPECT_EQ(controlsOf(*form).Edit1->text(), "3");
    // The box is ticked before its option is written back and the list is filled after it. The
    // refused write falls between the two, leaving a ticked box beside an empty list, and the
    // second option is not reached.
    EXPECT_TRUE(controlsOf(*form).CheckBox1->isChecked());
    EXPECT_EQ(controlsOf(*form).List_Unviewed_Photos->count(), 0);
    EXPECT_FALSE(controlsOf(*form).CheckBox2->isChecked());
    EXPECT_FALSE(anyHintSet(*form));
}

}  // namespace
}  // namespace vantoro::testing
