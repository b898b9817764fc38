/*
 * Converts fonts and colours between WinFont and WinColor values and Qt's types. Face names pass
 * through the ANSI code page, colours are looked up in the palette or unpacked from bytes, and a
 * negative height is a character height, a positive one a cell height. ToCharFormat() takes its
 * size from DrawnPoints(), which for positive heights measures the font that ToQFont() builds;
 * FromQFont() goes the other way.
 */
#include "platform/qtfont.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "platform/codepage.h"

namespace cantrix {

namespace {

// Sets group on every path: Active, except Disabled for indexes 17 and 19. An unknown index falls
// back to the active text colour.
QPalette::ColorRole roleOfSystemColor(int index, QPalette::ColorGroup& group) {
    group = QPalette::Active;
    switch (index) {
        case 0:   // scroll bar
        case 4:   // menu
        case 15:  // button face
        case 22:  // 3D light
            return QPalette::Button;
        case 1:   // desktop
        case 12:  // application workspace
            return QPalette::Dark;
        case 2:   // active caption
        case 13:  // highlight
        case 26:  // hot light
        case 27:  // gradient active caption
            return QPalette::Highlight;
        case 3:   // inactive caption
        case 28:  // gradient inactive caption
            return QPalette::Mid;
        case 5:  // window
            return QPalette::Base;
        case 6:   // window frame
        case 21:  // 3D dark shadow
            return QPalette::Shadow;
        case 7:  // menu text
        case 8:  // window text
            return QPalette::Text;
        case 9:   // caption text
        case 14:  // highlight text
            return QPalette::HighlightedText;
        case 10:  // active border
        case 11:  // inactive border
            return QPalette::Window;
        case 16:  // button shadow
            return QPalette::Dark;
        case 17:  // gray text
            group = QPalette::Disabled;
            return QPalette::Text;
        case 18:  // button text
            return QPalette::ButtonText;
        case 19:  // inactive caption text
            group = QPalette::Disabled;
            return QPalette::WindowText;
        case 20:  // button highlight
            return QPalette::Light;
        case 23:  // info text
            return QPalette::ToolTipText;
        case 24:  // info background
            return QPalette::ToolTipBase;
        default:
            return QPalette::Text;
    }
}

// The order of the tests decides: fixed pitch and monospaced names first, then serif. "MS Sans
// Serif" contains "Serif" but also "Sans", so it ends as SansSerif.
QFont::StyleHint styleHintOfFace(const QString& face, FontPitch pitch) {
    if (pitch == FontPitch::Fixed || face.contains(QLatin1String("Courier"), Qt::CaseInsensitive) ||
        face.contains(QLatin1String("Mono"), Qt::CaseInsensitive)) {
        return QFont::TypeWriter;
    }
    if (face.contains(QLatin1String("Times"), Qt::CaseInsensitive) ||
        (face.contains(QLatin1String("Serif"), Qt::CaseInsensitive) &&
         !face.contains(QLatin1String("Sans"), Qt::CaseInsensitive))) {
        return QFont::Serif;
    }
    return QFont::SansSerif;
}

}  // namespace

// Qt turns to these lists when a named family is not installed. The table is shared by the whole
// program, so it has to be filled before the fonts that need it are matched.
void InstallFontSubstitutes() {
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                              QStringLiteral("DejaVu Sans")};
    for (const char* face : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg",
                             "MS Shell Dlg 2", "Tahoma", "Verdana", "Arial"}) {
        QFont::insertSubstitutions(QLatin1String(face), sans);
    }
    QFont::insertSubstitutions(
        QStringLiteral("Times New Roman"),
        {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"),
                                                               QStringLiteral("DejaVu Sans Mono")});
}

QString FaceName(const WinFont& winFont) {
    return CodePage::ansi().decode(winFont.name);
}

