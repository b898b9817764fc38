#pragma once

#include "widgets/modalwindow.h"

namespace cantrix {

// The style dialog: page fonts, alignment, splash time, menus, follower and
// the interface language.
class TStyleChangeWin : public ModalWindow {
public:
    explicit TStyleChangeWin(QWidget* owner) : ModalWindow(owner, QSize(383, 295)) {
        setWindowTitle(captionOf(QStringLiteral("Change songs font")));
    }
};

}  // namespace cantrix
