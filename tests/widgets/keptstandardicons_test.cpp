#include "gui/widgets/keptstandardicons.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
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

// The icons asked for as windows are built, and shown later, are made when
// first drawn: they draw as the style's own, also once that style is gone.
TEST(KeptStandardIcons, IconsShownLaterDrawAsTheStylesOwn) {
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const auto icon :
         {QStyle::SP_TitleBarCloseButton, QStyle::SP_ToolBarHorizontalExtensionButton}) {
        QIcon kept;
        {
            KeptStandardIconsStyle style;
            kept = style.standardIcon(icon);
            EXPECT_FALSE(kept.isNull());
            EXPECT_EQ(style.standardIcon(icon).cacheKey(), kept.cacheKey());
            if (icon == QStyle::SP_TitleBarCloseButton) {
                EXPECT_EQ(kept.pixmap(QSize(16, 16), 1.0).toImage(),
                          plain->standardIcon(icon).pixmap(QSize(16, 16), 1.0).toImage());
            }
        }
        EXPECT_EQ(kept.pixmap(QSize(16, 16), 1.0).toImage(),
                  plain->standardIcon(icon).pixmap(QSize(16, 16), 1.0).toImage());
        EXPECT_FALSE(kept.availableSizes().isEmpty());
    }
}

}  // namespace
}  // namespace cantrix
