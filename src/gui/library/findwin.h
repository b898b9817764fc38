#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <string>

#include "gui/widgets/modalwindow.h"
#include "gui/widgets/radiogroup.h"
#include "gui/widgets/speedbutton.h"

namespace cantrix {

class LanguageSlice;
class SettingsStore;
class SongBrowser;

// The search window: finds a song by the beginning of its title or by a
// piece of its lyrics, then selects and shows it, with the found text
// highlighted on the page.
class TCantrixFindWin : public ModalWindow {
public:
    // `messages` are the main window's message texts.
    TCantrixFindWin(QWidget* owner, SongBrowser& browser, const SettingsStore& store,
                    const QStringList& messages);

    // Puts this window's texts of the language file into its controls; the
    // find button's two captions are kept until the window shows.
    void applyTexts(const LanguageSlice& texts);

    void FormShow();
    void CheckBox2Click();
    void SpeedButton1Click();
    void SpeedButton2Click() { closeModal(); }
    // Searches from `startSong` (a song number) and `startPosition` (a page
    // position); mode 0 titles, 1 lyrics.
    void FindSong(const QString& s, int mode, const std::string& fileName, int startSong,
                  int startPosition);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Label4;             // tip: SPACE opens this window again
    QLabel* Label1;             // label of the search text
    QLineEdit* Edit1;           // search text
    RadioGroup* RadioGroup1;    // search in titles or in lyrics
    QCheckBox* CheckBox2;       // global search
    QLabel* Label3;             // label of global search
    QCheckBox* CheckBox1;       // match case
    QLabel* Label2;             // label of match case
    SpeedButton* SpeedButton1;  // find
    SpeedButton* SpeedButton2;  // close
    // The find button's captions with "Global search" on and off.
    QString GlobalSearchCaption;
    QString FindNextCaption = QStringLiteral("Find Next");

    SongBrowser& browser_;
    const SettingsStore& store_;
    const QStringList& messages_;
};

}  // namespace cantrix
