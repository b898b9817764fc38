#pragma once

#include "lang/interfacetable.h"
#include "widgets/modalwindow.h"

namespace cantrix {

// The player follower's window: offers the songs whose titles match the
// music player's title.
class TWinampHookWin : public ModalWindow {
public:
    explicit TWinampHookWin(QWidget* owner) : ModalWindow(owner, QSize(354, 151)) {
        setWindowTitle(QStringLiteral("Form9"));
    }

    // Sets the caption and keeps the texts of the window's controls.
    void applyTexts(const LanguageSlice& texts) {
        setWindowTitle(captionOf(texts.text(kFollowerCaptionText)));
        Texts = texts;
    }
    const LanguageSlice& texts() const { return Texts; }

private:
    LanguageSlice Texts;
};

}  // namespace cantrix
