#pragma once

#include <QLabel>
#include <string>
#include <string_view>

#include "gui/lang/interfacetable.h"
#include "gui/widgets/modalwindow.h"
#include "gui/widgets/speedbutton.h"

namespace cantrix {

class SongBrowser;

// The song info window: for the entry selected in the main song list, the
// song's title, the first lines of its record, the album cover and the
// album's release information; for an album header, the album's cover and
// release information only. Everything is recomputed at every opening.
class TCantrixSongInfo : public ModalWindow {
public:
    TCantrixSongInfo(QWidget* owner, const SongBrowser& browser);

    // Interface texts of the language file: 53 is the caption after
    // "The Cantrix - ", 54 the close button's caption. Other positions are
    // not this window's.
    void setInterfaceText(int position, const QString& text);
    // This window's slice of the language file's texts.
    void applyTexts(const LanguageSlice& texts) {
        setInterfaceText(kSongInfoCaptionText, texts.text(kSongInfoCaptionText));
        setInterfaceText(kSongInfoCloseText, texts.text(kSongInfoCloseText));
    }

    // Fills the window for the main list's selected entry.
    void FormShow();
    // Enables the main window again and hides this one.
    void SpeedButton1Click() { closeModal(); }
    // Shows the cover and release information for an album line.
    void ShowAlbumInfo(std::string_view albumLine);
    // Shows the release information of the album named exactly `name`.
    void ShowReleaseInfo(std::string_view name);

protected:
    void showEvent(QShowEvent* event) override;
    // Enter, like Escape, presses the window's one button.
    void EnterKey() override { SpeedButton1Click(); }

private:
    // Replaces Image1's picture with the program's JPEG resource `name`.
    void LoadJpegResource(std::string_view name);
    QString decode(std::string_view bytes) const;

    const SongBrowser& browser_;
    QLabel* Label1;             // the song title, or the album name of a header
    QLabel* Label2;             // up to three lines of the song's record
    QLabel* Image1;             // the album cover, 120 x 120
    QLabel* Label3;             // "Album Info:" and the release text
    SpeedButton* SpeedButton1;  // closes the window
};

}  // namespace cantrix
