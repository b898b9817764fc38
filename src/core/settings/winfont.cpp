/*
 * Converts point sizes to pixel heights at kPixelsPerInch and bounds the height used for drawing,
 * working in 64 bits so that products and negations cannot overflow.
 */
#include "core/settings/winfont.h"

#include <algorithm>
#include <cstdint>

namespace cantrix {

int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    std::int64_t num = static_cast<std::int64_t>(a) * b;
    std::int64_t den = c;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Half the divisor is added away from zero before the truncating division: 10 points give (960
    // + 36) / 72 = 13 pixels.
    std::int64_t q = (num >= 0 ? num + den / 2 : num - den / 2) / den;
    if (q > INT32_MAX || q < INT32_MIN) {
        return -1;
    }
    return static_cast<int>(q);
}

void WinFont::setSize(int points) {
    const std::int64_t pixels = MulDiv(points, kPixelsPerInch, 72);
    height = pixels == INT32_MIN ? INT32_MIN : static_cast<int>(-pixels);
}

int DrawnPixelHeight(int height) {
    const std::int64_t magnitude = height < 0 ? -static_cast<std::int64_t>(height) : height;
    return static_cast<int>(std::min<std::int64_t>(magnitude, kMaxFontPixels));
}

WinFont DefaultListFont() {
    WinFont f;
    f.height = -13;
    f.bold = true;
    return f;
}

}  // namespace cantrix
