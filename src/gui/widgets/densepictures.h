#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

class QWidget;

namespace cantrix {

// The program's pictures are made for 96 dots per inch. On a denser screen
// the desktop's scale factor enlarges them; these give them smoothly scaled
// pixels instead of blocks.

// `picture` for a label of `on`: its pixels scaled smoothly to the window's
// device pixel ratio, the same size in logical pixels.
QPixmap PictureFor(const QWidget* on, const QImage& picture);

// An icon of `glyph` that also holds it scaled smoothly for screens of two
// and three times the density.
QIcon DenseIcon(const QPixmap& glyph);

}  // namespace cantrix
