#pragma once

#include <QToolButton>

#include "gui/widgets/densepictures.h"

namespace cantrix {

// A button that never takes the keyboard focus, with a glyph, a caption or
// both; flat ones show their frame only under the mouse.
class SpeedButton : public QToolButton {
public:
    explicit SpeedButton(QWidget* parent, const QString& caption = {}, bool flat = false)
        : QToolButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setAutoRaise(flat);
        setText(caption);
    }
    void setGlyph(const QPixmap& glyph) {
        setIcon(DenseIcon(glyph));
        setIconSize(glyph.size());
        setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly
                                            : Qt::ToolButtonTextBesideIcon);
    }
};

}  // namespace cantrix
