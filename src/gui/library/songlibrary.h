#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/songpage.h"
#include "core/library/textsdb.h"
#include "core/settings/appsettings.h"

class QAction;
class QWidget;

namespace cantrix {

class PageView;
class RadioGroup;
class SongListView;

// The song list in its two orders and the song page: the title index, the
// list's click handling and the rendering of song and album pages. The
// lyrics file is reread from its start for every page; nothing is cached but
// the titles.
class SongLibrary : public QObject {
    Q_OBJECT
public:
    struct Controls {
        SongListView* ListBox1;
        PageView* RichEdit1;
        RadioGroup* RadioGroup1;
        QAction* WordWrap1;
        QAction* WordWrap2;
    };

    // `programDir` ends with '/'; every data file is opened from there.
    SongLibrary(std::string programDir, const Controls& controls, const AppSettings& settings,
                QWidget* dialogParent);

    const TitleStore& TitleIndex() const { return *titleIndex_; }
    const std::string& programDir() const { return programDir_; }
    SongListView* list() const { return ui_.ListBox1; }
    PageView* page() const { return ui_.RichEdit1; }
    bool byNames() const;
    // The song number of the selected row; 0 for a header or no selection.
    int selectedSongNumber() const;
    // Selects the first row of song `songNumber`; false when it has none.
    bool selectSong(int songNumber);

    // The page shown: what saving, printing and copying read.
    const SongPage& currentPage() const { return page_; }
    // Makes `page` the page shown, with the caret at its top.
    void showPage(SongPage page);
    // The page's selection (the caret when its length is 0), and selecting
    // on the page; a length of 0 scrolls the caret into view.
    PageSelection pageSelection() const;
    void selectOnPage(int start, int length);

    void LoadTitleIndex(std::string_view fileName, bool byTitles);
    void ShowSong(std::string_view fileName, int songNumber);
    void ShowAlbumPage(int headerRow);

    void RadioGroup1Click();
    void ListBox1Click();
    // What RadioGroup1Click does to the list, for the settings at start-up:
    // the list is rebuilt in the group's order with row 0 selected, and the
    // page that the click would show waits for the next ListBox1Click. That
    // click shows the row then selected, or, with no row selected, the page
    // the order's change would have shown.
    void rebuildListPageOwed();
    void Change1Click();
    void WordWrap1Click();
    void WordWrap2Click() { WordWrap1Click(); }
    // Word wrap with its check marks and scroll bars, as the menu items set it.
    void setWordWrap(bool on);

private:
    std::string path(std::string_view fileName) const;
    // The box for a read that stopped early: an I/O error or a line over the cap.
    void reportReadFailure(const LineReader& in, std::string_view fileName) const;
    PageFonts pageFonts() const;
    // Clears the list and the page, loads the list in the group's order and
    // selects row 0.
    void rebuildList();
    // The page of `row` as a click on the list shows it; none for no row.
    void showRow(int row);
    // The page the order's change shows for `row`, the row it selected.
    void showOrderChangePage(int row);

    std::string programDir_;
    Controls ui_;
    const AppSettings& settings_;
    QWidget* dialogParent_;
    // The titles, shared with the song list while it is in name order.
    std::shared_ptr<const TitleStore> titleIndex_ = std::make_shared<const TitleStore>();
    // The row selected when the list was rebuilt with its page owed, or
    // nothing when no page is owed.
    std::optional<int> owedPageRow_;
    SongPage page_;
};

}  // namespace cantrix
