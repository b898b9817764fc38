#pragma once

#include <QImage>
#include <QWidget>

namespace cantrix {

// The start-up picture: no border, 500 x 313, centred, shown while the main
// window loads.
class TSplash : public QWidget {
public:
    TSplash();
    // Shows the window and paints it at once.
    void showNow();
    // Paints the picture at once, without handling any other event.
    void repaintNow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage Image1_;
};

}  // namespace cantrix
