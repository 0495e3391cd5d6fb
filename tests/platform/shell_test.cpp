#include "platform/qt/shell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include "tests/scratch_folder.h"

namespace vantoro {
namespace {

using testing::ScratchFolder;

TEST(DesktopOpener, AddressesAsGivenFilesAgainstTheWorkingFolder) {
    ScratchFolder folder{ScratchFolder::Use::Aside};
    const QString previous = QDir::currentPath();
    // Resolved of links, since the system reports the working folder by its real path.
    const QString work = QDir(QString::fromStdString(folder.path())).canonicalPath();
    ASSERT_TRUE(QDir::setCurrent(work));
    QStringList opened;
    setDesktopOpenerForTests([&](const QString& url) { opened << url; });
    openWithDesktop("https://example.org/donate?x=1");
    openWithDesktop("ReadMe.txt");
    openWithDesktop("docs/Справка.txt");
    openWithDesktop("/usr/share/doc/ReadMe.txt");
    // Cleared while opened still exists, because the lambda holds a reference to it.
    setDesktopOpenerForTests(nullptr);
    QDir::setCurrent(previous);
    EXPECT_EQ(
        opened,
        (QStringList{"https://example.org/donate?x=1", "file://" + work + "/ReadMe.txt",
                     "file://" + work + "/docs/Справка.txt", "file:///usr/share/doc/ReadMe.txt"}));
}

}  // namespace
}  // namespace vantoro
