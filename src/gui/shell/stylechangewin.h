#pragma once

#include <string>

#include "lang/interfacetable.h"
#include "widgets/modalwindow.h"

namespace cantrix {

// The style dialog: page fonts, alignment, splash time, menus, follower and
// the interface language.
class TStyleChangeWin : public ModalWindow {
public:
    // `langFile` is the main window's language file setting.
    TStyleChangeWin(QWidget* owner, const std::string& langFile);

    // Sets the caption and keeps the texts of the dialog's controls. The
    // language tab's three lines join their label to text 1, text 2 and the
    // language file in use.
    void applyTexts(const LanguageSlice& texts);
    const LanguageSlice& texts() const { return Texts; }
    // The language tab's lines as they read after the last language change.
    const QString& languageLine() const { return Label3Text; }
    const QString& descriptionLine() const { return Label5Text; }
    const QString& languageFileLine() const { return Label4Text; }

private:
    const std::string& LangFile;
    LanguageSlice Texts;
    QString Label3Text;
    QString Label5Text;
    QString Label4Text;
};

}  // namespace cantrix
