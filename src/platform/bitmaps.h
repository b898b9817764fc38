#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace cantrix {

// The program's bitmap resource `name` (":/bitmaps/<name>.bmp"); null when missing.
QImage LoadBitmapResource(const QString& name);

// The program's own icon, for its windows (decoded ahead where it was).
QIcon ProgramIcon();
// Its picture, decoded here.
QImage DecodeProgramIcon();

// The pixels of `mask` become transparent.
QPixmap MaskedPixmap(const QImage& image, QColor mask);

// A button glyph: transparent where the bottom-left pixel's colour is, or
// drawn as it is.
QPixmap GlyphPixmap(const QImage& image, bool transparent);

}  // namespace cantrix