QColor ToQColor(WinColor color, const QPalette& palette) {
    auto bits = static_cast<std::uint32_t>(color);
    // A top byte of 0x80 marks a system colour with its index in the lowest byte: 0x80000011 is
    // index 17, the disabled text colour.
    if ((bits & 0xFF000000u) == 0x80000000u) {
        QPalette::ColorGroup group;
        QPalette::ColorRole role = roleOfSystemColor(static_cast<int>(bits & 0xFFu), group);
        return palette.color(group, role);
    }
    if (bits == 0x1FFFFFFFu || bits == 0x20000000u) {  // "none" and "default"
        return palette.color(QPalette::Text);
    }
    // Red is the lowest byte and blue the third: 0x00FF8000 gives red 0, green 128, blue 255. The
    // top byte is ignored.
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
}

QFont ToQFont(const WinFont& winFont) {
    QString face = FaceName(winFont);
    QFont font(face);
    font.setStyleHint(styleHintOfFace(face, winFont.pitch));
    if (winFont.pitch == FontPitch::Fixed) {
        font.setFixedPitch(true);
    }
    font.setBold(winFont.bold);
    font.setItalic(winFont.italic);
    font.setUnderline(winFont.underline);
    font.setStrikeOut(winFont.strikeOut);
    // A height of zero takes neither branch below, so the font keeps Qt's default size.
    const int pixels = DrawnPixelHeight(winFont.height);
    if (winFont.height < 0) {
        font.setPixelSize(pixels);
    } else if (winFont.height > 0) {
        // A positive height is the cell height, internal leading included.
        font.setPixelSize(pixels);
        // Measured at the full height, then scaled so that the cell gets that height: 16 pixels
        // with a measured cell of 20 give 16 * 16 / 20 = 12.8, so 13. The lower bound keeps the
        // size above 0, which Qt rejects.
        QFontMetricsF m(font);
        const qreal cell = m.ascent() + m.descent();
        if (cell > 0) {
            const qreal character = static_cast<qreal>(pixels) * pixels / cell;
            font.setPixelSize(static_cast<int>(
                std::clamp<qreal>(std::round(character), 1, static_cast<qreal>(kMaxFontPixels))));
        }
    }
    return font;
}

int DrawnPoints(const WinFont& winFont) {
    const int most = MulDiv(kMaxFontPixels, 72, kPixelsPerInch);
    // The cell height alone does not tell the character size, so ToQFont() measures the face. At
    // 96 pixels per inch 16 pixels are 12 points.
    if (winFont.height > 0) {
        return std::clamp(MulDiv(ToQFont(winFont).pixelSize(), 72, kPixelsPerInch), 1, most);
    }
    return std::clamp(winFont.size(), 1, most);
}

// Going through whole points may put the size a pixel away from ToQFont()'s. A zero height still
// gets at least 1 point here.
QTextCharFormat ToCharFormat(const WinFont& winFont, const QPalette& palette) {
    QTextCharFormat f;
    f.setForeground(ToQColor(winFont.color, palette));
    QString face = FaceName(winFont);
    f.setFontFamilies(QStringList{face});
    f.setFontStyleHint(styleHintOfFace(face, winFont.pitch));
    f.setFontWeight(winFont.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(winFont.italic);
    f.setFontUnderline(winFont.underline);
    f.setFontStrikeOut(winFont.strikeOut);
    // Whole points, as a rich-text view holds them, shown at 96 pixels per inch.
    f.setProperty(QTextFormat::FontPixelSize, MulDiv(DrawnPoints(winFont), kPixelsPerInch, 72));
    f.setFontFixedPitch(winFont.pitch == FontPitch::Fixed);
    return f;
}

// Fields not set below keep the values of base, and so does the pitch unless the font is fixed.
WinFont FromQFont(const QFont& font, const WinFont& base) {
    WinFont winFont = base;
    winFont.name = CodePage::ansi().encode(font.family());
    // pixelSize() is -1 for a font set in points. A pixel size is a character height, so 16
    // becomes -16, the sign ToQFont() expects; 9.75 points are rounded to 10.
    if (font.pixelSize() > 0) {
        winFont.height = -font.pixelSize();
    } else {
        winFont.setSize(static_cast<int>(std::lround(font.pointSizeF())));
    }
    winFont.bold = font.bold();
    winFont.italic = font.italic();
    winFont.underline = font.underline();
    winFont.strikeOut = font.strikeOut();
    winFont.pitch = font.fixedPitch() ? FontPitch::Fixed : base.pitch;
    return winFont;
}

}  // namespace cantrix
