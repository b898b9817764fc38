#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace cantrix {

// A client area with a picture tiled over its background; the window's
// controls are its children.
class TiledPanel : public QWidget {
public:
    explicit TiledPanel(QWidget* parent = nullptr);
    void setTile(const QImage& tile);
    // The picture is the JPEG resource `name`, decoded when the panel is first
    // painted or its tile asked for, so that a window that never shows never
    // holds it. Panels naming the same resource share one decoded picture.
    void setTileResource(const QString& name);
    const QPixmap& tile() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable QPixmap tile_;
    // The resource still to decode; empty once decoded or without one.
    mutable QString tileResource_;
};

}  // namespace cantrix
