/*
 * Checks a tree model that shows the file system's folders from "/" down, using a scratch folder
 * whose names are in several encodings. The fixture fills that folder and sets a Russian default
 * locale before a test first calls the model. Tests then locate the folder with indexOfNearest,
 * read one level at a time with fetchMore, and compare rows both as shown text and as raw path
 * bytes. Rows exist only for folders already read, so a level has to be fetched before its names
 * or paths are compared.
 */
#include "platform/qt/folder_tree_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocale>
#include <string>
#include <vector>

#include "tests/platform/file_checks.h"

namespace vantoro {
namespace {

// Neither this name nor kCp1251 is valid UTF-8: E9 opens a three-byte sequence that never comes,
// and CF needs a continuation byte where F0 stands. They show whether a path survives being
// displayed.
const std::string kLatin1 = "Caf\xE9";                   // "Café" in Latin-1
const std::string kCp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";  // "Привет" in CP1251
const std::string kUtf8 = "Фото";

class FolderTree : public ::testing::Test {
  protected:
    void SetUp() override {
        // Names sort in the user's language; the tests read them as a Russian user does.
        previousLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        // mkdir makes one level at a time, so a parent has to come before its child in this list,
        // as kLatin1 does before its "/inner".
        for (const std::string& name :
             {kLatin1, kCp1251, kUtf8, std::string("f10"), std::string("f2"), std::string("beta"),
              std::string("Alpha"), std::string(".hidden"), kLatin1 + "/inner",
              std::string("f2/deeper")}) {
            ASSERT_EQ(::mkdir((folder / name).c_str(), 0755), 0) << name;
        }
        testing::writeBytes((folder / "photo.jpg"), "not a folder");
        ASSERT_EQ(::symlink((folder / "beta").c_str(), (folder / "link to beta").c_str()), 0);
        // Nothing named "gone" is ever made, so this link has no target and must not get a row.
        ASSERT_EQ(::symlink((folder / "gone").c_str(), (folder / "broken link").c_str()), 0);
    }

    // The shown names and the paths of the folder's items.
    std::vector<QString> namesBelow(const QModelIndex& parent) const {
        std::vector<QString> names;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            names.push_back(model.index(row, 0, parent).data().toString());
        }
        return names;
    }
    // Gives an invalid index when no row has that name. For the model an invalid index means the
    // top level, so a failed lookup would go on with the row of "/" instead of stopping the test.
    QModelIndex itemNamed(const QModelIndex& parent, const QString& name) const {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex item = model.index(row, 0, parent);
            if (item.data().toString() == name) return item;
        }
        return {};
    }
    // Asks the model for each path instead of joining shown names, because the shown text of a
    // name that is not UTF-8 no longer has its bytes.
    std::vector<std::string> pathsBelow(const QModelIndex& parent) const {
        std::vector<std::string> paths;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            paths.push_back(model.pathOf(model.index(row, 0, parent)));
        }
        return paths;
    }

    // The default locale belongs to the whole process, so leaving it Russian would change the
    // tests that run afterwards.
    void TearDown() override { QLocale::setDefault(previousLocale_); }

    testing::ScratchFolder folder;
    FolderTreeModel model;

  private:
    QLocale previousLocale_;
};

TEST_F(FolderTree, ShowsEveryFolderSortedAndKeepsItsBytes) {
    const QModelIndex scratch = model.indexOfNearest(folder.path());
    // indexOfNearest falls back to an ancestor when it cannot reach the folder, so a valid index
    // alone would prove little.
    ASSERT_EQ(model.pathOf(scratch), folder.path());
    model.fetchMore(scratch);

    // Links to folders are folders; files, broken links and hidden folders are left out. In
    // Russian, Cyrillic comes first; digits sort by value and letter case is ignored ("Ï" is an I).
    EXPECT_EQ(namesBelow(scratch), (std::vector<QString>{"Фото", "Alpha", "beta", "Café", "f2",
                                                         "f10", "Ïðèâåò", "link to beta"}));
    // The same rows in the same order, now by bytes. The name CF F0 E8 E2 E5 F2 is shown byte for
    // byte as Latin-1, "Ïðèâåò", yet its path must still hold those six bytes, or the folder could
    // not be opened.
    EXPECT_EQ(pathsBelow(scratch),
              (std::vector<std::string>{(folder / kUtf8), (folder / "Alpha"), (folder / "beta"),
                                        (folder / kLatin1), (folder / "f2"), (folder / "f10"),
                                        (folder / kCp1251), (folder / "link to beta")}));
}

TEST_F(FolderTree, ReadsAFolderOnlyWhenItIsOpened) {
    const QModelIndex scratch = model.indexOfNearest(folder.path());
    EXPECT_TRUE(model.canFetchMore(scratch));
    EXPECT_TRUE(model.hasChildren(scratch)) << "a folder not read yet may have subfolders";
    // Finding the folder creates its own row but does not read what is in it.
    EXPECT_EQ(model.rowCount(scratch), 0);

    model.fetchMore(scratch);
    EXPECT_FALSE(model.canFetchMore(scratch));
    // Seven visible folders made directly in the scratch folder, plus the link to beta.
    ASSERT_EQ(model.rowCount(scratch), 8);
    const QModelIndex latin1 = itemNamed(scratch, "Café");
    EXPECT_EQ(model.parent(latin1), scratch);
    // Fetching a level does not fetch the one below: "inner" is on disk, but has no row until this
    // folder is read too.
    EXPECT_EQ(model.rowCount(latin1), 0);
    model.fetchMore(latin1);
    EXPECT_EQ(pathsBelow(latin1), (std::vector<std::string>{(folder / kLatin1 + "/inner")}));
    // An empty folder, once read, has no subfolders to show.
    const QModelIndex alpha = itemNamed(scratch, "Alpha");
    model.fetchMore(alpha);
    EXPECT_FALSE(model.hasChildren(alpha));
}

// The lookup goes down as far as rows exist: "f2/deeper/missing" stops at "f2/deeper". The hidden
// folder and the photo are on disk but have no rows, so both end at the scratch folder. Doubled
// and trailing slashes make no difference.
TEST_F(FolderTree, FindsAFolderByItsBytesOrItsNearestShownAncestor) {
    const struct {
        std::string path;
        std::string found;
    } cases[] = {
        {(folder / kCp1251), (folder / kCp1251)},
        {(folder / kLatin1 + "/inner"), (folder / kLatin1 + "/inner")},
        {(folder / kLatin1) + "//inner/", (folder / kLatin1 + "/inner")},
        {(folder / "f2/deeper/missing"), (folder / "f2/deeper")},
        {(folder / ".hidden"), folder.path()},
        {(folder / "photo.jpg"), folder.path()},
        {"Caf\xC3\xA9", "/"},  // not absolute: from the root, and there is no such folder there
        {"/", "/"},
    };
    for (const auto& c : cases) {
        // No fetchMore is called in this test, so the lookup itself has to read each level it
        // passes through.
        const QModelIndex found = model.indexOfNearest(c.path);
        EXPECT_EQ(model.pathOf(found), c.found) << c.path;
    }
    const QModelIndex root = model.index(0, 0);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(root.data().toString(), "/");
    EXPECT_FALSE(model.parent(root).isValid());
}

}  // namespace
}  // namespace vantoro
