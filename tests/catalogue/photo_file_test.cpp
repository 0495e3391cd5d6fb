#include "catalogue/photo_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "platform/core/photo_formats.h"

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

// The scan lists a file by the table of formats the loader decodes by: exactly the extensions it
// marks scanned, which are these six, in any letter case; the loader's others it passes over.
TEST(PhotoFileName, TakesExactlyTheExtensionsTheFormatTableMarksScanned) {
    std::set<std::string> scanned;
    for (const PhotoExtension& extension : kPhotoExtensions) {
        std::string upper(extension.name);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        for (const std::string& name : {"photo." + std::string(extension.name), "PHOTO." + upper}) {
            EXPECT_EQ(isPhotoFileName(name), extension.scanned) << name;
        }
        if (extension.scanned) scanned.insert(std::string(extension.name));
    }
    EXPECT_EQ(scanned, (std::set<std::string>{"jpg", "jpeg", "png", "gif", "tiff", "bmp"}));
    // Names the table does not hold are never taken, whatever formats lie near them.
    for (const char* name : {"a.webp", "a.heic", "a.jp2", "a.jpx", "a.tga", "a.pcx", "a.ico"})
        EXPECT_FALSE(isPhotoFileName(name)) << name;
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
