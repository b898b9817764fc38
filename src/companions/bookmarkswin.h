#pragma once

#include <QListWidget>
#include <functional>

#include "platform/modalwindow.h"
#include "platform/speedbutton.h"

namespace cantrix {

class Bookmarks;
class SongLibrary;

// The bookmark manager: lists the bookmarks, adds the song selected in the
// main song list, deletes the selected bookmark.
class TBookmarksWin : public ModalWindow {
public:
    // `message` gives the message texts by entry number.
    TBookmarksWin(QWidget* owner, Bookmarks& bookmarks, SongLibrary& library,
                  std::function<QString(int)> message);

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
    std::function<QString(int)> message_;
};

}  // namespace cantrix
