#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <string>

#include "widgets/modalwindow.h"
#include "widgets/radiogroup.h"
#include "widgets/speedbutton.h"

namespace cantrix {

class SongLibrary;
struct AppSettings;

// The search window: finds a song by the beginning of its title or by a
// piece of its lyrics, then selects and shows it, with the found text
// highlighted on the page.
class TCantrixFindWin : public ModalWindow {
public:
    // `messages` are the main window's message texts.
    TCantrixFindWin(QWidget* owner, SongLibrary& library, const AppSettings& settings,
                    const QStringList& messages);

    QLabel* Label4;
    QLabel* Label1;
    QLineEdit* Edit1;
    RadioGroup* RadioGroup1;
    QCheckBox* CheckBox2;
    QLabel* Label3;
    QCheckBox* CheckBox1;
    QLabel* Label2;
    SpeedButton* SpeedButton1;
    SpeedButton* SpeedButton2;
    // The find button's captions with "Global search" on and off.
    QString GlobalSearchCaption;
    QString FindNextCaption = QStringLiteral("Find Next");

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
    SongLibrary& library_;
    const AppSettings& settings_;
    const QStringList& messages_;
};

}  // namespace cantrix
