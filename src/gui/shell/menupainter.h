#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QString>

namespace cantrix {

// The colours of the owner-drawn menus.
struct MenuColours {
    QColor buttonFace;                    // the desktop's button face
    QColor grayText;                      // the desktop's text of disabled items
    QColor gray = QColor(128, 128, 128);  // separators, check marks
    QColor red = QColor(255, 0, 0);       // selected captions, selected check marks

    static MenuColours fromPalette(const QPalette& palette);
};

// What kind of item is drawn.
enum class MenuItemKind {
    BarItem,    // a title of the menu bar
    BarRest,    // the menu bar right of its last title
    Separator,  // a separator line of a drop-down menu
    Item,       // any other item of a drop-down menu
};

// One menu item as it is to be drawn.
struct MenuItemToDraw {
    MenuItemKind kind = MenuItemKind::Item;
    QString caption;        // '&' marks the access key
    QPixmap image;          // the item's picture; null when it has none
    QFont font;             // the menu font
    QRect rect;             // the item's rectangle on the canvas
    bool selected = false;  // selected, or hot on the menu bar
    bool checked = false;
    bool disabled = false;  // disabled or grayed
};

// The font one point smaller, as the desktop counts points (96 pixels per
// inch).
QFont OnePointSmaller(const QFont& font);

// Draws owner-drawn menu items. Every gradient is computed into
// `menuBitmap`, which is sized to the rectangle, filled and drawn onto the
// canvas in one operation. Rectangles follow the desktop's convention: the
// right and bottom edges are exclusive.
class MenuItemPainter {
public:
    MenuItemPainter(QImage& menuBitmap, MenuColours colours)
        : menuBitmap_(menuBitmap), colours_(std::move(colours)) {}

    enum class Gradient { Horizontal, MirroredDiagonal };
    void paintGradient(QPainter& canvas, const QRect& rect, const QColor& start, const QColor& end,
                       Gradient direction);

    // A menu-bar title; `menuBarRight` keeps the right edge of the rightmost
    // title drawn so far.
    void drawBarItem(QPainter& canvas, const MenuItemToDraw& item, int& menuBarRight);
    // The rest of the menu bar, from `menuBarRight` to the window's client
    // width, for titles spanning `top` to `bottom`: a framed gradient.
    void drawBarRest(QPainter& canvas, int top, int bottom, int clientWidth, int menuBarRight);
    // A separator on a canvas whose pixels are read back: a gradient and a
    // faded gray line, written straight into its pixels (32 bits deep).
    void drawSeparator(QImage& canvas, const QRect& rect);
    // Any other drop-down item, selected or not.
    void drawItem(QPainter& canvas, const MenuItemToDraw& item);
    // Shrinks the off-screen picture to 0 x 0 pixels once an item is done.
    void finish() { menuBitmap_ = QImage(0, 0, QImage::Format_RGB32); }

    static constexpr int kFadeLength = 64;

private:
    void drawCaption(QPainter& canvas, const QRect& rect, const QString& caption);

    QImage& menuBitmap_;
    MenuColours colours_;
};

// An outline with the desktop's corners: (x1, y1) included, (x2, y2) not.
void DrawOutline(QPainter& canvas, int x1, int y1, int x2, int y2, const QColor& colour);

}  // namespace cantrix
