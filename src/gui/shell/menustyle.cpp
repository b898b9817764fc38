#include "gui/shell/menustyle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace cantrix {

namespace {

// The caption's distance from the bar's bottom edge.
constexpr int kCaptionBottomGap = 6;
// The owner-drawn items' heights.
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 7;

// An item's caption without the shortcut text after a tab.
QString CaptionOf(const QStyleOptionMenuItem& item) {
    const qsizetype tab = item.text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? item.text : item.text.left(tab);
}

int CaptionWidth(const QFont& font, const QString& caption) {
    return QFontMetrics(font)
        .boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, caption)
        .width();
}

}  // namespace

BarMenuStyle::BarMenuStyle(QPixmap barPicture, QString barCaption, QObject* parent)
    : barPicture_(std::move(barPicture)), barCaption_(std::move(barCaption)) {
    setParent(parent);
}

QFont BarMenuStyle::barCaptionFont() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(19);
    f.setBold(true);
    f.setItalic(true);
    return f;
}

QFont BarMenuStyle::menuFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    return f;
}

void BarMenuStyle::attach(QWidget* menu) {
    menu->setStyle(this);
    menu->setFont(menuFont());
    if (qobject_cast<QMenu*>(menu) != nullptr) {
        // Room for the picture bar left of the items.
        menu->setContentsMargins(barWidth(), 0, 0, 0);
    }
    attached_.push_back(menu);
    QObject::connect(menu, &QObject::destroyed, this, [this, menu] {
        attached_.erase(std::remove(attached_.begin(), attached_.end(), menu), attached_.end());
    });
}

void BarMenuStyle::setDrawModule(DrawMenuItemHandler handler) {
    drawModule_ = std::move(handler);
    // The items' sizes differ between the two looks: lay them out again.
    for (QWidget* menu : attached_) {
        QEvent changed(QEvent::StyleChange);
        QCoreApplication::sendEvent(menu, &changed);
        menu->updateGeometry();
        menu->update();
    }
}

int BarMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
    if (drawModule_) {
        switch (metric) {
            // The bar's titles sit side by side from its left edge.
            case PM_MenuBarItemSpacing:
            case PM_MenuBarHMargin:
            case PM_MenuBarVMargin:
            case PM_MenuBarPanelWidth:
                return 0;
            default:
                break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize BarMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                     const QSize& size, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!drawModule_ || item == nullptr) {
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    if (type == CT_MenuItem) {
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            return QSize(2 * 13 + 2, kSeparatorHeight);
        }
        // Image column, caption offset and a right margin; the selected look
        // is bold, so it is measured bold.
        QFont bold = OnePointSmaller(item->font);
        bold.setBold(true);
        const int text = std::max(CaptionWidth(item->font, CaptionOf(*item)),
                                  CaptionWidth(bold, CaptionOf(*item)));
        return QSize(25 + text + 16, std::max(kItemHeight, QFontMetrics(item->font).height() + 4));
    }
    if (type == CT_MenuBarItem) {
        // The bar keeps the height it has in the plain look, where margins
        // and a panel frame surround the titles, so that switching looks
        // leaves the window's client area as it is.
        const int plainHeight =
            QProxyStyle::sizeFromContents(type, option, size, widget).height() +
            2 * (QProxyStyle::pixelMetric(PM_MenuBarVMargin, nullptr, widget) +
                 QProxyStyle::pixelMetric(PM_MenuBarPanelWidth, nullptr, widget));
        return QSize(CaptionWidth(item->font, CaptionOf(*item)) + 14, plainHeight);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void BarMenuStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuEmptyArea) {
        QProxyStyle::drawControl(element, option, painter, widget);
        drawBar(painter, widget);
        return;
    }
    if (drawModule_ && item != nullptr &&
        (element == CE_MenuItem || element == CE_MenuBarItem || element == CE_MenuBarEmptyArea)) {
        drawOwnerItem(item, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void BarMenuStyle::drawOwnerItem(const QStyleOptionMenuItem* option, QPainter* painter,
                                 const QWidget* widget) const {
    MenuItemToDraw item;
    item.caption = CaptionOf(*option);
    item.font = option->font;
    item.checked = option->checkType != QStyleOptionMenuItem::NotCheckable && option->checked;
    item.disabled = !(option->state & State_Enabled);
    if (!option->icon.isNull()) {
        // Always the enabled form.
        item.image = option->icon.pixmap(QSize(16, 16), 1.0, QIcon::Normal, QIcon::Off);
    }
    if (option->menuItemType == QStyleOptionMenuItem::EmptyArea) {
        // The bar right of its titles: the titles span the bar's height, the
        // bottom row being the frame's.
        painter->fillRect(option->rect, MenuColours::fromPalette(option->palette).buttonFace);
        item.kind = MenuItemKind::BarRest;
        item.rect = QRect(0, 0, option->rect.width(), option->rect.height() - 1);
        drawModule_(*painter, nullptr, item);
        return;
    }
    if (qobject_cast<const QMenuBar*>(widget) != nullptr) {
        item.kind = MenuItemKind::BarItem;
        item.selected = (option->state & (State_Selected | State_Sunken)) != 0;
        item.rect = option->rect.adjusted(0, 0, 0, -1);
        drawModule_(*painter, nullptr, item);
        return;
    }
    item.kind = option->menuItemType == QStyleOptionMenuItem::Separator ? MenuItemKind::Separator
                                                                        : MenuItemKind::Item;
    item.selected = (option->state & State_Selected) != 0 && item.kind == MenuItemKind::Item;
    if (option->rect.isEmpty()) {
        return;
    }
    // The item is drawn on a canvas of its own whose pixels can be read
    // back, then put on the menu in one piece. On a dense screen the canvas
    // has the screen's pixels, so that captions are drawn at their real size;
    // a separator, drawn pixel by pixel, is enlarged as a whole.
    const qreal ratio = item.kind == MenuItemKind::Separator || painter->device() == nullptr
                            ? 1.0
                            : painter->device()->devicePixelRatioF();
    QImage canvas(option->rect.size() * ratio, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(MenuColours::fromPalette(option->palette).buttonFace);
    item.rect = QRect(QPoint(0, 0), option->rect.size());
    {
        QPainter p(&canvas);
        // The 16 x 16 menu images, enlarged smoothly.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        drawModule_(p, &canvas, item);
    }
    painter->drawImage(option->rect.topLeft(), canvas);
}

void BarMenuStyle::drawBar(QPainter* painter, const QWidget* menu) const {
    if (qobject_cast<const QMenu*>(menu) == nullptr || barPicture_.isNull()) {
        return;
    }
    const int frame = pixelMetric(PM_MenuPanelWidth, nullptr, menu);
    const QRect bar(frame, frame, barWidth(), menu->height() - 2 * frame);
    painter->save();
    painter->setClipRect(bar, Qt::IntersectClip);
    // The picture hangs from the bar's top; below it the bar keeps the
    // colour of the picture's bottom.
    painter->fillRect(bar, barPicture_.toImage().pixelColor(0, barPicture_.height() - 1));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(bar.topLeft(), barPicture_);
    if (!barCaption_.isEmpty()) {
        painter->setFont(barCaptionFont());
        painter->setPen(Qt::white);
        painter->setRenderHint(QPainter::TextAntialiasing, true);
        const QFontMetrics fm(painter->font());
        // Bottom-up: the text's baseline runs along the bar.
        painter->translate(bar.left() + (bar.width() + fm.ascent() - fm.descent()) / 2,
                           bar.bottom() + 1 - kCaptionBottomGap);
        painter->rotate(-90);
        painter->drawText(0, 0, barCaption_);
    }
    painter->restore();
}

}  // namespace cantrix
