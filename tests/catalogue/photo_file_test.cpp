#include "catalogue/photo_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace vantoro {
namespace {

TEST(PhotoFileName, TakesTheSixExtensionsByTheirTrailingCharacters) {
    const struct {
        std::string name;
        bool photo;
    } cases[] = {
        {"IMG.JPG", true},    {"photo.Jpeg", true}, {"scan.TIFF", true},  {"a.png", true},
        {"a.BMP", true},      {"a.gif", true},      {"фото 1.Jpg", true}, {".jpg", true},
        {".jpeg", true},      {"a.tar.jpg", true},  {"scan.tif", false},  {"photo.jpe", false},
        {"jpg", false},       {"pg", false},        {"", false},          {"a.jpg ", false},
        {"a.jpg.txt", false}, {"a.jpgx", false},    {"a_jpg", false},     {"ajpeg", false},
        {"a.webp", false},    {"a.jfif", false},    {"a.tiff\n", false},  {"a.JPEG.bak", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isPhotoFileName(c.name), c.photo) << "'" << c.name << "'";
}

TEST(PhotoFileName, NamesWithLineBreaksDoNotFitInAListFile) {
    EXPECT_TRUE(fitsInListFile("img 1.jpg"));
    EXPECT_TRUE(fitsInListFile("tab\there.jpg"));
    EXPECT_FALSE(fitsInListFile("line\nfeed.jpg"));
    EXPECT_FALSE(fitsInListFile("carriage\rreturn.jpg"));
    EXPECT_FALSE(fitsInListFile("\n"));
}

TEST(PhotoFileName, PathsTheSystemCannotOpenAreOverTheLimit) {
    EXPECT_TRUE(withinPathLimit(""));
    EXPECT_TRUE(withinPathLimit(std::string(PATH_MAX - 1, 'a')));
    EXPECT_FALSE(withinPathLimit(std::string(PATH_MAX, 'a')));
    EXPECT_FALSE(withinPathLimit(std::string(PATH_MAX + 300, 'a')));
}

}  // namespace
}  // namespace vantoro
