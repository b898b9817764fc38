/*
 * Keeps the titles, the list, the selected row and the shown page, and announces changes to them
 * by signals. A list load goes through LoadTitleIndex, which takes the read-ahead's result or
 * reads the file, and ends in setEntries. A click goes through showRow to ShowSong or
 * ShowAlbumPage, which build a page and hand it to showPage. Titles must be loaded before the
 * album order, whose rows are read against them. Reading and page building run off the GUI thread;
 * members are replaced and signals emitted only after that work has returned.
 */
#include "gui/library/songbrowser.h"

#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/library/albumgrouptable.h"
#include "gui/app/settingsstore.h"
#include "gui/widgets/offthread.h"

namespace cantrix {

SongBrowser::SongBrowser(std::string programDir, const SettingsStore& store)
    : programDir_(std::move(programDir)), store_(store) {}

std::string SongBrowser::path(std::string_view fileName) const {
    return programDir_ + std::string(fileName);
}

// A line over the cap is sent as a message with error 0, any other failure as an empty message
// with the reader's error code.
void SongBrowser::reportReadFailure(const LineReader& in, std::string_view fileName) {
    if (in.lineTooLong()) {
        emit readFailed(QString::fromLocal8Bit(LineTooLongMessage(path(fileName), in.lineCap())),
                        0);
    } else {
        emit readFailed(QString(), in.error());
    }
}

std::string SongBrowser::entryText(int row) const {
    return row >= 0 && row < count() ? entries_[static_cast<std::size_t>(row)] : std::string();
}

// Rows outside the list become -1 before the comparison, so asking for row -5 when nothing is
// selected emits no signal.
void SongBrowser::setSelectedRow(int row) {
    if (row < 0 || row >= count()) {
        row = -1;
    }
    if (row == selectedRow_) {
        return;
    }
    selectedRow_ = row;
    emit selectionChanged(row);
}

bool SongBrowser::stepRow(int step) {
    if (count() == 0 || step == 0) {
        return false;
    }
    // Computed as long long so that adding a large step cannot overflow. With 10 rows and none
    // selected, step 1 gives row 0 and step -1 gives row 9; from row 9, step 1 gives 10 and is
    // refused.
    const long long target = selectedRow_ < 0 ? (step > 0 ? 0 : count() - 1)
                                              : static_cast<long long>(selectedRow_) + step;
    if (target < 0 || target >= count()) {
        return false;
    }
    setSelectedRow(static_cast<int>(target));
    ListBox1Click();
    return true;
}

int SongBrowser::selectedSongNumber() const {
    return SongNumberOfRow(byNames_, entries_, selectedRow_, *titleIndex_);
}

// Moves the selection only; the page stays until ListBox1Click or another call shows one. A song
// without a row leaves the selection untouched.
bool SongBrowser::selectSong(int songNumber) {
    const int row = RowOfSong(byNames_, entries_, songNumber, *titleIndex_);
    if (row < 0) {
        return false;
    }
    setSelectedRow(row);
    return true;
}

// Emits even when the selection is the same as before, unlike setSelectedRow.
void SongBrowser::selectOnPage(int start, int length) {
    pageSelection_ = {start, length};
    emit pageSelectionChanged(pageSelection_);
}

// Builds a new object instead of changing the old one, so whoever holds an earlier sharedPage
// keeps that page intact. The selection is reset before the signal, so slots see the new page's
// state.
void SongBrowser::showPage(SongPage page) {
    page_ = std::make_shared<const SongPage>(std::move(page));
    pageSelection_ = {};
    emit pageChanged();
}

// The selection is dropped without selectionChanged; listeners have to take listReset as meaning
// that no row is selected.
void SongBrowser::setEntries(SongListEntries entries) {
    entries_ = std::move(entries);
    selectedRow_ = -1;
    emit listReset();
}

void SongBrowser::setTitleIndex(TitleStore titles) {
    titleIndex_ = std::make_shared<const TitleStore>(std::move(titles));
    setEntries(SongListEntries(titleIndex_));
#if defined(__GLIBC__)
    // The buffers the index outgrew while it was read stay with the
    // allocator as free heap pages (its mmap threshold rises as large
    // blocks are freed): give them back, once per load.
    malloc_trim(0);
#endif
}

bool SongBrowser::takePrefetched(std::string_view fileName, bool byTitles) {
    // The local copy keeps the read-ahead alive through the wait, even if dropPrefetch clears the
    // member meanwhile.
    const std::shared_ptr<TextsPrefetch> prefetch = prefetch_;
    if (!prefetch || prefetch->textsPath() != path(fileName)) {
        return false;
    }
    if (!prefetch->done()) {
        // Still reading: awaited off the GUI thread, which goes on painting.
        RunOffGuiThread([&prefetch] { prefetch->wait(); });
    }
    if (byTitles) {
        std::optional<TitleStore> titles = prefetch->takeTitles();
        if (!titles) {
            return false;
        }
        setTitleIndex(std::move(*titles));
        prefetchedIndex_ = titleIndex_;
        return true;
    }
    // The read-ahead's album rows fit only the titles that came with them. If the index has been
    // replaced since, or was never taken from the read-ahead, the pointers differ and the caller
    // reads the file instead.
    if (titleIndex_ != prefetchedIndex_) {
        return false;
    }
    std::optional<AlbumRows> rows = prefetch->takeAlbumRows();
    if (!rows) {
        return false;
    }
    setEntries(SongListEntries(titleIndex_, std::move(*rows)));
    return true;
}

// Titles and list are replaced only on ReadResult::Ok; after any other result they stay as they
// were, and only a read error or an overlong line is reported.
void SongBrowser::LoadTitleIndex(std::string_view fileName, bool byTitles) {
    if (takePrefetched(fileName, byTitles)) {
        return;
    }
    LineReader in = OpenTextsFile(path(fileName));
    ReadResult result;
    if (byTitles) {
        // The whole file is read: off the GUI thread, which goes on painting.
        TitleStore titles;
        RunOffGuiThread([&] { result = ReadTitleIndex(in, titles); });
        if (result == ReadResult::Ok) {
            setTitleIndex(std::move(titles));
        }
    } else {
        // The whole file is read: off the GUI thread, which goes on painting.
        AlbumRows rows;
        const TitleStore& titles = *titleIndex_;
        RunOffGuiThread([&] { result = ReadAlbumOrder(in, titles, kAlbumGroupTable, rows); });
        if (result == ReadResult::Ok) {
            setEntries(SongListEntries(titleIndex_, std::move(rows)));
        }
    }
    if (result == ReadResult::ReadError || result == ReadResult::LineTooLong) {
        reportReadFailure(in, fileName);
    }
}

// A file that does not open, or is empty without a read error, leaves the current page in place
// and reports nothing.
void SongBrowser::ShowSong(std::string_view fileName, int songNumber) {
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
    // The file is read up to the song, and the page built, off the GUI thread.
    ReadResult read = ReadResult::Ok;
    SongPage page;
    // Fonts and alignment are fetched before the work leaves the GUI thread, so the store is not
    // read from the other thread.
    const PageFonts fonts = store_.pageFonts();
    const int align = store_.textAlign();
    RunOffGuiThread([&] {
        std::vector<std::string> record;
        read = ReadSongRecord(in, songNumber, record);
        if (read != ReadResult::ReadError && read != ReadResult::LineTooLong) {
            // Title, authors and album line, then the lyrics, each part in
            // its font. A record of fewer than three lines shows the lines it
            // has.
            page = BuildSongPage(std::move(record), fonts, align, songNumber);
        }
    });
    if (read == ReadResult::ReadError || read == ReadResult::LineTooLong) {
        // The page is emptied before the failure is reported, so the previous song's text does not
        // remain under the new selection.
        showPage(SongPage());
        reportReadFailure(in, fileName);
        return;
    }
    showPage(std::move(page));
}

void SongBrowser::ShowAlbumPage(int headerRow) {
    if (headerRow < 0 || headerRow >= count()) {
        return;
    }
    // The album's songs are collected and the page built off the GUI thread.
    SongPage page;
    const PageFonts fonts = store_.pageFonts();
    const int align = store_.textAlign();
    const SongListEntries& entries = entries_;
    RunOffGuiThread([&] {
        page = BuildAlbumPage(entries[static_cast<std::size_t>(headerRow)],
                              CollectAlbumSongs(entries, headerRow), fonts, align, headerRow);
    });
    showPage(std::move(page));
}

// The signal goes out only on a real change, and before the list is rebuilt, so slots still see
// the old entries.
void SongBrowser::setOrder(bool byNames) {
    if (byNames != byNames_) {
        byNames_ = byNames;
        emit orderChanged(byNames);
    }
}

// List and page are emptied first, so a failed load leaves both empty. Row 0 is then outside the
// list, and the selection stays -1.
void SongBrowser::rebuildList() {
    setEntries(SongListEntries());
    showPage(SongPage());
    LoadTitleIndex(kTextsFileName, byNames_);
    setSelectedRow(0);
}

void SongBrowser::RadioGroup1Click(bool byNames) {
    setOrder(byNames);
    // This call shows the page itself, so a page still owed from rebuildListPageOwed is cancelled.
    owedPageRow_.reset();
    rebuildList();
    showOrderChangePage(selectedRow_);
}

// Differs from showRow in name order when nothing is selected: row -1 still reaches ShowSong, as
// song 0, whereas showRow would leave the page alone.
void SongBrowser::showOrderChangePage(int row) {
    if (byNames_) {
        ShowSong(kTextsFileName, row + 1);
    } else {
        showRow(row);
    }
}

void SongBrowser::rebuildListPageOwed(bool byNames) {
    setOrder(byNames);
    rebuildList();
    // Stored after the rebuild, which sets the row. It may be -1 for an empty list, which still
    // counts as owed; only an empty optional means that nothing is.
    owedPageRow_ = selectedRow_;
}

void SongBrowser::ListBox1Click() {
    // Taking the owed row also clears it, so it serves one click at most. If row 4 is selected by
    // then, row 4 is shown and the owed row is dropped.
    const std::optional<int> owed = std::exchange(owedPageRow_, std::nullopt);
    const int row = selectedRow_;
    if (row < 0 && owed) {
        showOrderChangePage(*owed);
        return;
    }
    showRow(row);
}

void SongBrowser::showRow(int row) {
    if (row < 0) {
        return;  // nothing selected: the page stays as it is
    }
    // In name order rows and songs run in parallel, rows from 0 and songs from 1: row 0 is song 1.
    if (byNames_) {
        ShowSong(kTextsFileName, row + 1);
        return;
    }
    // In album order the number comes from the entries; a header row yields 0 and gets the album's
    // page instead.
    const int song = SongNumberOfRow(false, entries_, row, *titleIndex_);
    if (song > 0) {
        ShowSong(kTextsFileName, song);
    } else {
        ShowAlbumPage(row);
    }
}

}  // namespace cantrix
