/*
 * Checks reading and writing single keys in INI-style files of sections and key=value lines. Most
 * cases are tables: each writes a whole file, makes one call, and compares the returned value or
 * the resulting file byte for byte. Reading is checked for lenient parsing, fallback to the
 * default and the length limit; writing for leaving alone all that it need not change. Refused
 * writes are tried as an ordinary user, in a child process when the tests run as root.
 */
#include "platform/core/profile.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/scratch_folder.h"

namespace vantoro {
namespace {

using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;
using namespace std::string_literals;

// No case has this text as a value, so getting it back means the key was not found, which an empty
// result would not tell apart from an empty value.
const std::string kDefault = "<default>";

// The section and key come last and have defaults, so a case names them only when it looks for
// something else.
struct ReadCase {
    const char* what;
    std::string content;
    std::string expected;  // kDefault when the key is not found
    std::string section = "Nastroyki";
    std::string key = "Zaderjka";
};

TEST(ProfileRead, ReadsWhatTheServiceWrites) {
    // Blanks around a value go first, then one pair of matching quotes: "  5 " in double quotes
    // keeps its inner blanks, while a lone quote or a mismatched pair stays as text. Cases with
    // zero bytes need the s suffix, since a plain literal would end at the first one. The literal
    // after 5\x00 is split because \x007 would be read as a single escape.
    const ReadCase cases[] = {
        {"as written", "[Nastroyki]\r\nZaderjka=5\r\nTop=10\r\n", "5"},
        {"other key", "[Nastroyki]\r\nZaderjka=5\r\nTop=10\r\n", "10", "Nastroyki", "Top"},
        {"names ignore case", "[NASTROYKI]\r\nzaderJKA=5\r\n", "5", "nastroyki", "ZADERJKA"},
        {"blanks around names and values", "  [ Nastroyki ]  \r\n \t Zaderjka \t=  7 \t\r\n", "7"},
        {"blanks inside the value stay", "[Nastroyki]\r\nZaderjka= 1 2 \r\n", "1 2"},
        {"double quotes", "[Nastroyki]\r\nZaderjka=\"  5 \"\r\n", "  5 "},
        {"single quotes", "[Nastroyki]\r\nZaderjka='x'\r\n", "x"},
        {"quotes that do not match", "[Nastroyki]\r\nZaderjka=\"x'\r\n", "\"x'"},
        {"a lone quote", "[Nastroyki]\r\nZaderjka=\"\r\n", "\""},
        {"equals sign in the value", "[Nastroyki]\r\nZaderjka=a=b\r\n", "a=b"},
        {"empty value is not the default", "[Nastroyki]\r\nZaderjka=\r\n", ""},
        {"key without equals sign", "[Nastroyki]\r\nZaderjka\r\n", ""},
        {"comments", ";[Nastroyki]\r\n[Nastroyki]\r\n; Zaderjka=9\r\nZaderjka=5\r\n", "5"},
        {"comment lines do not end the section", "[Nastroyki]\r\n;x\r\n\r\nZaderjka=5\r\n", "5"},
        {"LF line ends", "[Nastroyki]\nTop=1\nZaderjka=5\n", "5"},
        {"CR line ends", "[Nastroyki]\rTop=1\rZaderjka=5\r", "5"},
        {"mixed line ends", "[A]\r\nk=1\n[Nastroyki]\rTop=1\n\rZaderjka=5\r\n", "5"},
        {"no final line end", "[Nastroyki]\r\nZaderjka=5", "5"},
        {"first of two keys", "[Nastroyki]\r\nZaderjka=1\r\nZaderjka=2\r\n", "1"},
        {"key in another section", "[Other]\r\nZaderjka=1\r\n[Nastroyki]\r\nTop=2\r\n", kDefault},
        {"section after another", "[Other]\r\nZaderjka=1\r\n[Nastroyki]\r\nZaderjka=2\r\n", "2"},
        {"key before any section", "Zaderjka=1\r\n[Nastroyki]\r\n", kDefault},
        {"no section", "Zaderjka=1\r\n", kDefault},
        {"empty file", "", kDefault},
        {"junk lines",
         "garbage\r\n=x\r\n[broken\r\n]]\r\n[Nastroyki]\r\nnoise\r\n==\r\nZaderjka=5\r\n", "5"},
        {"binary bytes", "\x01\xFF\x00\x7F\r\n[Nastroyki]\r\n\x80\x81=\x00\r\nZaderjka=5"s, "5"},
        {"zero byte ends the value",
         "[Nastroyki]\r\nZaderjka=5\x00"
         "7\r\n"s,
         "5"},
        {"byte-order mark", "\xEF\xBB\xBF[Nastroyki]\r\nZaderjka=5\r\n", "5"},
        {"8-bit name", "[\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8]\r\nZaderjka=5\r\n", "5",
         "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8"},
    };
    ScratchFolder folder{ScratchFolder::Use::Aside};
    const std::string path = (folder / "Options.ini");
    for (const ReadCase& c : cases) {
        // Every case rewrites the same path, so a reader that remembered an earlier file's content
        // would fail here.
        writeBytes(path, c.content);
        EXPECT_EQ(readProfileString(c.section, c.key, kDefault, path), c.expected) << c.what;
    }
}

TEST(ProfileRead, MissingOrUnreadableFileGivesTheDefault) {
    ScratchFolder folder{ScratchFolder::Use::Aside};
    EXPECT_EQ(readProfileString("Nastroyki", "Top", kDefault, (folder / "none.ini")), kDefault);
    // A folder in place of the file: it exists, but cannot be read as one, and must give the
    // default just like a missing file.
    EXPECT_EQ(readProfileString("Nastroyki", "Top", kDefault, folder.path()), kDefault);
    EXPECT_EQ(readProfileString("Nastroyki", "Top", "", (folder / "none.ini")), "");
}

TEST(ProfileRead, LongValuesComeBackCutTo2047Characters) {
    ScratchFolder folder{ScratchFolder::Use::Aside};
    const std::string path = (folder / "Options.ini");
    // The lengths surround the limit: 2046 and 2047 come back whole, 2048 loses its last
    // character, and 100000 is far beyond it.
    for (size_t length : {2046u, 2047u, 2048u, 100000u}) {
        std::string value;
        // The running alphabet makes a shifted or dropped piece visible, which one repeated letter
        // would hide.
        for (size_t i = 0; i < length; ++i) value += static_cast<char>('a' + i % 26);
        writeBytes(path, "[Nastroyki]\r\nZaderjka=" + value + "\r\nTop=1\r\n");
        EXPECT_EQ(readProfileString("Nastroyki", "Zaderjka", "", path), value.substr(0, 2047))
            << length;
        // The key after the long line must still be found, so the cut applies to the returned
        // value and not to how far the file is read.
        EXPECT_EQ(readProfileString("Nastroyki", "Top", "", path), "1") << length;
    }
}

// Holds the whole file before and after the write, so a stray change anywhere in it fails the
// case.
struct WriteCase {
    const char* what;
    std::string before;
    std::string key;
    std::string value;
    std::string after;
};

// Every byte the write does not need to change stays as it was.
TEST(ProfileWrite, ChangesExactlyOneKey) {
    // Replacing a value keeps the line up to the equals sign and drops the rest, blanks and quotes
    // included: "  ZADERJKA = 5 " with an empty value becomes "  ZADERJKA =". A new key goes right
    // after the section's last key, ahead of the blank line and the "; next" comment. Added lines
    // use the file's own line end, and CRLF in an empty file. A key added after an unfinished last
    // line leaves the file without a final line end, but a new section ends with one.
    const WriteCase cases[] = {
        {"replace a value", "[Nastroyki]\r\nZaderjka=5\r\nTop=1\r\n", "Zaderjka", "12",
         "[Nastroyki]\r\nZaderjka=12\r\nTop=1\r\n"},
        {"key keeps its spelling and indent; other sections untouched",
         "; mine\r\n[A]\r\nzaderjka=0\r\n[nastroyki]\r\n  ZADERJKA = 5 \r\nTop=1\r\n", "Zaderjka",
         "", "; mine\r\n[A]\r\nzaderjka=0\r\n[nastroyki]\r\n  ZADERJKA =\r\nTop=1\r\n"},
        {"quoted value replaced", "[Nastroyki]\nLeft=\"3\"\n", "Left", "-4",
         "[Nastroyki]\nLeft=-4\n"},
        {"key without equals sign", "[Nastroyki]\r\nTop\r\n", "Top", "1",
         "[Nastroyki]\r\nTop=1\r\n"},
        {"first of two keys", "[Nastroyki]\r\nTop=1\r\nTop=2\r\n", "Top", "3",
         "[Nastroyki]\r\nTop=3\r\nTop=2\r\n"},
        {"new key after the section's last key",
         "[Nastroyki]\r\nTop=1\r\n\r\n; next\r\n[B]\r\nk=v\r\n", "Left", "2",
         "[Nastroyki]\r\nTop=1\r\nLeft=2\r\n\r\n; next\r\n[B]\r\nk=v\r\n"},
        {"new key in an empty section", "[Nastroyki]\n[B]\n", "Left", "2",
         "[Nastroyki]\nLeft=2\n[B]\n"},
        {"new key, last line without line end", "[Nastroyki]\rTop=1", "Left", "2",
         "[Nastroyki]\rTop=1\rLeft=2"},
        {"new section", "[A]\r\nk=v\r\n", "Top", "1", "[A]\r\nk=v\r\n[Nastroyki]\r\nTop=1\r\n"},
        {"new section, file without final line end, LF style", "[A]\nk=v", "Top", "1",
         "[A]\nk=v\n[Nastroyki]\nTop=1\n"},
        {"empty file", "", "Top", "1", "[Nastroyki]\r\nTop=1\r\n"},
        {"binary bytes and junk around", "\x00\xFF junk\n[Nastroyki]\nTop=1\n\x01=\x02"s, "Top",
         "7", "\x00\xFF junk\n[Nastroyki]\nTop=7\n\x01=\x02"s},
        {"value with blanks and 8-bit bytes", "[Nastroyki]\r\nZaderjka=1\r\n", "Zaderjka",
         "\xEF\xE0\xF3\xE7\xE0 2", "[Nastroyki]\r\nZaderjka=\xEF\xE0\xF3\xE7\xE0 2\r\n"},
    };
    ScratchFolder folder{ScratchFolder::Use::Aside};
    const std::string path = (folder / "Options.ini");
    for (const WriteCase& c : cases) {
        writeBytes(path, c.before);
        EXPECT_TRUE(writeProfileString("Nastroyki", c.key, c.value, path)) << c.what;
        EXPECT_EQ(readBytes(path), c.after) << c.what;
    }
}

// The writes build on one another in a single file, so their order decides the final layout
// compared below.
TEST(ProfileWrite, CreatesFileSectionAndKeysThatReadBack) {
    ScratchFolder folder{ScratchFolder::Use::Aside};
    const std::string path = (folder / "Options.ini");
    ASSERT_TRUE(writeProfileString("Nastroyki", "Zaderjka", "5", path));
    EXPECT_EQ(readBytes(path), "[Nastroyki]\r\nZaderjka=5\r\n");

    ASSERT_TRUE(writeProfileString("Nastroyki", "Top", "-20", path));
    // The section matches despite its case, but the key is new, so it is stored with the spelling
    // given here. Reading "Left" further down finds it all the same.
    ASSERT_TRUE(writeProfileString("nastroyki", "LEFT", "30", path));
    // This matches the existing Zaderjka and empties it. The line stays, so reading it gives an
    // empty string and not the default.
    ASSERT_TRUE(writeProfileString("Nastroyki", "zaderjka", "", path));
    ASSERT_TRUE(writeProfileString("Other", "Top", "x", path));
    EXPECT_EQ(readBytes(path),
              "[Nastroyki]\r\nZaderjka=\r\nTop=-20\r\nLEFT=30\r\n[Other]\r\nTop=x\r\n");
    EXPECT_EQ(readProfileString("Nastroyki", "Zaderjka", kDefault, path), "");
    EXPECT_EQ(readProfileString("Nastroyki", "Top", kDefault, path), "-20");
    EXPECT_EQ(readProfileString("Nastroyki", "Left", kDefault, path), "30");
    EXPECT_EQ(readProfileString("Other", "Top", kDefault, path), "x");
}

// Runs check as an ordinary user: root passes every permission check, so as root the check runs
// in a child process that has given up its privileges.
bool runUnprivileged(const std::function<bool()>& check) {
    // An ordinary user is already subject to the permission checks, so no child is needed.
    if (::geteuid() != 0) return check();
    pid_t child = ::fork();
    if (child == 0) {
        const gid_t nogroup = 65534;
        // The order matters: groups go first and the user last, because after setuid the process
        // no longer has the right to change its groups.
        bool dropped =
            ::setgroups(0, nullptr) == 0 && ::setgid(nogroup) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal counts as a failure, just like a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ProfileWrite, RefusedWritesGiveFalseAndChangeNothing) {
    ScratchFolder folder{ScratchFolder::Use::Aside};
    // Opens the folder to the unprivileged child. Since that user may then create and rename files
    // here, the read-only case below must be refused because of the file's own mode, not the
    // folder's.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    const std::string before = "[Nastroyki]\r\nTop=1\r\n";

    // A missing parent folder makes the write fail; it is not created on the way.
    EXPECT_FALSE(writeProfileString("Nastroyki", "Top", "2", (folder / "none/Options.ini")));
    EXPECT_FALSE(writeProfileString("Nastroyki", "Top", "2", folder.path()));

    const std::string readOnly = (folder / "read-only.ini");
    writeBytes(readOnly, before);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    // The lambda negates the result: the check succeeds when the write reports false.
    EXPECT_TRUE(
        runUnprivileged([&] { return !writeProfileString("Nastroyki", "Top", "2", readOnly); }));
    EXPECT_EQ(readBytes(readOnly), before);

    const std::string lockedFolder = (folder / "locked");
    // Mode 0555 lets the child enter the folder but not create anything in it, so here it is
    // making the file that fails.
    ASSERT_EQ(::mkdir(lockedFolder.c_str(), 0555), 0);
    const std::string inLocked = lockedFolder + "/Options.ini";
    EXPECT_TRUE(
        runUnprivileged([&] { return !writeProfileString("Nastroyki", "Top", "2", inLocked); }));
    struct stat info;
    // stat must fail, so the refused write may not leave even an empty file behind.
    EXPECT_NE(::stat(inLocked.c_str(), &info), 0);
    ::chmod(lockedFolder.c_str(), 0755);
}

}  // namespace
}  // namespace vantoro
