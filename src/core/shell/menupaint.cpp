/*
 * Paints gradients and fading lines straight into pixel rows that the caller owns. The functions
 * share one integer blend of two colours: each works out a fraction per pixel and leaves the
 * mixing to it. Rows that cannot be indexed are refused before the first write, so such a call
 * draws nothing.
 */
#include "core/shell/menupaint.h"

#include <cstdint>

namespace cantrix {

namespace {

// start + (end - start) * num / den per channel, rounded towards zero.
Pixel Blend(Pixel start, Pixel end, std::int64_t num, std::int64_t den) {
    // The 64-bit product holds the large fractions of the diagonal fill. Only the offset is
    // truncated, so results lean towards the start: from 200 to 100 at 1/3 gives 200 - 33 = 167.
    const auto channel = [&](int s, int e) {
        return static_cast<int>(s + (static_cast<std::int64_t>(e) - s) * num / den);
    };
    return MakePixel(channel(PixelRed(start), PixelRed(end)),
                     channel(PixelGreen(start), PixelGreen(end)),
                     channel(PixelBlue(start), PixelBlue(end)));
}

bool Usable(const PixelRows& rows) {
    return rows.bits != nullptr && rows.width > 0 && rows.height > 0 && rows.stride >= rows.width;
}

}  // namespace

void FillHorizontalGradient(const PixelRows& rows, Pixel start, Pixel end) {
    if (!Usable(rows)) {
        return;
    }
    const std::int64_t span = rows.width > 1 ? rows.width - 1 : 1;
    Pixel* first = rows.row(0);
    for (int x = 0; x < rows.width; ++x) {
        first[x] = Blend(start, end, x, span);
    }
    // The colour depends on x alone, so the first row is blended once and copied down.
    for (int y = 1; y < rows.height; ++y) {
        Pixel* line = rows.row(y);
        for (int x = 0; x < rows.width; ++x) {
            line[x] = first[x];
        }
    }
}

void FillMirroredDiagonalGradient(const PixelRows& rows, Pixel start, Pixel end) {
    if (!Usable(rows)) {
        return;
    }
    // share = (y / dh + (w - 1 - x) / dw) / 2 = (y * dw + (w - 1 - x) * dh) / (2 * dw * dh)
    const std::int64_t dw = rows.width > 1 ? rows.width - 1 : 1;
    const std::int64_t dh = rows.height > 1 ? rows.height - 1 : 1;
    const std::int64_t den = 2 * dw * dh;
    for (int y = 0; y < rows.height; ++y) {
        Pixel* line = rows.row(y);
        for (int x = 0; x < rows.width; ++x) {
            // On a 3 by 3 picture dw = dh = 2 and den = 8; the centre gets 1 * 2 + 1 * 2 = 4, half
            // of each colour.
            const std::int64_t fromRight = rows.width - 1 - x;
            line[x] = Blend(start, end, y * dw + fromRight * dh, den);
        }
    }
}

void FadeLine(const PixelRows& rows, int left, int top, int right, int fadeLength, Pixel colour) {
    if (!Usable(rows) || top < 0 || top >= rows.height) {
        return;
    }
    Pixel* line = rows.row(top);
    const auto put = [&](int x, std::int64_t d) {
        if (x < 0 || x >= rows.width) {
            return;
        }
        // As d is never negative here, a fadeLength of 0 or less goes to the plain colour and
        // never divides.
        if (d < fadeLength) {
            line[x] = Blend(line[x], colour, d, fadeLength);
        } else {
            line[x] = colour;
        }
    };
    const int middle = left + (right - left) / 2;
    for (int x = left; x <= middle; ++x) {
        put(x, static_cast<std::int64_t>(x) - left);
    }
    // The middle pixel is drawn again, over its first result: at half strength, 0 towards 100
    // becomes 50, then 75.
    for (int x = middle; x <= right; ++x) {
        put(x, static_cast<std::int64_t>(right) - x);
    }
}

}  // namespace cantrix
