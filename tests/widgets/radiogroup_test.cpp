#include "gui/widgets/radiogroup.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

#include "gui/app/programwindows.h"
#include "gui/library/findwin.h"
#include "gui/shell/stylechangewin.h"
#include "testsupport.h"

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

// The circle of a radio button, in the coordinates of its group.
QRect Circle(const QRadioButton* b) {
    QStyleOptionButton option;
    option.initFrom(b);
    return b->style()
        ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, b)
        .translated(b->pos());
}

// Each group as its window shows it, in the window's font: the caption stands
// on the frame's top line, within the group; each item has a row of its own
// inside the frame below the caption, as tall as a line of text and as its
// circle, and no two circles touch.
TEST(RadioGroup, EachItemHasARowOfItsOwnInsideTheFrameBelowTheCaption) {
    test::ProgramDir dir;
    dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile());
    ProgramWindows windows(dir.path());
    windows.main().show();
    const SecondaryWindows& s = windows.secondary();
    const struct {
        const char* window;
        QWidget* w;
        QSize size;
        int rows;
    } groups[] = {
        {"style", s.StyleChangeWin, QSize(142, 62), 3},
        {"main", &windows.main(), QSize(93, 51), 2},
        {"search", s.FindWin, QSize(250, 40), 1},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(g.window);
        g.w->show();
        auto* group = test::Control<RadioGroup>(g.w, "RadioGroup1");
        ASSERT_EQ(group->size(), g.size);
        const QFontMetrics metrics(group->font());
        const QRect frame = group->frameRect();
        const QRect caption = group->captionRect();
        const QRect items = group->itemsRect();

        EXPECT_TRUE(group->rect().contains(frame));
        EXPECT_TRUE(group->rect().contains(caption)) << caption.x() << "," << caption.y();
        EXPECT_GE(caption.width(), metrics.horizontalAdvance(group->title()));
        EXPECT_GE(caption.height(), metrics.height());
        EXPECT_LT(caption.top(), frame.top());
        EXPECT_GT(caption.bottom(), frame.top());
        // Inside the etched line (two pixels) and below the caption.
        EXPECT_TRUE(frame.adjusted(2, 2, -2, -2).contains(items));
        EXPECT_GT(items.top(), caption.bottom());

        QList<int> tops;
        for (int i = 0; i < group->count(); ++i) {
            SCOPED_TRACE(i);
            const QRadioButton* b = group->button(i);
            const QRect circle = Circle(b);
            EXPECT_TRUE(items.contains(b->geometry()))
                << b->x() << "," << b->y() << " " << b->width() << "x" << b->height();
            EXPECT_GE(b->height(), std::max(metrics.height(), circle.height()));
            EXPECT_TRUE(b->geometry().contains(circle));
            for (int j = 0; j < i; ++j) {
                EXPECT_FALSE(group->button(j)->geometry().intersects(b->geometry())) << j;
                // A pixel at least between two circles.
                EXPECT_FALSE(Circle(group->button(j)).adjusted(-1, -1, 1, 1).intersects(circle))
                    << j;
            }
            if (!tops.contains(b->y())) {
                tops.append(b->y());
            }
        }
        EXPECT_EQ(tops.size(), g.rows);
    }
}

}  // namespace
}  // namespace cantrix
