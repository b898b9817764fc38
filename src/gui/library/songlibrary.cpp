#include "library/songlibrary.h"

#include <QAction>
#include <QFontDialog>
#include <QFontInfo>
#include <algorithm>

#include "library/albumgrouptable.h"
#include "library/songlistview.h"
#include "platform/qtfont.h"
#include "widgets/messagebox.h"
#include "widgets/pageview.h"
#include "widgets/radiogroup.h"

namespace cantrix {

namespace {
int length(const std::string& s) {
    return static_cast<int>(s.size());
}
}  // namespace

SongLibrary::SongLibrary(std::string programDir, const Controls& controls,
                         const AppSettings& settings, QWidget* dialogParent)
    : programDir_(std::move(programDir)),
      ui_(controls),
      settings_(settings),
      dialogParent_(dialogParent) {}

bool SongLibrary::byNames() const {
    return ui_.RadioGroup1->itemIndex() == 0;
}

std::string SongLibrary::path(std::string_view fileName) const {
    return programDir_ + std::string(fileName);
}

void SongLibrary::reportReadError(int error) const {
    ShowReadError(dialogParent_, error);
}

int SongLibrary::selectedSongNumber() const {
    return SongNumberOfRow(byNames(), ui_.ListBox1->items(), ui_.ListBox1->selectedRow(),
                           titleIndex_);
}

bool SongLibrary::selectSong(int songNumber) {
    const int row = RowOfSong(byNames(), ui_.ListBox1->items(), songNumber, titleIndex_);
    if (row < 0) {
        return false;
    }
    ui_.ListBox1->setSelectedRow(row);
    return true;
}

void SongLibrary::LoadTitleIndex(std::string_view fileName, bool byTitles) {
    LineReader in = LineReader::openFile(path(fileName));
    ReadResult result;
    if (byTitles) {
        TitleList list;
        result = ReadTitleIndex(in, list);
        if (result == ReadResult::Ok) {
            titleIndex_ = std::move(list.titles);
            ui_.ListBox1->setItems(std::move(list.entries));
        }
    } else {
        std::vector<std::string> entries;
        result = ReadAlbumOrder(in, titleIndex_, kAlbumGroupTable, entries);
        if (result == ReadResult::Ok) {
            ui_.ListBox1->setItems(std::move(entries));
        }
    }
    if (result == ReadResult::ReadError) {
        reportReadError(in.error());
    }
}

bool SongLibrary::preparePage() {
    PageView& page = *ui_.RichEdit1;
    const bool wrap = page.wordWrap();
    page.hideView();
    page.clearPage();
    page.setWordWrap(false);
    return wrap;
}

void SongLibrary::finishPage(bool wrap) {
    PageView& page = *ui_.RichEdit1;
    page.select(0, 0);
    page.setWordWrap(wrap);
    page.showView();
}

void SongLibrary::ShowSong(std::string_view fileName, int songNumber) {
    LineReader in = LineReader::openFile(path(fileName));
    if (!in.isOpen()) {
        return;
    }
    if (in.atEnd()) {
        if (in.failed()) {
            reportReadError(in.error());
        }
        return;
    }
    PageView& page = *ui_.RichEdit1;
    const bool wrap = preparePage();
    std::vector<std::string> record;
    if (ReadSongRecord(in, songNumber, record) == ReadResult::ReadError) {
        finishPage(wrap);
        reportReadError(in.error());
        return;
    }
    page.setParagraphAlignment(settings_.TextAlign);
    // A record of fewer than three lines shows the lines it has.
    const std::size_t head = std::min<std::size_t>(record.size(), 3);
    if (head >= 1) {
        page.appendLine(record[0]);
        page.select(0, length(record[0]));
        page.applyFontToSelection(settings_.CaptionFont);
    }
    if (head >= 2) {
        page.appendLine(record[1]);
        page.select(length(record[0]) + 1, length(record[1]) + 2);
        page.applyFontToSelection(settings_.AuthorsFont);
    }
    if (head >= 3) {
        page.appendLine(record[2]);
        page.select(length(record[0]) + length(record[1]) + 2, length(record[2]) + 2);
        page.applyFontToSelection(settings_.AlbumFont);

        const std::vector<std::string> lyrics(record.begin() + 3, record.end());
        page.appendLines(lyrics);
        int lyricsLength = 0;
        for (const std::string& l : lyrics) {
            lyricsLength += length(l) + 2;
        }
        page.select(length(page.line(0)) + length(page.line(1)) + length(page.line(2)) + 5,
                    lyricsLength);
        page.applyFontToSelection(settings_.TextFont);
    }
    finishPage(wrap);
}

void SongLibrary::ShowAlbumPage(int headerRow) {
    const std::vector<std::string>& items = ui_.ListBox1->items();
    if (headerRow < 0 || static_cast<std::size_t>(headerRow) >= items.size()) {
        return;
    }
    PageView& page = *ui_.RichEdit1;
    const bool wrap = preparePage();
    const std::vector<std::string> songs = CollectAlbumSongs(items, headerRow);
    page.setParagraphAlignment(settings_.TextAlign);
    const std::string& header = items[static_cast<std::size_t>(headerRow)];
    page.appendLine(header);
    page.select(0, length(header));
    page.applyFontToSelection(settings_.CaptionFont);
    page.appendLine("Songs:");
    page.select(length(header) + 1, 8);
    page.applyFontToSelection(settings_.AlbumFont);
    page.appendLines(songs);
    int songsLength = 0;
    for (const std::string& s : songs) {
        songsLength += length(s) + 2;
    }
    page.select(length(header) + 8, songsLength);
    page.applyFontToSelection(settings_.TextFont);
    finishPage(wrap);
}

void SongLibrary::RadioGroup1Click() {
    ui_.ListBox1->clearItems();
    ui_.RichEdit1->clearPage();
    if (byNames()) {
        LoadTitleIndex(kTextsFileName, true);
        ui_.ListBox1->setSelectedRow(0);
        ShowSong(kTextsFileName, ui_.ListBox1->selectedRow() + 1);
    } else {
        LoadTitleIndex(kTextsFileName, false);
        ui_.ListBox1->setSelectedRow(0);
        ListBox1Click();
    }
}

void SongLibrary::ListBox1Click() {
    const int row = ui_.ListBox1->selectedRow();
    if (row < 0) {
        return;  // nothing selected: the page stays as it is
    }
    if (byNames()) {
        ShowSong(kTextsFileName, row + 1);
        return;
    }
    const int song = SongNumberOfRow(false, ui_.ListBox1->items(), row, titleIndex_);
    if (song > 0) {
        ShowSong(kTextsFileName, song);
    } else {
        ShowAlbumPage(row);
    }
}

namespace {

bool sameChoice(const QFont& a, const QFont& b) {
    return a.family() == b.family() && a.pointSize() == b.pointSize() && a.bold() == b.bold() &&
           a.italic() == b.italic() && a.underline() == b.underline() &&
           a.strikeOut() == b.strikeOut();
}

}  // namespace

// The dialog opens on the font the list is drawn with (a face the machine
// lacks is drawn with a stand-in, which the dialog can show). OK without
// another choice keeps the list's font as it is, face name included.
void SongLibrary::Change1Click() {
    bool ok = false;
    const WinFont current = ui_.ListBox1->listFont();
    const QFont shown = ui_.ListBox1->font();
    QFont preset(QFontInfo(shown).family());
    const int points = current.size();
    preset.setPointSize(points > 0 ? points : std::max(1, QFontInfo(shown).pointSize()));
    preset.setBold(shown.bold());
    preset.setItalic(shown.italic());
    preset.setUnderline(shown.underline());
    preset.setStrikeOut(shown.strikeOut());
    const QFont chosen = QFontDialog::getFont(&ok, preset, dialogParent_);
    if (ok && !sameChoice(chosen, preset)) {
        ui_.ListBox1->setListFont(FromQFont(chosen, current));
    }
}

void SongLibrary::setWordWrap(bool on) {
    ui_.WordWrap1->setChecked(on);
    ui_.WordWrap2->setChecked(on);
    ui_.RichEdit1->setBothScrollBars(!on);
    ui_.RichEdit1->setWordWrap(on);
}

// The check marks always show the page's wrap state. (A menu item toggles its
// own check mark before it reports the click, so the page is asked instead.)
void SongLibrary::WordWrap1Click() {
    setWordWrap(!ui_.RichEdit1->wordWrap());
}

}  // namespace cantrix
