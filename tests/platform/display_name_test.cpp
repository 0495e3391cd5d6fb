/*
 * Checks how the raw bytes of a file name become text for the screen: well-formed UTF-8 is
 * decoded, and each other byte is shown as the Latin-1 character of the same value.
 */
#include "platform/qt/display_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vantoro {
namespace {

TEST(DisplayNameFromBytes, ValidUtf8AsWrittenEveryOtherByteAsItsLatin1Character) {
    struct Case {
        const char* what;
        std::string bytes;
        QString shown;
    };
    // The choice is made piece by piece, not for the whole name, so "Фото" stays readable before a
    // stray 0xE9. A lax decoder would turn C0 AF into a slash; here it must give two characters.
    const Case cases[] = {
        {"empty", "", ""},
        {"ASCII", "Photos 2024", "Photos 2024"},
        {"UTF-8 Cyrillic", "Фото", "Фото"},
        {"UTF-8 four-byte", "\xF0\x9F\x93\xB7", QString::fromUtf8("\xF0\x9F\x93\xB7")},
        {"Latin-1", "Caf\xE9", "Café"},
        {"CP1251 Cyrillic", "\xCF\xF0\xE8\xE2\xE5\xF2", "Ïðèâåò"},
        {"UTF-8 then a Latin-1 byte", "Фото \xE9t\xE9", "Фото été"},
        {"sequence cut at the end", "ab\xD0", "abÐ"},
        {"lead byte without continuation", "\xD0z", "Ðz"},
        {"overlong slash", "\xC0\xAF", "À¯"},
        {"surrogate", "\xED\xA0\x80", QString::fromLatin1("\xED\xA0\x80")},
        {"above U+10FFFF", "\xF4\x90\x80\x80", QString::fromLatin1("\xF4\x90\x80\x80")},
        {"a path keeps its slashes", "/home/u/Caf\xE9/\xCF\xF0", "/home/u/Café/Ïð"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayNameFromBytes(c.bytes), c.shown) << c.what;
    }
}

}  // namespace
}  // namespace vantoro
