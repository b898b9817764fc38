#include "shell/stylechangewin.h"

#include <QFile>

namespace cantrix {

TStyleChangeWin::TStyleChangeWin(QWidget* owner, const std::string& langFile)
    : ModalWindow(owner, QSize(383, 295)), LangFile(langFile) {
    setWindowTitle(captionOf(QStringLiteral("Change songs font")));
}

void TStyleChangeWin::applyTexts(const LanguageSlice& texts) {
    Texts = texts;
    setWindowTitle(captionOf(texts.text(kStyleCaptionText)));
    const QChar blank = QLatin1Char(' ');
    Label3Text = texts.text(kCurrentLanguageText) + blank + texts.text(kLanguageNameText);
    Label5Text = texts.text(kDescriptionText) + blank + texts.text(kLanguageDescriptionText);
    Label4Text = texts.text(kLanguageFileText) + blank +
                 QFile::decodeName(QByteArray::fromStdString(LangFile));
}

}  // namespace cantrix
