#include "gui/widgets/keptstandardicons.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

namespace cantrix {
namespace {

// Qt's style makes a standard icon afresh at every call; the program's keeps
// the one it made, for each layout direction, and makes afresh only what is
// asked for with style options.
TEST(KeptStandardIcons, AnIconIsMadeOnceForEachDirection) {
    const auto icon = QStyle::SP_FileDialogBack;
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(plain->standardIcon(icon).cacheKey(), plain->standardIcon(icon).cacheKey());

    KeptStandardIconsStyle style;
    const QIcon first = style.standardIcon(icon);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(style.standardIcon(icon).cacheKey(), first.cacheKey());
    EXPECT_NE(style.standardIcon(QStyle::SP_FileDialogToParent).cacheKey(), first.cacheKey());

    const QStyleOption option;
    EXPECT_NE(style.standardIcon(icon, &option).cacheKey(), first.cacheKey());

    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const QIcon rightToLeft = style.standardIcon(icon);
    EXPECT_EQ(style.standardIcon(icon).cacheKey(), rightToLeft.cacheKey());
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_NE(rightToLeft.cacheKey(), first.cacheKey());
    EXPECT_EQ(style.standardIcon(icon).cacheKey(), first.cacheKey());
}

}  // namespace
}  // namespace cantrix
