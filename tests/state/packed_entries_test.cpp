// The packed store behind a list's entries: its changes, and copies that stay as they were taken.

#include "state/packed_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantoro {
namespace {

using Entries = std::vector<std::string>;

TEST(PackedEntries, AddsAndRemovesAnywhereKeepingTheOthersWhole) {
    PackedEntries entries(Entries{"/a.jpg", "", "/Фото/б.jpg", "/c.jpg"});
    EXPECT_EQ(entries, (Entries{"/a.jpg", "", "/Фото/б.jpg", "/c.jpg"}));
    entries.remove(1);
    EXPECT_EQ(entries, (Entries{"/a.jpg", "/Фото/б.jpg", "/c.jpg"}));
    entries.remove(0);
    entries.add("/d.jpg");
    EXPECT_EQ(entries, (Entries{"/Фото/б.jpg", "/c.jpg", "/d.jpg"}));
    entries.remove(2);
    EXPECT_EQ(entries, (Entries{"/Фото/б.jpg", "/c.jpg"}));
    EXPECT_EQ(entries.textSize(), std::string("/Фото/б.jpg/c.jpg").size());
    entries.clear();
    EXPECT_TRUE(entries.empty());
    entries.add("/e.jpg");
    EXPECT_EQ(entries, Entries{"/e.jpg"});
}

TEST(PackedEntries, ACopyKeepsWhatItWasWhicheverSideChanges) {
    PackedEntries list(Entries{"/a.jpg", "/b.jpg"});
    PackedEntries box = list;
    list.remove(0);
    list.add("/c.jpg");
    EXPECT_EQ(list, (Entries{"/b.jpg", "/c.jpg"}));
    EXPECT_EQ(box, (Entries{"/a.jpg", "/b.jpg"}));

    PackedEntries again = list;
    again.add("/d.jpg");
    EXPECT_EQ(list, (Entries{"/b.jpg", "/c.jpg"}));
    list.clear();
    EXPECT_EQ(again, (Entries{"/b.jpg", "/c.jpg", "/d.jpg"}));
}

// A copy stays a copy until either side changes; equal entries made apart never are one.
TEST(PackedEntries, ACopyIsKnownAsOneUntilEitherSideChanges) {
    PackedEntries list(Entries{"/a.jpg", "/b.jpg"});
    PackedEntries box = list;
    EXPECT_TRUE(box.isCopyOf(list));
    EXPECT_TRUE(list.isCopyOf(box));
    EXPECT_FALSE(PackedEntries(Entries{"/a.jpg", "/b.jpg"}).isCopyOf(list));

    box.add("/c.jpg");
    EXPECT_FALSE(box.isCopyOf(list));
    PackedEntries again = list;
    list.remove(1);
    EXPECT_FALSE(again.isCopyOf(list));
    EXPECT_EQ(again, (Entries{"/a.jpg", "/b.jpg"}));

    // Empty lists hold no blocks: nothing worked out from them is worth keeping.
    PackedEntries empty;
    EXPECT_FALSE(PackedEntries(empty).isCopyOf(empty));
}

TEST(PackedEntries, InPlaceKeepsThePiecesTheCutFinds) {
    // Pieces separated by commas, the separators dropped.
    const auto commas = [](std::string_view text, auto&& take) {
        size_t start = 0;
        for (size_t comma; (comma = text.find(',', start)) != std::string_view::npos;) {
            take(text.substr(start, comma - start));
            start = comma + 1;
        }
        if (start < text.size()) take(text.substr(start));
    };
    EXPECT_EQ(PackedEntries::inPlace("a,,bc,def", commas), (Entries{"a", "", "bc", "def"}));
    EXPECT_TRUE(PackedEntries::inPlace("", commas).empty());
    EXPECT_EQ(PackedEntries::inPlace(",x", commas), (Entries{"", "x"}));
}

}  // namespace
}  // namespace vantoro
