#include "gui/library/songlibrary.h"

#include <QAction>
#include <QFontDialog>
#include <QFontInfo>
#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/library/albumgrouptable.h"
#include "gui/library/songlistview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/pageview.h"
#include "gui/widgets/radiogroup.h"
#include "platform/qtfont.h"

namespace cantrix {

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

void SongLibrary::reportReadFailure(const LineReader& in, std::string_view fileName) const {
    if (in.lineTooLong()) {
        ShowErrorMessage(dialogParent_,
                         QString::fromLocal8Bit(LineTooLongMessage(path(fileName), in.lineCap())));
    } else {
        ShowReadError(dialogParent_, in.error());
    }
}

int SongLibrary::selectedSongNumber() const {
    return SongNumberOfRow(byNames(), ui_.ListBox1->items(), ui_.ListBox1->selectedRow(),
                           *titleIndex_);
}

bool SongLibrary::selectSong(int songNumber) {
    const int row = RowOfSong(byNames(), ui_.ListBox1->items(), songNumber, *titleIndex_);
    if (row < 0) {
        return false;
    }
    ui_.ListBox1->setSelectedRow(row);
    return true;
}

void SongLibrary::LoadTitleIndex(std::string_view fileName, bool byTitles) {
    LineReader in = OpenTextsFile(path(fileName));
    ReadResult result;
    if (byTitles) {
        TitleStore titles;
        result = ReadTitleIndex(in, titles);
        if (result == ReadResult::Ok) {
            titleIndex_ = std::make_shared<const TitleStore>(std::move(titles));
            ui_.ListBox1->setItems(SongListEntries(titleIndex_));
#if defined(__GLIBC__)
            // The buffers the index outgrew while it was read stay with the
            // allocator as free heap pages (its mmap threshold rises as large
            // blocks are freed): give them back, once per load.
            malloc_trim(0);
#endif
        }
    } else {
        AlbumRows rows;
        result = ReadAlbumOrder(in, *titleIndex_, kAlbumGroupTable, rows);
        if (result == ReadResult::Ok) {
            ui_.ListBox1->setItems(SongListEntries(titleIndex_, std::move(rows)));
        }
    }
    if (result == ReadResult::ReadError || result == ReadResult::LineTooLong) {
        reportReadFailure(in, fileName);
    }
}

PageFonts SongLibrary::pageFonts() const {
    return {settings_.CaptionFont, settings_.AuthorsFont, settings_.AlbumFont, settings_.TextFont};
}

void SongLibrary::showPage(SongPage page) {
    page_ = std::move(page);
    PageView& view = *ui_.RichEdit1;
    // Drawn hidden and shown once, with the caret at the top; the view keeps
    // its word wrap.
    view.hideView();
    view.showPage(page_);
    view.select(0, 0);
    view.showView();
}

PageSelection SongLibrary::pageSelection() const {
    return {ui_.RichEdit1->selStart(), ui_.RichEdit1->selLength()};
}

void SongLibrary::selectOnPage(int start, int length) {
    ui_.RichEdit1->select(start, length);
}

void SongLibrary::ShowSong(std::string_view fileName, int songNumber) {
    LineReader in = OpenTextsFile(path(fileName));
    if (!in.isOpen()) {
        return;
    }
    if (in.atEnd()) {
        if (in.failed()) {
            reportReadFailure(in, fileName);
        }
        return;
    }
    std::vector<std::string> record;
    const ReadResult read = ReadSongRecord(in, songNumber, record);
    if (read == ReadResult::ReadError || read == ReadResult::LineTooLong) {
        showPage(SongPage());
        reportReadFailure(in, fileName);
        return;
    }
    // Title, authors and album line, then the lyrics, each part in its font.
    // A record of fewer than three lines shows the lines it has.
    showPage(BuildSongPage(std::move(record), pageFonts(), settings_.TextAlign, songNumber));
}

void SongLibrary::ShowAlbumPage(int headerRow) {
    const SongListEntries& items = ui_.ListBox1->items();
    if (headerRow < 0 || static_cast<std::size_t>(headerRow) >= items.size()) {
        return;
    }
    showPage(BuildAlbumPage(items[static_cast<std::size_t>(headerRow)],
                            CollectAlbumSongs(items, headerRow), pageFonts(), settings_.TextAlign,
                            headerRow));
}

void SongLibrary::rebuildList() {
    ui_.ListBox1->clearItems();
    showPage(SongPage());
    LoadTitleIndex(kTextsFileName, byNames());
    ui_.ListBox1->setSelectedRow(0);
}

void SongLibrary::RadioGroup1Click() {
    owedPageRow_.reset();
    rebuildList();
    showOrderChangePage(ui_.ListBox1->selectedRow());
}

void SongLibrary::showOrderChangePage(int row) {
    if (byNames()) {
        ShowSong(kTextsFileName, row + 1);
    } else {
        showRow(row);
    }
}

void SongLibrary::rebuildListPageOwed() {
    rebuildList();
    owedPageRow_ = ui_.ListBox1->selectedRow();
}

void SongLibrary::ListBox1Click() {
    const std::optional<int> owed = std::exchange(owedPageRow_, std::nullopt);
    const int row = ui_.ListBox1->selectedRow();
    if (row < 0 && owed) {
        showOrderChangePage(*owed);
        return;
    }
    showRow(row);
}

void SongLibrary::showRow(int row) {
    if (row < 0) {
        return;  // nothing selected: the page stays as it is
    }
    if (byNames()) {
        ShowSong(kTextsFileName, row + 1);
        return;
    }
    const int song = SongNumberOfRow(false, ui_.ListBox1->items(), row, *titleIndex_);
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
