// The photo list: its file format, its operations and their errors.

#include "state/photo_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/core/errors.h"
#include "state/list_lines.h"
#include "tests/platform/file_checks.h"

namespace vantoro {
namespace {

using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;
using testing::scratch::messageOf;
using Entries = std::vector<std::string>;

// Fills the list through add() in the order given, keeping duplicates, so the index checks below
// can count on positions and need no file.
PhotoList listOf(const Entries& entries) {
    PhotoList list;
    for (const std::string& entry : entries) list.add(entry);
    return list;
}

// The name becomes part of the test's name through the function at the end of the instantiation,
// so it must be unique and hold only characters GoogleTest accepts there. The bytes are a
// std::string because some cases contain zero bytes.
struct ReadCase {
    const char* name;
    std::string bytes;
    Entries entries;
};

class ListFileReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ListFileReading, CutsLinesByTheReadingRule) {
    ScratchFolder folder;
    writeBytes("list.txt", GetParam().bytes);
    PhotoList list;
    // An entry is already there before the load, so a load that appended instead of replacing
    // would fail in every case, even with the empty file.
    list.add("replaced");
    list.loadFromFile("list.txt");
    EXPECT_EQ(list.entries(), GetParam().entries);
}

using namespace std::string_literals;
// CR LF is one line end, but LF CR is two: in "a\n\rb" the LF ends "a", the CR ends an empty line,
// and "b" is left, giving three entries. A zero byte ends the whole reading: "a\r\nb\0c\r\nd"
// keeps "b" and loses both "c" and "d", while a zero byte at the start of a line adds no empty
// entry. Literals with a zero byte need the s suffix, or the string would stop short at that byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFileReading,
    ::testing::Values(
        ReadCase{"EmptyFile", "", {}}, ReadCase{"LfWithoutFinalLineEnd", "a\nb", {"a", "b"}},
        ReadCase{"CrLf", "a\r\nb\r\n", {"a", "b"}}, ReadCase{"LoneCr", "a\rb\r", {"a", "b"}},
        ReadCase{"LfCrEndsTwoLines", "a\n\rb", {"a", "", "b"}},
        ReadCase{"LfCrAtTheEnd", "a\n\r", {"a", ""}},
        ReadCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
        ReadCase{"BlankLineBetween", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        ReadCase{"OnlyALineEnd", "\r\n", {""}},
        ReadCase{"ZeroByteInsideALine", "a\r\nb\0c\r\nd"s, {"a", "b"}},
        ReadCase{"ZeroByteStartingALine", "a\r\n\0b"s, {"a"}},
        ReadCase{"ZeroByteFirst", "\0a"s, {}},
        ReadCase{"SpacesAndTabsBelongToTheEntry", " /a b/ \r\n\t\r\n", {" /a b/ ", "\t"}},
        // Lines longer than a word, with their ends at every place in one.
        ReadCase{
            "LongLinesEndedAnywhere",
            "/photos/2019/a.jpg\r\n/photos/b.jpeg\n/photos/Фото/c.png\r/0123456789abcdef",
            {"/photos/2019/a.jpg", "/photos/b.jpeg", "/photos/Фото/c.png", "/0123456789abcdef"}},
        ReadCase{"ZeroByteDeepInALongLine",
                 "/photos/2019/summer\0/a.jpg\r\nb"s,
                 {"/photos/2019/summer"}},
        ReadCase{"CrAtTheEndOfAWord", "01234567\r89abcdef\n", {"01234567", "89abcdef"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The line cut looks for line ends many bytes at a time, and a word at a time where it cannot:
// both find the first CR, LF or zero byte wherever it lies, whatever bytes come before it
// (neighbours of the stops' values and bytes with the top bit set, which can fool a word-wise
// search) and whatever stop follows it.
TEST(ListLineStops, EachSearchFindsTheFirstLineEndWhereverItLies) {
    // \x01 is next to the zero byte, \x0c and \x0e stand on either side of CR (0x0d), \x09 and
    // \x0b on either side of LF (0x0a), and the last three have the top bit set.
    const std::string fillers = "a/\x01\x0c\x0e\x0b\x09\x80\xff\xd0";
    // The length is given because the third stop is the zero byte itself, which would otherwise
    // end the string after two.
    const std::string stops("\r\n\0", 3);
    // The plain byte-by-byte answer both searches are held to; it gives count when no stop is
    // found.
    const auto firstStop = [](const char* p, size_t count) {
        size_t i = 0;
        while (i < count && p[i] != '\r' && p[i] != '\n' && p[i] != '\0') ++i;
        return i;
    };
    for (char filler : fillers) {
        // The last round, with place equal to the span, puts in no stop at all, so the searches
        // must answer their full widths. Likewise a first stop at byte 8 or later must leave the
        // eight-byte search answering 8.
        for (size_t place = 0; place <= kLineStopSpan; ++place) {
            for (char stop : stops) {
                for (char later : stops) {
                    std::string bytes(kLineStopSpan, filler);
                    if (place < kLineStopSpan) bytes[place] = stop;
                    // A second stop directly behind the first must not be reported in its place;
                    // when the first is on the last byte there is no room for one.
                    if (place + 1 < kLineStopSpan) bytes[place + 1] = later;
                    const std::string shown = ::testing::PrintToString(bytes);
                    EXPECT_EQ(lineStopIn(bytes.data()), firstStop(bytes.data(), kLineStopSpan))
                        << shown;
                    EXPECT_EQ(lineStopInEight(bytes.data()), firstStop(bytes.data(), 8)) << shown;
                }
            }
        }
    }
}

// An empty list gives an empty file and a list with one empty entry gives a lone CR LF, so the two
// stay distinct when read back. All cases save to the same name, so a shorter save must also leave
// nothing of the longer one before it: 2 bytes follow 6 in the third case.
TEST(ListFileWriting, EveryEntryEndsWithCrLf) {
    ScratchFolder folder;
    struct Case {
        Entries entries;
        std::string bytes;
    } cases[] = {
        {{}, ""},
        {{"a", "b"}, "a\r\nb\r\n"},
        {{""}, "\r\n"},
        {{"x", "", "y"}, "x\r\n\r\ny\r\n"},
    };
    for (const Case& c : cases) {
        listOf(c.entries).saveToFile("list.txt");
        EXPECT_EQ(readBytes("list.txt"), c.bytes);
    }
}

// Line ends are not remembered from the load: the 3 bytes "a\nb" come back as 6, and the last line
// gains the end it lacked.
TEST(ListFileWriting, LfFileSavesBackWithCrLf) {
    ScratchFolder folder;
    writeBytes("list.txt", "a\nb");
    PhotoList list;
    list.loadFromFile("list.txt");
    list.saveToFile("list.txt");
    EXPECT_EQ(readBytes("list.txt"), "a\r\nb\r\n");
}

// Paths are bytes: not UTF-8 (Windows-1251 Cyrillic, stray bytes), spaces, empty entries and very
// long lines all come back exactly.
TEST(ListFileWriting, RoundTripKeepsEveryByte) {
    ScratchFolder folder;
    // None of these entries contains CR, LF or a zero byte, since the reading rule would cut an
    // entry there and it could not come back whole.
    const Entries entries = {"/photos/\xcf\xf0\xe8\xec\xe5\xf0.jpg",
                             "\xff\xfe\x80",
                             "/фото/Лето 2010/IMG 0001.JPG",
                             "",
                             " leading and trailing ",
                             "/deep/" + std::string(100000, 'd') + ".jpg",
                             "\x01\x7f\t"};
    listOf(entries).saveToFile("list.txt");
    PhotoList loaded;
    loaded.loadFromFile("list.txt");
    EXPECT_EQ(loaded.entries(), entries);
}

TEST(ListFileWriting, AMillionLinesRoundTrip) {
    ScratchFolder folder;
    PhotoList list;
    for (int i = 0; i < 1000000; ++i) list.add("/p/" + std::to_string(i) + ".jpg");
    list.saveToFile("list.txt");
    PhotoList loaded;
    loaded.loadFromFile("list.txt");
    EXPECT_EQ(loaded.entries(), list.entries());
}

TEST(ListFileErrors, FailedLoadKeepsTheEntriesAndNamesTheFullPath) {
    ScratchFolder folder;
    ::mkdir("a folder", 0755);
    // The names passed to the load are relative, while the expected messages hold the path joined
    // to the scratch folder.
    struct Case {
        const char* name;
        std::string message;
    } cases[] = {
        {"Not_Viewed_Photos.txt", "Cannot open file \"" + (folder / "Not_Viewed_Photos.txt") +
                                      "\". No such file or directory"},
        {"a folder", "Cannot open file \"" + (folder / "a folder") + "\". Is a directory"},
    };
    for (const Case& c : cases) {
        PhotoList fresh;
        EXPECT_EQ(messageOf<EFOpenError>([&] { fresh.loadFromFile(c.name); }), c.message);
        EXPECT_EQ(fresh.count(), 0);

        // With entries already present, a load that emptied the list before the open had succeeded
        // would be caught here; the fresh list above could not show it.
        PhotoList filled = listOf({"a", "b"});
        EXPECT_EQ(messageOf<EFOpenError>([&] { filled.loadFromFile(c.name); }), c.message);
        EXPECT_EQ(filled.entries(), (Entries{"a", "b"}));
    }
}

// After the first removal "c" has moved from index 2 to 1, so the second remove(1) takes "c" and
// leaves "a" at 0.
TEST(PhotoListOperations, RemoveShiftsLaterEntriesUp) {
    PhotoList list = listOf({"a", "b", "c"});
    list.remove(1);
    EXPECT_EQ(list.entries(), (Entries{"a", "c"}));
    list.remove(1);
    list.remove(0);
    EXPECT_EQ(list.count(), 0);
}

TEST(PhotoListOperations, IndexOutsideTheListIsAnErrorAndChangesNothing) {
    PhotoList list = listOf({"a", "b"});
    // With two entries, -1 and 2 are the nearest wrong indexes, and the two extremes catch
    // arithmetic that overflows before the range check. The lowest int is written as a subtraction
    // because 2147483648 does not fit an int literal.
    for (int index : {-1, 2, 3, -2147483647 - 1, 2147483647}) {
        const std::string expected = "List index out of bounds (" + std::to_string(index) + ")";
        EXPECT_EQ(messageOf<EStringListError>([&] { list.get(index); }), expected);
        EXPECT_EQ(messageOf<EStringListError>([&] { list.remove(index); }), expected);
    }
    EXPECT_EQ(list.entries(), (Entries{"a", "b"}));
    PhotoList empty;
    EXPECT_EQ(messageOf<EStringListError>([&] { empty.get(0); }), "List index out of bounds (0)");
}

// Matching folds case beyond single letters, so "ß" equals "SS". The first match wins even over a
// later exact one: looking for "b" in a, B, b, A gives 1, not 2. Nothing is trimmed, so a trailing
// space makes a different path, and an empty path finds an empty entry.
TEST(PhotoListOperations, IndexOfIgnoresLetterCaseAndGivesTheFirstMatch) {
    struct Case {
        Entries entries;
        std::string path;
        int index;
    } cases[] = {
        {{"x", "d:\\photos\\img.jpg"}, "D:\\PHOTOS\\IMG.JPG", 1},
        {{"D:\\Фото\\A.JPG"}, "d:\\фото\\a.jpg", 0},
        {{"/Straße/ǅ.jpg"}, "/STRASSE/ǆ.JPG", 0},
        {{"a", "B", "b", "A"}, "a", 0},
        {{"a", "B", "b", "A"}, "b", 1},
        {{"a", "", "b"}, "", 1},
        {{"a", "b"}, "c", -1},
        {{}, "a", -1},
        {{"a.jpg"}, "a.jpg ", -1},
        // Not UTF-8: compared byte for byte, so Windows-1251 "Я" and "я" differ.
        {{"\xdf.jpg"}, "\xff.jpg", -1},
        {{"\xdf.jpg"}, "\xdf.jpg", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listOf(c.entries).indexOf(c.path), c.index) << c.path;
    }
}

}  // namespace
}  // namespace vantoro
