#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/library/songpage.h"
#include "core/library/textsdb.h"
#include "core/library/textsprefetch.h"

namespace cantrix {

class SettingsStore;

// The song library as the windows share it: the title index, the list's
// order and its entries, the selected row, the page shown and the page's
// selection. The song list, the page, the player strip, the export, the
// search, the song info window, the bookmarks and the follower read it here
// and change it through it; each view follows its signals. The lyrics file
// is reread from its start for every page; nothing is cached but the titles.
class SongBrowser : public QObject {
    Q_OBJECT
public:
    // `programDir` ends with '/'; every data file is opened from there. The
    // page fonts and alignment come from `store`.
    SongBrowser(std::string programDir, const SettingsStore& store);

    const std::string& programDir() const { return programDir_; }
    const TitleStore& TitleIndex() const { return *titleIndex_; }

    // The list: its order, its entries and the selected row (-1 for none).
    bool byNames() const { return byNames_; }
    const SongListEntries& entries() const { return entries_; }
    int count() const { return static_cast<int>(entries_.size()); }
    // Replaces the entries (the title index stays); nothing is selected.
    void setEntries(SongListEntries entries);
    // The text of `row`; empty for a row outside the list.
    std::string entryText(int row) const;
    int selectedRow() const { return selectedRow_; }
    // Selects `row`; a row outside the list leaves none selected.
    void setSelectedRow(int row);
    // The song number of the selected row; 0 for a header or no selection.
    int selectedSongNumber() const;
    // Selects the first row of song `songNumber`; false when it has none.
    bool selectSong(int songNumber);
    // The next (`step` 1) or previous (-1) row of the list in its order,
    // album headers included, is selected and its page shown, as a click on
    // it would; with no row selected, the first or the last. False, and
    // nothing changes, past either end of the list.
    bool stepRow(int step);

    // The page shown, and its selection (the caret when its length is 0).
    const SongPage& page() const { return *page_; }
    // The same page, to keep without a copy.
    std::shared_ptr<const SongPage> sharedPage() const { return page_; }
    PageSelection pageSelection() const { return pageSelection_; }
    // Selects on the page; the page view follows and, for a length of 0,
    // scrolls the caret into view.
    void selectOnPage(int start, int length);
    // The user moved the selection on the page: noted, not sent back.
    void noteUserSelection(PageSelection selection) { pageSelection_ = selection; }
    // Asks the page view for the keyboard focus.
    void focusPage() { emit pageFocusRequested(); }
    // Makes `page` the page shown, with the caret at its top.
    void showPage(SongPage page);

    // Fills the title index (`byTitles`) and the list in name order, or the
    // list in album order.
    void LoadTitleIndex(std::string_view fileName, bool byTitles);
    void ShowSong(std::string_view fileName, int songNumber);
    void ShowAlbumPage(int headerRow);

    // The order chosen: the list is rebuilt in it with row 0 selected, and
    // its page is shown.
    void RadioGroup1Click(bool byNames);
    // Shows the page of the selected row.
    void ListBox1Click();
    // What RadioGroup1Click does to the list, for the settings at start-up:
    // the list is rebuilt in `byNames` order with row 0 selected, and the
    // page that the click would show waits for the next ListBox1Click. That
    // click shows the row then selected, or, with no row selected, the page
    // the order's change would have shown.
    void rebuildListPageOwed(bool byNames);

    // The database read ahead at start-up: the loads of the same file take
    // what it read instead of reading it again, until it is let go.
    void usePrefetch(std::shared_ptr<TextsPrefetch> prefetch) { prefetch_ = std::move(prefetch); }
    void dropPrefetch() {
        prefetch_.reset();
        prefetchedIndex_.reset();
    }

signals:
    // The order changed (the list is rebuilt next).
    void orderChanged(bool byNames);
    // The entries were replaced; nothing is selected.
    void listReset();
    void selectionChanged(int row);
    // A new page is shown, with the caret at its top.
    void pageChanged();
    // The page's selection was set by the program.
    void pageSelectionChanged(cantrix::PageSelection selection);
    void pageFocusRequested();
    // A file read stopped early: the box the user is to see.
    void readFailed(const QString& message, int systemError);

private:
    std::string path(std::string_view fileName) const;
    // Fills the title index or the album order from the read-ahead; false,
    // and nothing changes, when it has nothing for this load.
    bool takePrefetched(std::string_view fileName, bool byTitles);
    // Sets the title index and the list in name order over it.
    void setTitleIndex(TitleStore titles);
    // The box for a read that stopped early: an I/O error or a line over the cap.
    void reportReadFailure(const LineReader& in, std::string_view fileName);
    void setOrder(bool byNames);
    // Clears the list and the page, loads the list in the current order and
    // selects row 0.
    void rebuildList();
    // The page of `row` as a click on the list shows it; none for no row.
    void showRow(int row);
    // The page the order's change shows for `row`, the row it selected.
    void showOrderChangePage(int row);

    std::string programDir_;
    const SettingsStore& store_;
    // The titles, shared with the list's entries while it is in name order.
    std::shared_ptr<const TitleStore> titleIndex_ = std::make_shared<const TitleStore>();
    bool byNames_ = true;
    SongListEntries entries_;
    int selectedRow_ = -1;
    // The row selected when the list was rebuilt with its page owed, or
    // nothing when no page is owed.
    std::optional<int> owedPageRow_;
    std::shared_ptr<TextsPrefetch> prefetch_;
    // The title index that came from the read-ahead, to which its album
    // rows refer.
    std::shared_ptr<const TitleStore> prefetchedIndex_;
    std::shared_ptr<const SongPage> page_ = std::make_shared<const SongPage>();
    PageSelection pageSelection_;
};

}  // namespace cantrix
