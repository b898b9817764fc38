#pragma once

#include <cstdint>
#include <string>

namespace cantrix {

// Colours in the Windows encoding: 0x00BBGGRR for an explicit colour, or
// 0x80000000 plus a system colour index.
using WinColor = std::int32_t;
inline constexpr WinColor kSystemColorFlag = static_cast<WinColor>(0x80000000u);
inline constexpr WinColor SystemColor(int index) {
    return kSystemColorFlag | index;
}
inline constexpr WinColor kWindowTextColor = SystemColor(8);
inline constexpr WinColor RgbColor(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

enum class FontPitch { Default, Fixed, Variable };

// Windows character-set numbers that the program uses by name.
inline constexpr int kAnsiCharset = 0;
inline constexpr int kDefaultCharset = 1;
inline constexpr int kRussianCharset = 204;

// Screen resolution that font sizes and pixel heights are converted with.
inline constexpr int kPixelsPerInch = 96;

// Rounds a * b / c to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c);

// A font as the settings file stores it. The pixel height is the primary
// value; the point size follows from it (a negative height is the character
// height without internal leading).
struct WinFont {
    std::string name = "MS Sans Serif";  // face name, 8-bit text
    int height = -11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    WinColor color = kWindowTextColor;
    FontPitch pitch = FontPitch::Default;
    int charset = kDefaultCharset;

    int size() const { return -MulDiv(height, 72, kPixelsPerInch); }
    // Any number of points gives some height: a result beyond 32 bits is
    // -1 (MulDiv), and the one height whose negation has no positive
    // counterpart stays as it is.
    void setSize(int points);

    bool operator==(const WinFont&) const = default;
};

// The largest pixel height a font is drawn with. Heights from the settings
// file are kept as they are, whatever they say; drawing bounds them.
inline constexpr int kMaxFontPixels = 2048;

// The pixel height to draw a font of `height` with: its magnitude, at most
// kMaxFontPixels; 0 for a height of 0 (the default size).
int DrawnPixelHeight(int height);

// The song list's design font: bold, 10 points.
WinFont DefaultListFont();

}  // namespace cantrix
