// The main window as a screen reader meets it: with the desktop's accessibility bus on, the
// program's tree of controls is read over the bus as a screen reader reads it (names, roles,
// states, a list's entries). And what a sighted user sees of the same: where the focus is.

#include <X11/keysym.h>

#include <algorithm>

#include "tests/desktop/accessibility_bus.h"
#include "tests/desktop/desktop_test.h"

namespace vantoro::desktop {
namespace {

constexpr char kUnviewedBoxName[] = "Список не просмотренных фоток";
constexpr char kViewedBoxName[] = "Список просмотренных фоток";

class ScreenReader : public DesktopTest {
  protected:
    ScreenReader() : bus(program.root()) {
        program.addEnvironment("DBUS_SESSION_BUS_ADDRESS=" + bus.address());
    }

    void start() {
        program.start();
        ASSERT_TRUE(waitUntil([this] { return bus.programEmbedded(); }))
            << "the program offered no tree on the accessibility bus";
    }

    // Waits until the tree holds; the tree last read is kept for the failure's message.
    bool treeShows(const std::function<bool(const AccessibleNode&)>& condition) {
        return waitUntil([&] {
            tree = bus.tree();
            return condition(tree);
        });
    }

    // The names of a list's entries, in order; empty when there is no such list.
    static std::vector<std::string> entriesOf(const AccessibleNode& root, const char* list) {
        std::vector<std::string> names;
        const AccessibleNode* box = root.find("list", list);
        if (box == nullptr) return names;
        for (const AccessibleNode& entry : box->children) {
            names.push_back(entry.role == "list item" ? entry.name : "(" + entry.role + ")");
        }
        return names;
    }

    // The names of a list's entries with the state.
    static std::vector<std::string> entriesWith(const AccessibleNode& root, const char* list,
                                                const std::string& state) {
        std::vector<std::string> names;
        const AccessibleNode* box = root.find("list", list);
        if (box == nullptr) return names;
        for (const AccessibleNode& entry : box->children) {
            if (entry.has(state)) names.push_back(entry.name);
        }
        return names;
    }

    // The controls that hold the focus (the application and its window, which hold it around
    // them, left out).
    static std::vector<const AccessibleNode*> focusedControls(const AccessibleNode& root) {
        std::vector<const AccessibleNode*> focused = root.withState("focused");
        std::erase_if(focused, [](const AccessibleNode* node) {
            return node->role == "application" || node->role == "frame";
        });
        return focused;
    }

    // The list box's focus mark at its first entry's place: a dotted frame an entry high, a dark
    // pixel in every few of its top and bottom lines, where an empty box is white.
    bool focusFrameIn(const QRect& box) const {
        const QImage shot = session.grab(QRect(program.at({box.left() + 4, box.top()}),
                                               QSize(box.width() - 8, form::kItemHeight + 6)));
        const auto dotted = [&](int y) {
            int dark = 0;
            for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
            return dark * 5 >= shot.width() && dark * 3 <= shot.width() * 2;
        };
        for (int top = 0; top + form::kItemHeight - 1 < shot.height(); ++top) {
            if (dotted(top) && dotted(top + form::kItemHeight - 1)) return true;
        }
        return false;
    }
    bool focusFrameShows(const QRect& box, bool shown) const {
        return waitUntil([&] { return focusFrameIn(box) == shown; }, 3s);
    }

