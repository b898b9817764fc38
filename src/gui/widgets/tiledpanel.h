#pragma once

#include <QPixmap>
#include <QWidget>

namespace cantrix {

// A client area with a picture tiled over its background; the window's
// controls are its children.
class TiledPanel : public QWidget {
public:
    explicit TiledPanel(QWidget* parent = nullptr);
    void setTile(const QImage& tile);
    const QPixmap& tile() const { return tile_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap tile_;
};

}  // namespace cantrix
