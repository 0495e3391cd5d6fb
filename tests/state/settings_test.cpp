// The settings file: the five settings' defaults, the lenient integer and option reads, what writes
// store, and the write error.

#include "state/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/errors.h"
#include "platform/core/profile.h"
#include "tests/platform/file_checks.h"

namespace vantoro {
namespace {

using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;
using testing::scratch::ChildReport;
using testing::scratch::inChildProcess;
using testing::scratch::messageOf;

// What the file holds for a key, as text; "absent" when it holds nothing.
std::string storedText(const std::string& path, const char* key) {
    // Reads the file's text without going through Settings, so a test can see what was stored
    // apart from how Settings converts it.
    return readProfileString(kSettingsSection, key, "absent", path);
}

TEST(Settings, EveryReadGivesItsDefaultWhenNothingIsStored) {
    ScratchFolder folder;
    // The key is present here but under another section, so a read that ignored sections would
    // give 9 instead of 0.
    writeBytes("no section.ini", "[Other]\r\nZaderjka=9\r\n");
    writeBytes("no key.ini", "[Nastroyki]\r\nSomething=1\r\n");
    for (const char* name : {"missing.ini", "no section.ini", "no key.ini"}) {
        const Settings settings(folder / name);
        EXPECT_EQ(settings.read(kDelaySetting), 0) << name;
        EXPECT_EQ(settings.read(kTopSetting), 0) << name;
        EXPECT_EQ(settings.read(kLeftSetting), 0) << name;
        EXPECT_FALSE(settings.read(kUnviewedShownSetting)) << name;
        EXPECT_FALSE(settings.read(kViewedShownSetting)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists("missing.ini")) << "reads never create the file";
}

TEST(Settings, FiveSettingsWrittenAreReadBackByAFreshObject) {
    ScratchFolder folder;
    {
        // The writing object is gone before the reads below, so the values can only come from the
        // file.
        Settings settings(folder / "Options.ini");
        settings.writeText(kDelaySetting, "15");
        settings.write(kTopSetting, -2147483647 - 1);
        settings.write(kLeftSetting, 1234);
        settings.write(kUnviewedShownSetting, true);
        settings.write(kViewedShownSetting, false);
    }
    const std::string path = folder / "Options.ini";
    const Settings settings(path);
    EXPECT_EQ(settings.read(kDelaySetting), 15);
    EXPECT_EQ(storedText(path, "Top"), "-2147483648");
    EXPECT_EQ(settings.read(kTopSetting), -2147483647 - 1);
    EXPECT_EQ(storedText(path, "Left"), "1234");
    EXPECT_EQ(storedText(path, "Not_Viewed_Photos_Enable"), "1");
    EXPECT_EQ(storedText(path, "Viewed_Photos_Enable"), "0");
    EXPECT_TRUE(settings.read(kUnviewedShownSetting));
    EXPECT_FALSE(settings.read(kViewedShownSetting));
    // The two options were stored with opposite values, so a mix-up of the sides in
    // listShownSetting would show.
    EXPECT_TRUE(settings.read(listShownSetting(ListSide::Unviewed)));
    EXPECT_FALSE(settings.read(listShownSetting(ListSide::Viewed)));
}

// The delay is stored as typed and read back as an integer; what does not convert reads as the
// default. An option reads as ticked for any integer but 0.
TEST(Settings, StoredTextsReadAsIntegersAndOptions) {
    ScratchFolder folder;
    // Hexadecimal text may fill all 32 bits, so "$FFFFFFFF" is -1, while decimal "2147483648", one
    // above the largest int32_t, does not convert and gives the default. Conversion is all or
    // nothing: "12abc" is 0, not 12. The word "true" is no integer either, so the option reads as
    // unticked.
    struct Case {
        std::string stored;
        int32_t integer;  // read with the default 0
        bool option;      // read with the default false
    } cases[] = {
        {"", 0, false},          {"12", 12, true},         {"-5", -5, true},    {"0x1F", 31, true},
        {"$FFFFFFFF", -1, true}, {"2147483648", 0, false}, {"12abc", 0, false}, {"1", 1, true},
        {"5", 5, true},          {"-1", -1, true},         {"0", 0, false},     {"true", 0, false},
    };
    Settings settings(folder / "Options.ini");
    for (const Case& c : cases) {
        settings.writeText(kDelaySetting, c.stored);
        settings.writeText(kViewedShownSetting, c.stored);
        // A new object for each text, so the result cannot rest on anything the writing object
        // holds.
        const Settings fresh(folder / "Options.ini");
        EXPECT_EQ(fresh.read(kDelaySetting), c.integer) << c.stored;
        EXPECT_EQ(fresh.read(kViewedShownSetting), c.option) << c.stored;
    }
    // Whatever the default is.
    settings.writeText(kDelaySetting, "abc");
    // These settings are made on the spot with defaults other than 0 and false, because the
    // standard defaults could not be told apart from a failed conversion that simply gave zero.
    EXPECT_EQ(settings.read(Setting<int32_t>{"Zaderjka", 42}), 42);
    EXPECT_TRUE(settings.read(Setting<bool>{"Zaderjka", true}));
}

// A file another program left untidy: junk and binary lines, mixed line ends, no final line end.
// Our keys are found, and a write changes only its own value.
TEST(Settings, UntidyFileIsReadAndKeptAroundAWrite) {
    ScratchFolder folder;
    // The section and the first key differ in letter case from the names stored elsewhere, the
    // header ends with a lone CR, blanks surround 40, and 17 is in quotes; all of it must still
    // read as plain values.
    const std::string untidy =
        "junk without equals\n\x01\xff\xfe binary\r\n"
        "[nastroyki]\rTOP = 40 \n; comment\r\nLeft=\"17\"\r\n"
        "Viewed_Photos_Enable=1";
    writeBytes("Options.ini", untidy);
    Settings settings(folder / "Options.ini");
    EXPECT_EQ(settings.read(kTopSetting), 40);
    EXPECT_EQ(settings.read(kLeftSetting), 17);
    EXPECT_TRUE(settings.read(kViewedShownSetting));

    settings.write(kTopSetting, 5);
    EXPECT_EQ(settings.read(kTopSetting), 5);
    EXPECT_EQ(settings.read(kLeftSetting), 17);
    // Every byte outside the rewritten value stays, blanks around that value being the service's.
    const std::string written = readBytes("Options.ini");
    // The searched text is 4 bytes long with its blanks, hence the 4 added below: before ends with
    // "TOP =" and after starts at the line end that follows the value.
    const size_t valueAt = untidy.find(" 40 ");
    const std::string before = untidy.substr(0, valueAt);
    const std::string after = untidy.substr(valueAt + 4);
    // Must stop the test when it fails: the sizes are unsigned, and the subtractions below would
    // wrap round if the file had shrunk.
    ASSERT_GE(written.size(), before.size() + after.size());
    EXPECT_EQ(written.substr(0, before.size()), before);
    EXPECT_EQ(written.substr(written.size() - after.size()), after);
    std::string value =
        written.substr(before.size(), written.size() - before.size() - after.size());
    // Should only blanks be left, both searches find nothing and the text becomes empty, so the
    // comparison fails cleanly.
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of(' ') + 1);
    EXPECT_EQ(value, "5");
}

TEST(Settings, RefusedWriteIsTheSettingsWriteError) {
    ScratchFolder folder;
    // The folder is never created, so the write has nowhere to put the file, and the message must
    // carry the path just as it was given.
    const std::string nowhere = folder / "missing folder/Options.ini";
    Settings settings(nowhere);
    EXPECT_EQ(messageOf<EIniFileException>([&] { settings.write(kViewedShownSetting, true); }),
              "Unable to write to " + nowhere);

    // The checks inside are gathered as text and returned, and an empty report means they all
    // held.
    std::string report = inChildProcess(true, [&folder] {
        ChildReport check;
        const std::string path = folder / "Options.ini";
        writeBytes(path, "[Nastroyki]\r\nZaderjka=3\r\n");
        ::chmod(path.c_str(), 0444);
        Settings readOnly(path);
        check.expectEqual(messageOf<EIniFileException>(
                              [&] { readOnly.writeText(kDelaySetting, std::string("4")); }),
                          "Unable to write to " + path, "message");
        // The refused write must leave the old value in place, byte for byte, and not a cut or
        // emptied file.
        check.expectEqual(readBytes(path), std::string("[Nastroyki]\r\nZaderjka=3\r\n"), "content");
        return check.text();
    });
    EXPECT_EQ(report, "");
}

TEST(Settings, PathIsBesideTheExecutableWhateverTheWorkingFolder) {
    // Taken before the scratch folder becomes the working folder, so the second call would differ
    // if the path depended on it.
    const std::string before = settingsPath();
    ScratchFolder folder;
    const std::string path = settingsPath();
    EXPECT_EQ(path, before);
    const std::filesystem::path settings(path);
    EXPECT_EQ(settings.filename(), "Options.ini");
    EXPECT_TRUE(settings.is_absolute());
    // Finding the test program itself next to the settings file shows the folder is the
    // executable's; the check depends on that program being named state_tests.
    EXPECT_TRUE(std::filesystem::exists(settings.parent_path() / "state_tests"));
}

}  // namespace
}  // namespace vantoro
