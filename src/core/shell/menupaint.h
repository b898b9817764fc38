#pragma once

#include <cstddef>
#include <cstdint>

namespace cantrix {

// A 32-bit pixel 0xAARRGGBB; the menus draw opaque pixels (alpha 0xFF).
using Pixel = std::uint32_t;

constexpr Pixel MakePixel(int r, int g, int b) {
    return 0xFF000000u | (static_cast<Pixel>(r & 0xFF) << 16) |
           (static_cast<Pixel>(g & 0xFF) << 8) | static_cast<Pixel>(b & 0xFF);
}
constexpr int PixelRed(Pixel p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
constexpr int PixelGreen(Pixel p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
constexpr int PixelBlue(Pixel p) {
    return static_cast<int>(p & 0xFF);
}

// Rows of 32-bit pixels that someone else owns; `stride` counts pixels from
// one row to the next.
struct PixelRows {
    Pixel* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    Pixel* row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * stride; }
};

// Fills all of `rows`: each column runs from `start` at the left edge to
// `end` at the right edge, in proportion to its distance from the left edge
// (column x of width w gets start + (end - start) * x / (w - 1) per channel,
// the division rounded towards zero; a one-column picture is `start`).
void FillHorizontalGradient(const PixelRows& rows, Pixel start, Pixel end);

// Fills all of `rows` from `start` in the top-right corner to `end` in the
// bottom-left corner: a pixel's share of `end` is half the sum of its
// relative distance from the top edge, y / (h - 1), and from the right edge,
// (w - 1 - x) / (w - 1), each 0 on a picture one pixel high or wide; the
// channel value is rounded towards zero.
void FillMirroredDiagonalGradient(const PixelRows& rows, Pixel start, Pixel end);

// A faded one-pixel line on row `top` from x = left to x = right (both
// included), within `rows`: a pixel whose distance d from the nearer end is
// below `fadeLength` gets background + (colour - background) * d /
// fadeLength per channel (rounded towards zero), the background being the
// pixel's present colour; all others get `colour`. The pixels from left to
// the middle M = left + (right - left) / 2 are drawn first, then those from
// M to right. Pixels outside `rows` are left alone.
void FadeLine(const PixelRows& rows, int left, int top, int right, int fadeLength, Pixel colour);

}  // namespace cantrix
