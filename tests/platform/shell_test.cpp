#include "platform/shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QStringList>
#include <cstdlib>

#include "temp_folder.h"

namespace vantoro {
namespace {

using testing::TempFolder;
using testing::writeBytes;

bool exists(const std::string& path) {
    return QFileInfo::exists(QString::fromStdString(path));
}

// The trash lives under XDG_DATA_HOME; each test points it into its own folder.
class TrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        hadOld = old != nullptr;
        if (hadOld) oldValue = old;
        ::setenv("XDG_DATA_HOME", folder.file("data").c_str(), 1);
    }
    void TearDown() override {
        if (hadOld) {
            ::setenv("XDG_DATA_HOME", oldValue.c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }
    QStringList trashed() const {
        return QDir(QString::fromStdString(folder.file("data/Trash/files"))).entryList(QDir::Files);
    }
    TempFolder folder;
    bool hadOld = false;
    std::string oldValue;
};

TEST_F(TrashTest, MovesTheFileToTheTrash) {
    const std::string photo = folder.file("Фото 1.jpg");
    writeBytes(photo, "jpeg");
    std::string reason = "untouched";
    EXPECT_TRUE(moveFileToTrash(photo, &reason));
    EXPECT_FALSE(exists(photo));
    EXPECT_EQ(trashed(), QStringList{"Фото 1.jpg"});
    EXPECT_EQ(reason, "untouched");
}

TEST_F(TrashTest, FailureGivesTheReason) {
    std::string reason;
    EXPECT_FALSE(moveFileToTrash(folder.file("missing.jpg"), &reason));
    EXPECT_EQ(reason, "No such file or directory");

    // A name Qt cannot carry unchanged is left alone rather than mistaken for another file.
    const std::string oddName = folder.file("photo\xFF.jpg");
    const std::string lookAlike = folder.file("photo\xEF\xBF\xBD.jpg");
    writeBytes(oddName, "a");
    writeBytes(lookAlike, "b");
    reason.clear();
    EXPECT_FALSE(moveFileToTrash(oddName, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(exists(oddName));
    EXPECT_TRUE(exists(lookAlike));
    EXPECT_TRUE(trashed().isEmpty());
    ::unlink(oddName.c_str());  // the temporary folder cannot name it either
}

TEST(DesktopOpener, AddressesAsGivenFilesAgainstTheWorkingFolder) {
    TempFolder folder;
    const QString previous = QDir::currentPath();
    const QString work = QDir(QString::fromStdString(folder.path())).canonicalPath();
    ASSERT_TRUE(QDir::setCurrent(work));
    QStringList opened;
    setDesktopOpenerForTests([&](const QString& url) { opened << url; });
    openWithDesktop("https://example.org/donate?x=1");
    openWithDesktop("ReadMe.txt");
    openWithDesktop("docs/Справка.txt");
    openWithDesktop("/usr/share/doc/ReadMe.txt");
    setDesktopOpenerForTests(nullptr);
    QDir::setCurrent(previous);
    EXPECT_EQ(
        opened,
        (QStringList{"https://example.org/donate?x=1", "file://" + work + "/ReadMe.txt",
                     "file://" + work + "/docs/Справка.txt", "file:///usr/share/doc/ReadMe.txt"}));
}

}  // namespace
}  // namespace vantoro
