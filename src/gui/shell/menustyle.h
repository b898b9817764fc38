#pragma once

#include <QPixmap>
#include <QProxyStyle>
#include <QString>
#include <functional>
#include <vector>

#include "gui/shell/menupainter.h"

class QMenu;
class QStyleOptionMenuItem;

namespace cantrix {

// Draws one owner-drawn item on `canvas`. `pixels` is the picture behind
// the canvas when its pixels can be read back (drop-down items), else null.
using DrawMenuItemHandler =
    std::function<void(QPainter& canvas, QImage* pixels, const MenuItemToDraw& item)>;

// The look of a bar menu: every drop-down menu gets a picture bar on its left
// with a caption running bottom-up. With a draw module set, the items are
// drawn by it (no shortcut texts, no submenu arrows, pictures always in their
// enabled form); without one, the desktop's standard items.
class BarMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    BarMenuStyle(QPixmap barPicture, QString barCaption, QObject* parent = nullptr);

    // Puts the bar look on a menu bar or a menu.
    void attach(QWidget* menu);
    // Sets the owner-draw handler, or clears it with an empty one; the
    // attached menus are laid out and painted again at once.
    void setDrawModule(DrawMenuItemHandler handler);
    bool hasDrawModule() const { return static_cast<bool>(drawModule_); }
    int barWidth() const { return barPicture_.width(); }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    // The caption's font: white "Tahoma", 19 pixels, bold italic.
    static QFont barCaptionFont();
    // The menu font: "MS Sans Serif", 11 pixels.
    static QFont menuFont();

private:
    void drawBar(QPainter* painter, const QWidget* menu) const;
    void drawOwnerItem(const QStyleOptionMenuItem* item, QPainter* painter,
                       const QWidget* widget) const;

    QPixmap barPicture_;
    QString barCaption_;
    DrawMenuItemHandler drawModule_;
    std::vector<QWidget*> attached_;
};

}  // namespace cantrix
