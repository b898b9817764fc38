/*
 * Feeds numbered marker texts to the message builder, so each expected string shows which texts a
 * message takes and in what order.
 */
#include <gtest/gtest.h>

#include "gui/lang/messages.h"

namespace cantrix {
namespace {

TEST(Messages, ComposedOfTheMessageTexts) {
    QStringList texts;
    // Marker P90 lands at list index 0, so P97 in a result stands for index 7.
    for (int i = 90; i <= 103; ++i) {
        texts << QStringLiteral("P%1").arg(i);
    }
    const Messages m(texts);
    EXPECT_EQ(m.nothingFound(QStringLiteral("abc")), QStringLiteral("P97abcP98"));
    // The markers hold no spaces or line breaks, so those expected here must be added by the
    // message itself.
    EXPECT_EQ(m.overwriteQuestion(QStringLiteral("a.txt")),
              QStringLiteral("P101 a.txt P102\rP103"));
    EXPECT_EQ(m.cannotOpenMelody(QStringLiteral("Midi\\01.mid"), MelodyUse::Play),
              QStringLiteral("P91 Midi\\01.mid P92"));
    EXPECT_EQ(m.cannotOpenMelody(QStringLiteral("x.mid"), MelodyUse::Save),
              QStringLiteral("P91 x.mid P94"));
    EXPECT_EQ(m.noMelody(MelodyUse::Play), QStringLiteral("P93"));
    EXPECT_EQ(m.noMelody(MelodyUse::Save), QStringLiteral("P95"));
    EXPECT_EQ(m.melodyIndexMissing(), QStringLiteral("P90"));
    EXPECT_EQ(m.cannotBookmarkAlbum(), QStringLiteral("P99"));
    EXPECT_EQ(m.noMoreBookmarks(), QStringLiteral("P100"));
    // Before the language is applied there are no texts: empty parts.
    const QStringList none;
    // Indexes 7 and 8 don't exist in this list.
    EXPECT_EQ(Messages(none).nothingFound(QStringLiteral("abc")), QStringLiteral("abc"));
}

}  // namespace
}  // namespace cantrix
