#include "gui/widgets/radiogroup.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>

namespace cantrix {
namespace {

// Assistive technology toggles a radio button without clicking it: the
// group's item changes all the same, once.
TEST(RadioGroup, AScreenReadersToggleSelectsTheItem) {
    RadioGroup group(QStringLiteral("Sort songs by:"),
                     {QStringLiteral("Names"), QStringLiteral("Albums")}, 1, nullptr);
    group.setItemIndex(0);
    QSignalSpy clicked(&group, &RadioGroup::clicked);
    QAccessibleInterface* albums = QAccessible::queryAccessibleInterface(group.button(1));
    ASSERT_NE(albums, nullptr);
    QAccessibleActionInterface* actions = albums->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_EQ(clicked.count(), 1);
    // And by code, as before: the other item, one signal.
    group.setItemIndex(0);
    EXPECT_TRUE(group.button(0)->isChecked());
    EXPECT_EQ(clicked.count(), 2);
}

}  // namespace
}  // namespace cantrix
