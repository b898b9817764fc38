#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

#include "gui/lang/interfacetable.h"
#include "gui/widgets/modalwindow.h"
#include "gui/widgets/speedbutton.h"

namespace cantrix {

class SettingsStore;
class SongBrowser;

// The player follower's window: offers the songs whose titles match what a
// music player shows, to show one, dismiss the offer or stop following.
class TWinampHookWin : public ModalWindow {
    Q_OBJECT
public:
    // Its check box switches following the player on or off in `store`.
    TWinampHookWin(QWidget* owner, SongBrowser& browser, SettingsStore& store);

    // Fills the list with `candidates`, selects the first, and opens the
    // window with the main window disabled.
    void offer(const std::vector<std::string>& candidates);
    // The entry that was selected when the user last closed the window with
    // its close button; empty after each showing.
    const std::string& DismissedCandidate() const { return DismissedCandidate_; }

    // Text `position` of the language file: 85 the caption, 86 the
    // explanation, 87 the check box's caption, 88 and 89 the two buttons.
    void applyText(int position, const QString& text);
    // This window's slice of the language file's texts.
    void applyTexts(const LanguageSlice& texts) {
        for (int position = kFollowerCaptionText; position < kFollowerCaptionText + 5; ++position) {
            applyText(position, texts.text(position));
        }
    }

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void CheckBox1Click();
    void Label2Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormClose() override;
    // Escape is the close button (the offer stays dismissed), Enter the show
    // button: the picture buttons take no focus.
    void EscapeKey() override { SpeedButton3Click(); }
    void EnterKey() override { SpeedButton1Click(); }

private:
    SongBrowser& browser_;
    SettingsStore& store_;
    std::vector<std::string> candidates_;  // the rows of ListBox1 as bytes
    std::string DismissedCandidate_;

    QLabel* Label1;             // explanation
    QListWidget* ListBox1;      // the candidate entries
    QCheckBox* CheckBox1;       // checked: stop following the player
    QLabel* Label2;             // caption of CheckBox1; a click toggles it
    SpeedButton* SpeedButton1;  // show the selected candidate's song
    SpeedButton* SpeedButton3;  // close the window
};

}  // namespace cantrix