    AccessibilityBus bus;
    AccessibleNode tree;
};

TEST_F(ScreenReader, EveryControlIsNamedByItsCaptionOrLabel) {
    settings({"Top=100", "Left=50", "Zaderjka=3"});
    start();
    const std::pair<const char*, const char*> expected[] = {
        {"frame", "Vantoro v1.0 (beta)"},
        {"push button", "Добавить фотки к просмотру"},
        {"push button", "СТАРТ"},
        {"push button", "Удалить статистику просмотров"},
        {"push button", "О программе"},
        {"text", "Задержка"},
        {"text", "Не просмотренных фоток"},
        {"text", "Просмотренных фоток"},
        {"text", "Просмотренно сейчас"},
        {"list", kUnviewedBoxName},
        {"list", kViewedBoxName},
        {"check box", "Показывать список не просмотренных фоток"},
        {"check box", "Показывать список просмотренных фоток"},
        {"image", "Фотка"},
    };
    ASSERT_TRUE(treeShows([](const AccessibleNode& root) { return !root.children.empty(); }))
        << "no tree";
    for (const auto& [role, name] : expected) {
        EXPECT_NE(tree.find(role, name), nullptr) << role << " \"" << name << "\" missing";
    }
    // Nothing a user works or reads is left without a name.
    const std::function<void(const AccessibleNode&)> expectNamed = [&](const AccessibleNode& node) {
        for (const char* role : {"push button", "text", "list", "check box", "image"}) {
            if (node.role == role) {
                EXPECT_FALSE(node.name.empty()) << "an unnamed " << role;
            }
        }
        for (const AccessibleNode& child : node.children) expectNamed(child);
    };
    expectNamed(tree);
    // The focus is where the window puts it at start.
    const auto focused = focusedControls(tree);
    ASSERT_EQ(focused.size(), 1u) << tree.describe();
    EXPECT_EQ(focused[0]->name, "Добавить фотки к просмотру");
    if (HasFailure()) ADD_FAILURE() << tree.describe();
}

TEST_F(ScreenReader, AListBoxHoldsItsEntriesAndTellsTheSelectedOne) {
    const std::string red = photo("red.png", kRed);
    const std::string green = photo("green.png", kGreen);
    const std::string blue = photo("blue.png", kBlue);
    program.writeList(kUnviewedFile, {red, green});
    program.writeList(kViewedFile, {blue});
    settings({"Top=100", "Left=50", "Not_Viewed_Photos_Enable=1", "Viewed_Photos_Enable=1"});
    start();

    EXPECT_TRUE(treeShows([&](const AccessibleNode& root) {
        return entriesOf(root, kUnviewedBoxName) == std::vector{red, green} &&
               entriesOf(root, kViewedBoxName) == std::vector{blue};
    })) << tree.describe();
    EXPECT_TRUE(entriesWith(tree, kUnviewedBoxName, "selected").empty());
    EXPECT_EQ(entriesWith(tree, kUnviewedBoxName, "showing"), (std::vector{red, green}));

    // A click picks an entry, the arrow keys move the pick: the entry picked is the selected one
    // and has the focus, and no other entry of either list is selected.
    struct Step {
        std::function<void()> act;
        std::string picked;
    };
    const Step steps[] = {
        {[&] { program.clickAt(form::entry(form::kUnviewedBox, 1)); }, green},
        {[&] { session.tap(XK_Up); }, red},
        {[&] { session.tap(XK_Down); }, green},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_TRUE(treeShows([&](const AccessibleNode& root) {
            return entriesWith(root, kUnviewedBoxName, "selected") == std::vector{step.picked} &&
                   entriesWith(root, kUnviewedBoxName, "focused") == std::vector{step.picked};
        })) << "wanted "
            << step.picked << " picked:\n"
            << tree.describe();
        EXPECT_TRUE(entriesWith(tree, kViewedBoxName, "selected").empty());
    }

    // A cleared list shows no entries.
    program.clickAt(form::kCheckBox1);
    EXPECT_TRUE(treeShows([&](const AccessibleNode& root) {
        const AccessibleNode* box = root.find("list", kUnviewedBoxName);
        return box != nullptr && box->children.empty();
    })) << tree.describe();
}

TEST_F(ScreenReader, NamesInOldEncodingsReadAsTheFolderDialogShowsThem) {
    // Folders of the home named in 8-bit code pages, not UTF-8: "Café" in Latin-1, "Фотки" in
    // KOI8-R. The list box shows each photo's path; the folder dialog opens at the home and shows
    // the folders.
    const std::vector<std::string> folders{"Caf\xE9", "\xE6\xCF\xD4\xCB\xC9"};
    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        const fs::path staging = program.home() / "staging";
        photo("red.png", kRed, staging);
        fs::rename(staging, program.home() / folder);
        paths.push_back((program.home() / folder / "red.png").string());
    }
    program.writeList(kUnviewedFile, paths);
    settings({"Top=100", "Left=50", "Not_Viewed_Photos_Enable=1"});
    start();
    ASSERT_TRUE(treeShows([&](const AccessibleNode& root) {
        return entriesOf(root, kUnviewedBoxName).size() == paths.size();
    })) << tree.describe();
    // The folder's name as the list box shows it: between the home and the photo's name.
    std::vector<std::string> inList;
    const std::string home = program.home().string() + "/";
    for (const std::string& entry : entriesOf(tree, kUnviewedBoxName)) {
        ASSERT_TRUE(entry.starts_with(home) && entry.ends_with("/red.png")) << entry;
        inList.push_back(entry.substr(home.size(), entry.size() - home.size() - 8));
    }

    program.clickAt(form::kAddPhotos);
    ASSERT_NE(program.waitForWindow("Выберите каталог"), 0u) << "no folder dialog";
    for (const std::string& name : inList) {
        EXPECT_TRUE(treeShows([&](const AccessibleNode& root) {
            const std::function<bool(const AccessibleNode&)> named =
                [&](const AccessibleNode& node) {
                    if (node.name == name && node.role != "list item") return true;
                    return std::any_of(node.children.begin(), node.children.end(), named);
                };
            return named(root);
        })) << "the dialog shows no folder \""
            << name << "\" as the list box does:\n"
            << tree.describe();
        // A name's every byte shows as a character of its own: none is lost to a placeholder.
        EXPECT_EQ(name.find("\xEF\xBF\xBD"), std::string::npos) << name;
    }
}

TEST_F(ScreenReader, AfterAShowTheFocusIsOnAVisibleControlThatShowsIt) {
    // The seen list is not shown in its box: the box the show gives the focus to is empty.
    program.writeList(kUnviewedFile, {photo("red.png", kRed)});
    settings({"Top=100", "Left=50", "Zaderjka=0", "Not_Viewed_Photos_Enable=1"});
    start();
    program.clickAt(form::kMyStart);
    ASSERT_TRUE(waitUntil([this] { return program.list(kViewedFile).size() == 1; }));
    ASSERT_TRUE(waitUntil([this] { return !fullScreen(); })) << "the show did not end";

    EXPECT_TRUE(treeShows([](const AccessibleNode& root) {
        const auto focused = focusedControls(root);
        return focused.size() == 1 && focused[0]->name == kViewedBoxName &&
               focused[0]->has("showing");
    })) << tree.describe();
    EXPECT_TRUE(focusFrameShows(form::kViewedBox, true)) << "the seen box shows no focus";
    EXPECT_TRUE(focusFrameShows(form::kUnviewedBox, false));

    // The mark goes with the focus: Shift+Tab moves it into the unseen box, emptied by the show.
    session.holding(XK_Shift_L, [&] { session.tap(XK_Tab); });
    EXPECT_TRUE(treeShows([](const AccessibleNode& root) {
        const auto focused = focusedControls(root);
        return focused.size() == 1 && focused[0]->name == kUnviewedBoxName;
    })) << tree.describe();
    EXPECT_TRUE(focusFrameShows(form::kUnviewedBox, true)) << "the unseen box shows no focus";
    EXPECT_TRUE(focusFrameShows(form::kViewedBox, false));
}

}  // namespace
}  // namespace vantoro::desktop
