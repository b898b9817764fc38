/*
 * Paints the parts of a menu: the titles on the bar, the empty rest of the bar, separators and the
 * items of a drop-down. Backgrounds are computed as gradients in the shared menuBitmap_ and copied
 * to the canvas, and marks, picture, caption and outline go on top. The right edge of the titles
 * passes through menuBarRight: drawBarItem pushes it outwards and drawBarRest starts from it, so
 * the titles must be drawn first.
 */
#include "gui/shell/menupainter.h"

#include <QFontInfo>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/shell/menupaint.h"

namespace cantrix {

namespace {

Pixel ToPixel(const QColor& c) {
    return MakePixel(c.red(), c.green(), c.blue());
}

// The pixels of a 32-bit picture as rows the pixel rules work on.
PixelRows RowsOf(QImage& image) {
    // The row length is counted in pixels, hence the division by 4 bytes. The result points into
    // the image, so the image must outlive it and must not be reallocated meanwhile.
    return PixelRows{reinterpret_cast<Pixel*>(image.bits()), image.width(), image.height(),
                     static_cast<int>(image.bytesPerLine() / 4)};
}

// The desktop's L, T, R, B of a rectangle (R and B exclusive).
struct Edges {
    int l, t, r, b;
    // QRect::right() is left + width - 1, so the exclusive edge is added up by hand: left 10 and
    // width 5 give r = 15, where right() would give 14.
    explicit Edges(const QRect& rect)
        : l(rect.left()),
          t(rect.top()),
          r(rect.left() + rect.width()),
          b(rect.top() + rect.height()) {}
    QRect rect() const { return QRect(l, t, r - l, b - t); }
};

}  // namespace

// Only these two colours follow the palette; the others keep the values MenuColours starts with.
MenuColours MenuColours::fromPalette(const QPalette& palette) {
    MenuColours c;
    c.buttonFace = palette.color(QPalette::Active, QPalette::Button);
    c.grayText = palette.color(QPalette::Disabled, QPalette::WindowText);
    return c;
}

QFont OnePointSmaller(const QFont& font) {
    QFont smaller = font;
    // A font set in pixels reports no point size, so it is converted at 96 dots per inch: 16
    // pixels are 12 points, one less is 11, and that rounds to 15 pixels. Neither branch goes
    // below 1.
    if (font.pixelSize() > 0) {
        const long points = std::lround(font.pixelSize() * 72.0 / 96.0);
        const long pixels = std::lround(static_cast<double>(points - 1) * 96.0 / 72.0);
        smaller.setPixelSize(static_cast<int>(std::max(1L, pixels)));
    } else {
        smaller.setPointSizeF(std::max(1.0, std::round(font.pointSizeF()) - 1.0));
    }
    return smaller;
}

// x2 and y2 are exclusive: x1 = 0 and x2 = 10 colour the columns 0 to 9. An area without width or
// height draws nothing.
void DrawOutline(QPainter& canvas, int x1, int y1, int x2, int y2, const QColor& colour) {
    if (x2 - x1 < 1 || y2 - y1 < 1) {
        return;
    }
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(QPen(colour, 0));
    canvas.setBrush(Qt::NoBrush);
    // A cosmetic pen outlines x1 .. x1 + w and y1 .. y1 + h, both included.
    canvas.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    canvas.restore();
}

void MenuItemPainter::paintGradient(QPainter& canvas, const QRect& rect, const QColor& start,
                                    const QColor& end, Gradient direction) {
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    // The bitmap is kept between calls and replaced only when the size or format differs, so a run
    // of equally large items shares one.
    if (menuBitmap_.size() != rect.size() || menuBitmap_.format() != QImage::Format_RGB32) {
        menuBitmap_ = QImage(rect.size(), QImage::Format_RGB32);
    }
    const PixelRows rows = RowsOf(menuBitmap_);
    if (direction == Gradient::Horizontal) {
        FillHorizontalGradient(rows, ToPixel(start), ToPixel(end));
    } else {
        FillMirroredDiagonalGradient(rows, ToPixel(start), ToPixel(end));
    }
    canvas.drawImage(rect.topLeft(), menuBitmap_);
}

void MenuItemPainter::drawCaption(QPainter& canvas, const QRect& rect, const QString& caption) {
    canvas.setBrush(Qt::NoBrush);
    canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, caption);
}

