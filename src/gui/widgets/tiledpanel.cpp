#include "widgets/tiledpanel.h"

#include <QPaintEvent>
#include <QPainter>

namespace cantrix {

TiledPanel::TiledPanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

void TiledPanel::setTile(const QImage& tile) {
    tile_ = QPixmap::fromImage(tile);
    update();
}

void TiledPanel::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    if (tile_.isNull()) {
        p.fillRect(event->rect(), palette().window());
    } else {
        p.drawTiledPixmap(rect(), tile_);
    }
}

}  // namespace cantrix
