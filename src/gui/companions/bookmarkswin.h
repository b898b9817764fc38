#pragma once

#include <QListWidget>

#include "gui/widgets/modalwindow.h"
#include "gui/widgets/speedbutton.h"

namespace cantrix {

class Bookmarks;
class LanguageSlice;
class SettingsStore;
class SongBrowser;

// The bookmark manager: lists the bookmarks, adds the song selected in the
// main song list, deletes the selected bookmark.
class TBookmarksWin : public ModalWindow {
public:
    // `messages` are the main window's message texts.
    TBookmarksWin(QWidget* owner, Bookmarks& bookmarks, const SongBrowser& browser,
                  const SettingsStore& store, const QStringList& messages);

    // Puts this window's texts of the language file into its caption and hints.
    void applyTexts(const LanguageSlice& texts);

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click() { closeModal(); }

protected:
    void showEvent(QShowEvent* event) override;
    // Insert adds the selected song, Delete deletes the selected bookmark,
    // as the picture buttons do (they take no focus).
    void keyPressEvent(QKeyEvent* event) override;

private:
    QListWidget* ListBox1;      // the bookmarks
    SpeedButton* SpeedButton1;  // add the song selected in the song list
    SpeedButton* SpeedButton2;  // delete the selected bookmark
    SpeedButton* SpeedButton3;  // close

    Bookmarks& bookmarks_;
    const SongBrowser& browser_;
    const SettingsStore& store_;
    const QStringList& messages_;
};

}  // namespace cantrix
