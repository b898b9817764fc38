#pragma once

#include "lang/interfacetable.h"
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

    // Sets the caption; the close button's caption is kept for the button.
    void applyTexts(const LanguageSlice& texts) {
        setWindowTitle(captionOf(texts.text(kSongInfoCaptionText)));
        CloseCaption = texts.text(kSongInfoCloseText);
    }
    const QString& closeCaption() const { return CloseCaption; }

private:
    QString CloseCaption = QStringLiteral("Close This Window");
};

}  // namespace cantrix