void MenuItemPainter::drawBarItem(QPainter& canvas, const MenuItemToDraw& item, int& menuBarRight) {
    Edges e(item.rect);
    if (e.r > menuBarRight) {
        menuBarRight = e.r;
    }
    canvas.save();
    canvas.setFont(item.font);
    paintGradient(canvas, e.rect(), colours_.buttonFace, Qt::white, Gradient::Horizontal);
    QColor text = Qt::black;
    if (item.selected) {
        // Shrinking by one pixel on each side leaves a rim of the first gradient around the
        // selected one.
        e = Edges(e.rect().adjusted(1, 1, -1, -1));
        paintGradient(canvas, e.rect(), Qt::white, colours_.buttonFace, Gradient::MirroredDiagonal);
        text = colours_.red;
    }
    canvas.setPen(text);
    drawCaption(canvas, QRect(e.l + 5, e.t + 2, e.r - e.l - 5, e.b - e.t - 2), item.caption);
    // The outline goes around the full rectangle, not around `e`, which is smaller by now for a
    // selected title.
    const Edges received(item.rect);
    DrawOutline(canvas, received.l, received.t, received.r, received.b + 1, Qt::black);
    canvas.restore();
}

// With clientWidth 300 and menuBarRight 200 the width is 98: the gradient fills columns 201 to 298
// and the outline runs from 200 to 299, just around it. A width of 0 still draws the outline, two
// pixels wide.
void MenuItemPainter::drawBarRest(QPainter& canvas, int top, int bottom, int clientWidth,
                                  int menuBarRight) {
    const int width = clientWidth - menuBarRight - 2;
    if (width < 0) {
        return;  // the titles reach the window's edge: no rest to frame
    }
    paintGradient(canvas, QRect(menuBarRight + 1, top + 1, width, bottom - top - 1),
                  colours_.buttonFace, Qt::white, Gradient::Horizontal);
    DrawOutline(canvas, menuBarRight, top, menuBarRight + width + 2, bottom + 1, Qt::black);
}

void MenuItemPainter::drawSeparator(QImage& canvas, const QRect& rect) {
    // Straight into the canvas's pixels, which may have a painter open.
    const QRect target = rect & canvas.rect();
    if (!target.isEmpty() && canvas.depth() == 32) {
        // The gradient is made for the whole rectangle, not the visible part, so a clipped
        // separator shows the matching section: with a left edge of -5, canvas column 0 takes
        // gradient column 5.
        menuBitmap_ = QImage(rect.size(), QImage::Format_RGB32);
        FillHorizontalGradient(RowsOf(menuBitmap_), ToPixel(colours_.buttonFace),
                               ToPixel(Qt::white));
        const PixelRows to = RowsOf(canvas);
        const PixelRows from = RowsOf(menuBitmap_);
        for (int y = target.top(); y <= target.bottom(); ++y) {
            for (int x = target.left(); x <= target.right(); ++x) {
                to.row(y)[x] = from.row(y - rect.top())[x - rect.left()];
            }
        }
    }
    const Edges e(rect);
    // The line keeps 13 pixels from either side and lies 3 below the top: edges 0 and 100 give 13
    // and 87.
    FadeLine(RowsOf(canvas), e.l + 13, e.t + 3, e.r - 13, kFadeLength, ToPixel(colours_.gray));
}

void MenuItemPainter::drawItem(QPainter& canvas, const MenuItemToDraw& item) {
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setFont(item.font);
    Edges e(item.rect);
    paintGradient(canvas, e.rect(), colours_.buttonFace, Qt::white, Gradient::Horizontal);
    if (item.selected) {
        e = Edges(e.rect().adjusted(1, 1, -1, -1));
        paintGradient(canvas, e.rect(), Qt::white, colours_.buttonFace, Gradient::MirroredDiagonal);
        if (item.checked) {
            // `e` is already inset by one pixel, so e.t - 1 is the item's own top row. The square
            // is filled before the picture, which would otherwise be covered.
            canvas.fillRect(QRect(e.l, e.t - 1, 18, 18), colours_.red);
        }
        if (!item.image.isNull()) {
            // Centres the picture vertically: 16 pixels in a height of 20 start 2 below the top.
            canvas.drawPixmap(e.l + 1, e.t + (e.b - e.t - item.image.height()) / 2, item.image);
        }
        e.l += 20;
        if (item.disabled) {
            canvas.setPen(colours_.grayText);
        } else {
            canvas.setPen(colours_.red);
            // The smaller size takes back some of the width that bold adds to the caption.
            QFont bold = OnePointSmaller(item.font);
            bold.setBold(true);
            canvas.setFont(bold);
            e.t += 2;
        }
    } else {
        if (item.checked) {
            canvas.fillRect(QRect(e.l, e.t, 18, 18), colours_.gray);
        }
        if (!item.image.isNull()) {
            canvas.drawPixmap(e.l + 1, e.t + (e.b - e.t - item.image.height()) / 2, item.image);
        }
        // An unselected caption starts 25 pixels from the item's left edge, a selected one 21,
        // counting the inset.
        e.l += 25;
        e.t += 2;
        canvas.setPen(item.disabled ? colours_.grayText : QColor(Qt::black));
    }
    drawCaption(canvas, e.rect(), item.caption);
    canvas.restore();
}

}  // namespace cantrix
