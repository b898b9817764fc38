#pragma once

#include "widgets/modalwindow.h"

namespace cantrix {

// The player follower's window: offers the songs whose titles match the
// music player's title.
class TWinampHookWin : public ModalWindow {
public:
    explicit TWinampHookWin(QWidget* owner) : ModalWindow(owner, QSize(354, 151)) {
        setWindowTitle(QStringLiteral("Form9"));
    }
};

}  // namespace cantrix
