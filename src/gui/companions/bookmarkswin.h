#pragma once

#include <QListWidget>

#include "widgets/modalwindow.h"
#include "widgets/speedbutton.h"

namespace cantrix {

class Bookmarks;
class SongLibrary;

// The bookmark manager: lists the bookmarks, adds the song selected in the
// main song list, deletes the selected bookmark.
class TBookmarksWin : public ModalWindow {
public:
    // `messages` are the main window's message texts.
    TBookmarksWin(QWidget* owner, Bookmarks& bookmarks, SongLibrary& library,
                  const QStringList& messages);

    QListWidget* ListBox1;
    SpeedButton* SpeedButton1;
    SpeedButton* SpeedButton2;
    SpeedButton* SpeedButton3;

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click() { closeModal(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Bookmarks& bookmarks_;
    SongLibrary& library_;
    const QStringList& messages_;
};

}  // namespace cantrix
