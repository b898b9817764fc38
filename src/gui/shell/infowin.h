#pragma once

#include "widgets/modalwindow.h"

namespace cantrix {

// The About window.
class TInfoWin : public ModalWindow {
public:
    explicit TInfoWin(QWidget* owner) : ModalWindow(owner, QSize(560, 281)) {
        setWindowTitle(captionOf(QStringLiteral("About")));
    }
};

}  // namespace cantrix
