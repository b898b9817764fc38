#pragma once

#include <QTextCharFormat>

#include "core/library/pagezoom.h"
#include "core/library/songpage.h"

class QPalette;
class QTextDocument;

namespace cantrix {

// The character format a page font is drawn with; it also keeps what the
// font object holds beyond what Qt shows (character set, colour encoding,
// pitch, points, face bytes and pixel height), so that it can be read back.
QTextCharFormat PageCharFormat(const WinFont& font, const QPalette& palette);
// The font a PageCharFormat() keeps.
WinFont FontOfPageCharFormat(const QTextCharFormat& format);

// Lays `page` out in `document`, replacing what it held, in one edit: one
// block per line in the page's alignment, every stretch of a line in the
// font the page gives it, decoded with the code page of that font's
// character set. A break takes the font of its CR; it also starts the next
// block in that font. The view shows this document, and printing prints it.
// `zoom` (percent) scales every font together, for the view alone: printing
// draws the page at the chosen sizes.
void FillPageDocument(QTextDocument& document, const SongPage& page, const QPalette& palette,
                      int zoom = kDefaultPageZoom);

// Qt's alignment of a page alignment (left for any unknown value).
Qt::Alignment ToQtAlignment(int align);

}  // namespace cantrix
