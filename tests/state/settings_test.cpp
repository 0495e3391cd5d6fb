// The settings file: defaults, the lenient integer and boolean reads, what writes store, and the
// write error.

#include "state/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/errors.h"
#include "tests/platform/scratch_folder.h"

namespace vantoro {
namespace {

using testing::scratch::ChildReport;
using testing::scratch::inChildProcess;
using testing::scratch::messageOf;
using testing::scratch::readBytes;
using testing::scratch::ScratchFolder;
using testing::scratch::writeBytes;

TEST(Settings, EveryReadGivesItsDefaultWhenNothingIsStored) {
    ScratchFolder folder;
    writeBytes("no section.ini", "[Other]\r\nZaderjka=9\r\n");
    writeBytes("no key.ini", "[Nastroyki]\r\nSomething=1\r\n");
    for (const char* name : {"missing.ini", "no section.ini", "no key.ini"}) {
        const IniFile settings(folder / name);
        EXPECT_EQ(settings.readInteger(kSettingsSection, kDelayKey, 0), 0) << name;
        EXPECT_EQ(settings.readInteger(kSettingsSection, kTopKey, -7), -7) << name;
        EXPECT_FALSE(settings.readBool(kSettingsSection, kUnviewedEnabledKey, false)) << name;
        EXPECT_TRUE(settings.readBool(kSettingsSection, kViewedEnabledKey, true)) << name;
        EXPECT_EQ(settings.readString(kSettingsSection, kLeftKey, "dflt"), "dflt") << name;
    }
    EXPECT_FALSE(std::filesystem::exists("missing.ini")) << "reads never create the file";
}

TEST(Settings, FiveSettingsWrittenAreReadBackByAFreshObject) {
    ScratchFolder folder;
    {
        IniFile settings(folder / "Options.ini");
        settings.writeString(kSettingsSection, kDelayKey, "15");
        settings.writeInteger(kSettingsSection, kTopKey, -2147483647 - 1);
        settings.writeInteger(kSettingsSection, kLeftKey, 1234);
        settings.writeBool(kSettingsSection, kUnviewedEnabledKey, true);
        settings.writeBool(kSettingsSection, kViewedEnabledKey, false);
    }
    const IniFile settings(folder / "Options.ini");
    EXPECT_EQ(settings.readInteger(kSettingsSection, kDelayKey, 0), 15);
    EXPECT_EQ(settings.readString(kSettingsSection, kTopKey, ""), "-2147483648");
    EXPECT_EQ(settings.readInteger(kSettingsSection, kTopKey, 0), -2147483647 - 1);
    EXPECT_EQ(settings.readString(kSettingsSection, kLeftKey, ""), "1234");
    EXPECT_EQ(settings.readString(kSettingsSection, kUnviewedEnabledKey, ""), "1");
    EXPECT_EQ(settings.readString(kSettingsSection, kViewedEnabledKey, ""), "0");
    EXPECT_TRUE(settings.readBool(kSettingsSection, kUnviewedEnabledKey, false));
    EXPECT_FALSE(settings.readBool(kSettingsSection, kViewedEnabledKey, true));
}

// The delay is stored as typed and read back as an integer; what does not convert reads as the
// default, whatever that default is.
TEST(Settings, StoredTextsReadAsIntegersAndOptions) {
    ScratchFolder folder;
    struct Case {
        std::string stored;
        int32_t integer;  // read with the default 0
        bool option;      // read with the default false
    } cases[] = {
        {"", 0, false},          {"12", 12, true},         {"-5", -5, true},    {"0x1F", 31, true},
        {"$FFFFFFFF", -1, true}, {"2147483648", 0, false}, {"12abc", 0, false}, {"1", 1, true},
        {"5", 5, true},          {"-1", -1, true},         {"0", 0, false},     {"true", 0, false},
    };
    IniFile settings(folder / "Options.ini");
    for (const Case& c : cases) {
        settings.writeString(kSettingsSection, kDelayKey, c.stored);
        const IniFile fresh(folder / "Options.ini");
        EXPECT_EQ(fresh.readInteger(kSettingsSection, kDelayKey, 0), c.integer) << c.stored;
        EXPECT_EQ(fresh.readBool(kSettingsSection, kDelayKey, false), c.option) << c.stored;
    }
    settings.writeString(kSettingsSection, kDelayKey, "abc");
    EXPECT_EQ(settings.readInteger(kSettingsSection, kDelayKey, 42), 42);
    EXPECT_TRUE(settings.readBool(kSettingsSection, kDelayKey, true));
}

// A file another program left untidy: junk and binary lines, mixed line ends, no final line end.
// Our keys are found, and a write changes only its own value.
TEST(Settings, UntidyFileIsReadAndKeptAroundAWrite) {
    ScratchFolder folder;
    const std::string untidy =
        "junk without equals\n\x01\xff\xfe binary\r\n"
        "[nastroyki]\rTOP = 40 \n; comment\r\nLeft=\"17\"\r\n"
        "Viewed_Photos_Enable=1";
    writeBytes("Options.ini", untidy);
    IniFile settings(folder / "Options.ini");
    EXPECT_EQ(settings.readInteger(kSettingsSection, kTopKey, 0), 40);
    EXPECT_EQ(settings.readInteger(kSettingsSection, kLeftKey, 0), 17);
    EXPECT_TRUE(settings.readBool(kSettingsSection, kViewedEnabledKey, false));

    settings.writeInteger(kSettingsSection, kTopKey, 5);
    EXPECT_EQ(settings.readInteger(kSettingsSection, kTopKey, 0), 5);
    EXPECT_EQ(settings.readInteger(kSettingsSection, kLeftKey, 0), 17);
    // Every byte outside the rewritten value stays, blanks around that value being the service's.
    const std::string written = readBytes("Options.ini");
    const size_t valueAt = untidy.find(" 40 ");
    const std::string before = untidy.substr(0, valueAt);
    const std::string after = untidy.substr(valueAt + 4);
    ASSERT_GE(written.size(), before.size() + after.size());
    EXPECT_EQ(written.substr(0, before.size()), before);
    EXPECT_EQ(written.substr(written.size() - after.size()), after);
    std::string value =
        written.substr(before.size(), written.size() - before.size() - after.size());
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of(' ') + 1);
    EXPECT_EQ(value, "5");
}

TEST(Settings, RefusedWriteIsTheSettingsWriteError) {
    ScratchFolder folder;
    const std::string nowhere = folder / "missing folder/Options.ini";
    IniFile settings(nowhere);
    EXPECT_EQ(
        messageOf<EIniFileException>([&] { settings.writeBool(kSettingsSection, kTopKey, 1); }),
        "Unable to write to " + nowhere);

    std::string report = inChildProcess(true, [&folder] {
        ChildReport check;
        const std::string path = folder / "Options.ini";
        writeBytes(path, "[Nastroyki]\r\nZaderjka=3\r\n");
        ::chmod(path.c_str(), 0444);
        IniFile readOnly(path);
        check.expectEqual(messageOf<EIniFileException>(
                              [&] { readOnly.writeString(kSettingsSection, kDelayKey, "4"); }),
                          "Unable to write to " + path, "message");
        check.expectEqual(readBytes(path), std::string("[Nastroyki]\r\nZaderjka=3\r\n"), "content");
        return check.text();
    });
    EXPECT_EQ(report, "");
}

TEST(Settings, PathIsBesideTheExecutableWhateverTheWorkingFolder) {
    const std::string before = settingsPath();
    ScratchFolder folder;
    const std::string path = settingsPath();
    EXPECT_EQ(path, before);
    const std::filesystem::path settings(path);
    EXPECT_EQ(settings.filename(), "Options.ini");
    EXPECT_TRUE(settings.is_absolute());
    EXPECT_TRUE(std::filesystem::exists(settings.parent_path() / "state_tests"));
}

}  // namespace
}  // namespace vantoro
