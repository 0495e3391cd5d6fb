#include "platform/core/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/errors.h"

namespace vantoro {
namespace {

using namespace std::string_literals;

struct IntegerCase {
    std::string text;
    std::optional<int32_t> value;  // nullopt: the conversion fails
};

// A stored setting read back with the default 0, row by row as the settings file documents it.
TEST(ReadIntegerValue, SettingsTable) {
    const IntegerCase cases[] = {
        {"", std::nullopt},  // a missing key reads as the empty text
        {"12", 12},
        {"+12", 12},
        {"-5", -5},
        {"$1F", 31},
        {"0x1F", 31},
        {"x1F", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483648", INT32_MIN},
        {"12abc", std::nullopt},
        {"1.5", std::nullopt},
        {"abc", std::nullopt},
        {"$", std::nullopt},
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(readIntegerValue(c.text), c.value) << "text: '" << c.text << "'";
    }
}

const IntegerCase kAccepted[] = {
    {"0", 0},
    {"007", 7},
    {"   42", 42},
    {"-0", 0},
    {"X1f", 31},
    {"0X1f", 31},
    {"-0x10", -16},
    {"+$7FFFFFFF", INT32_MAX},
    {"$80000000", INT32_MIN},
    {"-$80000000", INT32_MIN},
    {"-$FFFFFFFF", 1},
    {"$00000000FF", 255},  // leading zeros do not count against the 32 bits
    {"-2147483648", INT32_MIN},
    {"000000000002147483647", INT32_MAX},
};

const std::string kRejected[] = {
    "",    " ",   "+",     "-",          "$",           "x",          "0x",
    "-$",  "7 ",  "\t7",   "--5",        "+-5",         "1e3",        "0x1G",
    "$ 1", "- 5", "1,000", "2147483648", "-2147483649", "$100000000", "99999999999999999999",
    "١٢",  // Arabic-Indic digits are not digits here
};

TEST(StrToInt, AcceptsTheWholeGrammar) {
    for (const IntegerCase& c : kAccepted) {
        EXPECT_EQ(StrToInt(c.text), *c.value) << "text: '" << c.text << "'";
        EXPECT_EQ(readIntegerValue(c.text), c.value) << "text: '" << c.text << "'";
    }
}

TEST(StrToInt, RejectsEverythingElseWithTheDocumentedMessage) {
    for (const std::string& text : kRejected) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
        }
        EXPECT_EQ(readIntegerValue(text), std::nullopt) << "text: '" << text << "'";
    }
}

TEST(FoldPathCase, EqualWithLetterCaseIgnored) {
    const std::pair<std::string, std::string> equal[] = {
        {"/Фото/A.JPG", "/фото/a.jpg"},
        {"/ПАПКА/ЁЖ.png", "/папка/ёж.PNG"},
        {"/Été/ÀÇÑ.jpg", "/été/àçñ.JPG"},
        {"/STRASSE.jpg", "/straße.jpg"},  // full folding: ß is ss
        {"/ΣΟΦΌΣ.gif", "/σοφός.gif"},     // capital and final sigma fold to one
        {"/\u212A.bmp", "/k.bmp"},        // the Kelvin sign folds to k
        {"/a\0B"s, "/A\0b"s},
    };
    for (const auto& [a, b] : equal) {
        EXPECT_TRUE(pathsEqualIgnoringCase(a, b)) << a << " / " << b;
        EXPECT_EQ(foldPathCase(a), foldPathCase(b)) << a << " / " << b;
    }
    EXPECT_EQ(foldPathCase("/Фото/IMG_01.JPG"), "/фото/img_01.jpg");
}

TEST(FoldPathCase, DifferentPathsStayDifferent) {
    const std::pair<std::string, std::string> different[] = {
        {"/a/b.jpg", "/a/c.jpg"}, {"/фото/a.jpg", "/фото/a.jpg "},
        {"/Фото", "/Фото/"},      {"/e.jpg", "/é.jpg"},
        {"/a\0b"s, "/a\0c"s},
    };
    for (const auto& [a, b] : different) {
        EXPECT_FALSE(pathsEqualIgnoringCase(a, b)) << a << " / " << b;
    }
}

// Bytes that are not UTF-8 (an old 8-bit file name) are never altered nor merged with others.
TEST(FoldPathCase, InvalidUtf8IsLeftAsItIs) {
    const std::string invalid[] = {
        "/PHOTO\xFF.JPG",      // a byte that never occurs in UTF-8
        "/\xD4\xCE\xD2\xCE",   // "ФОТО" in the Windows Cyrillic code page
        "/A\xED\xA0\x80.jpg",  // an encoded surrogate
        "/A\xC0\xAF.jpg",      // an overlong "/"
        "/Фото/A\xD0",         // cut in the middle of a character
    };
    for (const std::string& path : invalid) {
        EXPECT_EQ(foldPathCase(path), path);
        EXPECT_TRUE(pathsEqualIgnoringCase(path, path));
    }
    EXPECT_FALSE(pathsEqualIgnoringCase("/PHOTO\xFF.JPG", "/photo\xFF.jpg"));
    // Replacement characters must not make a valid name equal to an invalid one.
    EXPECT_FALSE(pathsEqualIgnoringCase("/a\xFF.jpg", "/a\xEF\xBF\xBD.jpg"));
}

}  // namespace
}  // namespace vantoro
