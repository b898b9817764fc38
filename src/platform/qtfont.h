#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QTextCharFormat>

#include "core/settings/winfont.h"

namespace cantrix {

// Registers the faces that stand in for the classic Windows faces the
// program's fonts name ("MS Sans Serif", "Tahoma", ...). Call once at start.
void InstallFontSubstitutes();

// A colour in the Windows encoding as the desktop shows it: system colours
// come from the palette.
QColor ToQColor(WinColor color, const QPalette& palette = QPalette());

// The face name for display (face names are stored in the ANSI code page).
QString FaceName(const WinFont& winFont);

// The font on screen. Faces the machine lacks fall back through fontconfig;
// the winFont keeps its face name. The pixel height carries the size.
QFont ToQFont(const WinFont& winFont);

// The whole points a page font is drawn in: its size, or for a positive
// height (a cell height) the points of the character height that cell
// holds in the face drawn; at least 1.
int DrawnPoints(const WinFont& winFont);

// The character format of a page range in this font: the size in whole
// points, rendered at 96 pixels per inch like the rest of the program.
QTextCharFormat ToCharFormat(const WinFont& winFont, const QPalette& palette = QPalette());

// A font chosen in a font dialog, keeping what the dialog does not choose
// (colour, character set) from `base`.
WinFont FromQFont(const QFont& font, const WinFont& base);

}  // namespace cantrix
