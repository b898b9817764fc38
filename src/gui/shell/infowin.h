#pragma once

#include "lang/interfacetable.h"
#include "widgets/modalwindow.h"

namespace cantrix {

// The About window.
class TInfoWin : public ModalWindow {
public:
    explicit TInfoWin(QWidget* owner) : ModalWindow(owner, QSize(560, 281)) {
        setWindowTitle(captionOf(QStringLiteral("About")));
    }

    // Sets the caption and keeps the texts of the window's buttons.
    void applyTexts(const LanguageSlice& texts) {
        setWindowTitle(captionOf(texts.text(kAboutCaptionText)));
        Texts = texts;
    }
    const LanguageSlice& texts() const { return Texts; }

private:
    LanguageSlice Texts;
};

}  // namespace cantrix
