#include "core/shell/menupaint.h"

#include <gtest/gtest.h>

#include <vector>

namespace cantrix {
namespace {

// A picture of its own, filled with one colour.
struct Picture {
    Picture(int w, int h, Pixel fill) : pixels(static_cast<std::size_t>(w * h), fill) {
        rows = PixelRows{pixels.data(), w, h, w};
    }
    Pixel at(int x, int y) const { return rows.row(y)[x]; }
    std::vector<Pixel> pixels;
    PixelRows rows;
};

constexpr Pixel kGray = MakePixel(128, 128, 128);
constexpr Pixel kBackground = MakePixel(10, 200, 255);

TEST(FadeLine, LineOf200PixelsFadesInOver64AtEachEnd) {
    // Pixels 5 .. 204 on row 1 of a wider picture; each channel fades from
    // its own background (red up, green and blue down, rounded towards 0).
    Picture pic(210, 3, kBackground);
    FadeLine(pic.rows, 5, 1, 204, 64, kGray);
    const struct {
        int x;
        Pixel expected;
    } cases[] = {
        {4, kBackground},                 // outside the line
        {5, kBackground},                 // the end keeps the background
        {6, MakePixel(11, 199, 254)},     // d = 1
        {37, MakePixel(69, 164, 192)},    // d = 32
        {68, MakePixel(126, 130, 130)},   // d = 63
        {69, kGray},                      // d = 64: the full colour
        {104, kGray},                     // the middle
        {140, kGray},                     // d = 64 from the right end
        {141, MakePixel(126, 130, 130)},  // d = 63
        {203, MakePixel(11, 199, 254)},   // d = 1
        {204, kBackground},               // the other end
        {205, kBackground},               // outside
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pic.at(c.x, 1), c.expected) << "x = " << c.x;
    }
    for (int x = 0; x < 210; ++x) {
        ASSERT_EQ(pic.at(x, 0), kBackground);
        ASSERT_EQ(pic.at(x, 2), kBackground);
    }
}

TEST(FadeLine, ShortLinesMeetInTheMiddle) {
    const Pixel white = MakePixel(255, 255, 255);
    // 127 pixels: no pixel reaches the full gray; the middle (d = 63 from
    // both ends) is drawn twice, the second time over its first result.
    {
        Picture pic(127, 1, white);
        FadeLine(pic.rows, 0, 0, 126, 64, kGray);
        for (int x = 0; x < 127; ++x) {
            EXPECT_NE(pic.at(x, 0), kGray) << "x = " << x;
        }
        EXPECT_EQ(pic.at(62, 0), MakePixel(132, 132, 132));
        EXPECT_EQ(pic.at(63, 0), MakePixel(129, 129, 129));
        EXPECT_EQ(pic.at(64, 0), MakePixel(132, 132, 132));
    }
    // 128 pixels: the middle M = 63 lies 63 from the left end but 64 from
    // the right one; its second drawing gives it the full gray, and it is
    // the only one.
    {
        Picture pic(128, 1, white);
        FadeLine(pic.rows, 0, 0, 127, 64, kGray);
        int full = 0;
        for (int x = 0; x < 128; ++x) {
            full += pic.at(x, 0) == kGray ? 1 : 0;
        }
        EXPECT_EQ(full, 1);
        EXPECT_EQ(pic.at(63, 0), kGray);
        EXPECT_EQ(pic.at(64, 0), MakePixel(130, 130, 130));
        EXPECT_EQ(pic.at(0, 0), white);
        EXPECT_EQ(pic.at(127, 0), white);
    }
}

TEST(FadeLine, StaysInsideThePicture) {
    Picture pic(10, 2, kBackground);
    FadeLine(pic.rows, -20, 0, 30, 64, kGray);  // wider than the picture
    FadeLine(pic.rows, 0, 5, 9, 64, kGray);     // below it
    FadeLine(pic.rows, 0, -1, 9, 64, kGray);    // above it
    FadeLine(pic.rows, 7, 1, 3, 64, kGray);     // right of left: nothing
    for (int x = 0; x < 10; ++x) {
        EXPECT_NE(pic.at(x, 0), kBackground);
        EXPECT_EQ(pic.at(x, 1), kBackground);
    }
}

TEST(Gradients, HorizontalRunsFromTheLeftToTheRightEdge) {
    const Pixel face = MakePixel(212, 208, 200);
    const Pixel white = MakePixel(255, 255, 255);
    Picture pic(5, 2, 0);
    FillHorizontalGradient(pic.rows, face, white);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(pic.at(0, y), face);
        EXPECT_EQ(pic.at(2, y), MakePixel(233, 231, 227));  // halfway, rounded towards 0
        EXPECT_EQ(pic.at(4, y), white);
    }
    Picture one(1, 3, 0);
    FillHorizontalGradient(one.rows, face, white);
    EXPECT_EQ(one.at(0, 2), face);
}

TEST(Gradients, MirroredDiagonalRunsFromTopRightToBottomLeft) {
    const Pixel face = MakePixel(212, 208, 200);
    const Pixel white = MakePixel(255, 255, 255);
    Picture pic(5, 3, 0);
    FillMirroredDiagonalGradient(pic.rows, white, face);
    const struct {
        int x, y;
        Pixel expected;
    } cases[] = {
        {4, 0, white},                     // top right: the start colour
        {0, 2, face},                      // bottom left: the end colour
        {0, 0, MakePixel(234, 232, 228)},  // top left: half way
        {4, 2, MakePixel(234, 232, 228)},  // bottom right: half way
        {2, 1, MakePixel(234, 232, 228)},  // the middle
        {1, 0, MakePixel(239, 238, 235)},  // share 6/16
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pic.at(c.x, c.y), c.expected) << c.x << "," << c.y;
    }
    // One row: only the distance from the right edge counts.
    Picture row(3, 1, 0);
    FillMirroredDiagonalGradient(row.rows, white, face);
    EXPECT_EQ(row.at(2, 0), white);
    EXPECT_EQ(row.at(0, 0), MakePixel(234, 232, 228));
}

}  // namespace
}  // namespace cantrix
