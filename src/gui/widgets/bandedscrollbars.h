#pragma once

#include <QProxyStyle>

namespace cantrix {

// A style that draws tall vertical scroll bars in bands of rows, with the
// pixels of the style beneath. Qt's raster painter hands every fill of some
// hundred rows or more to a pool of threads, which it starts the first time
// it needs them: a scroll bar's groove, a few thousand pixels, cost more in
// threads than in painting, and held up the first paint of the main window.
// Drawn band by band, each fill stays on the painting thread.
class BandedScrollBarsStyle : public QProxyStyle {
public:
    // Takes `base` over; with none, the application's default style.
    explicit BandedScrollBarsStyle(QStyle* base = nullptr);

    // Rows in a band: fewer than the painter hands to its threads.
    static constexpr int kBandRows = 64;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};

}  // namespace cantrix
