#pragma once

#include "widgets/modalwindow.h"

namespace cantrix {

// The song info window: the selected song's first lines, the album cover and
// the album's release information.
class TCantrixSongInfo : public ModalWindow {
public:
    explicit TCantrixSongInfo(QWidget* owner)
        : ModalWindow(owner, QSize(528, 245), Border::FixedMinimizeOnly) {
        setWindowTitle(captionOf(QStringLiteral("Song Info")));
    }
};

}  // namespace cantrix
