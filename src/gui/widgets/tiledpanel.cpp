#include "gui/widgets/tiledpanel.h"

#include <QHash>
#include <QPaintEvent>
#include <QPainter>

#include "platform/jpeg.h"

namespace cantrix {

namespace {

// The tiles decoded so far, by resource name; a null picture for one that
// could not be decoded.
QImage sharedTile(const QString& name) {
    static QHash<QString, QImage> tiles;
    auto it = tiles.find(name);
    if (it == tiles.end()) {
        QImage picture;
        if (!LoadJpegResource(name, picture)) {
            picture = QImage();
        }
        it = tiles.insert(name, picture);
    }
    return it.value();
}

}  // namespace

TiledPanel::TiledPanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

void TiledPanel::setTile(const QImage& tile) {
    tileResource_.clear();
    tile_ = QPixmap::fromImage(tile);
    update();
}

void TiledPanel::setTileResource(const QString& name) {
    tile_ = QPixmap();
    tileResource_ = name;
    update();
}

const QPixmap& TiledPanel::tile() const {
    if (!tileResource_.isEmpty()) {
        const QImage picture = sharedTile(tileResource_);
        tileResource_.clear();
        if (!picture.isNull()) {
            tile_ = QPixmap::fromImage(picture);
        }
    }
    return tile_;
}

void TiledPanel::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    if (tile().isNull()) {
        p.fillRect(event->rect(), palette().window());
    } else {
        // On a dense screen the tile is enlarged: smoothly.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawTiledPixmap(rect(), tile());
    }
}

}  // namespace cantrix
