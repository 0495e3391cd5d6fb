// What the window tells a screen reader of its list boxes, asked through the toolkit's own
// accessibility interfaces: a list of the box's entries, as it shows them, that follows refills and
// the selection. (The desktop suite reads the same over the accessibility bus.)

#include <gtest/gtest.h>

#include <QAccessible>

#include "app/list_box.h"
#include "form_controls.h"
#include "window_fixture.h"

namespace vantoro::testing {
namespace {

// The names of the list's children, in order.
std::vector<QString> childNames(QAccessibleInterface* list) {
    std::vector<QString> names;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        names.push_back(child->role() == QAccessible::ListItem ? child->text(QAccessible::Name)
                                                               : QStringLiteral("(not an item)"));
    }
    return names;
}

TEST_F(WindowTest, AListBoxIsAListOfItsEntriesAsShown) {
    // The second entry names a folder in Latin-1: it reads as the box shows it.
    writeLists({"/photos/a.jpg", "/photos/Caf\xE9/b.jpg", "/photos/c.jpg"}, {});
    writeSettings({"Not_Viewed_Photos_Enable=1"});
    auto form = startWindow();
    ListBox& box = *controlsOf(*form).List_Unviewed_Photos;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Список не просмотренных фоток"));
    EXPECT_EQ(childNames(list), (std::vector<QString>{QStringLiteral("/photos/a.jpg"),
                                                      QStringLiteral("/photos/Café/b.jpg"),
                                                      QStringLiteral("/photos/c.jpg")}));
    for (int i = 0; i < list->childCount(); ++i) {
        EXPECT_EQ(list->indexOfChild(list->child(i)), i);
        EXPECT_EQ(list->child(i)->parent(), list);
        EXPECT_FALSE(list->child(i)->state().selected);
    }

    // The selection, made by the program or the user, is the item marked selected.
    box.selectIndex(1);
    EXPECT_TRUE(list->child(1)->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);
    box.selectIndex(-1);
    EXPECT_FALSE(list->child(1)->state().selected);

    // A refill with fewer entries: the items are the new entries, and an item told before of a row
    // that is gone is no longer valid.
    QAccessibleInterface* third = list->child(2);
    const QAccessible::Id thirdId = QAccessible::uniqueId(third);
    box.fillFrom(std::vector<std::string>{"/other/x.jpg"});
    EXPECT_EQ(childNames(list), (std::vector<QString>{QStringLiteral("/other/x.jpg")}));
    QAccessibleInterface* old = QAccessible::accessibleInterface(thirdId);
    EXPECT_TRUE(old == nullptr || !old->isValid());
    EXPECT_EQ(list->child(1), nullptr);
    box.clearEntries();
    EXPECT_EQ(list->childCount(), 0);
}

}  // namespace
}  // namespace vantoro::testing
