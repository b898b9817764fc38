/*
 * Connects the browser and the settings store to the widgets that display them. Changes made by
 * the program run from a browser signal to the view, and a user's action runs back from a view
 * signal to the browser. Each function also pushes the current state once, because a signal
 * emitted before the connection was made never reaches the view.
 */
#include "gui/library/browserviews.h"

#include "gui/app/settingsstore.h"
#include "gui/library/songbrowser.h"
#include "gui/library/songlistview.h"
#include "gui/widgets/pageview.h"

namespace cantrix {

void ConnectSongList(SongBrowser& browser, SongListView& list) {
    QObject::connect(&browser, &SongBrowser::listReset, &list,
                     [&browser, &list] { list.setItems(browser.entries()); });
    QObject::connect(&browser, &SongBrowser::selectionChanged, &list,
                     [&list](int row) { list.setSelectedRow(row); });
    // The row is stored first because ListBox1Click takes no argument and reads the browser's
    // selected row.
    QObject::connect(&list, &SongListView::userSelected, &browser, [&browser, &list] {
        browser.setSelectedRow(list.selectedRow());
        browser.ListBox1Click();
    });
    list.setItems(browser.entries());
    // Comes after setItems, so that the row refers to the entries already in the list.
    list.setSelectedRow(browser.selectedRow());
}

void ConnectPageView(SongBrowser& browser, PageView& view) {
    QObject::connect(&browser, &SongBrowser::pageChanged, &view, [&browser, &view] {
        view.hideView();
        // A page shown while this one was drawn has its own selection.
        if (view.showPage(browser.sharedPage())) {
            view.select(0, 0);
        }
        view.showView();
    });
    QObject::connect(&browser, &SongBrowser::pageSelectionChanged, &view,
                     [&view](PageSelection s) { view.select(s.start, s.length); });
    QObject::connect(&browser, &SongBrowser::pageFocusRequested, &view,
                     [&view] { view.setFocus(); });
    QObject::connect(&view, &PageView::userSelectionChanged, &browser,
                     [&browser](PageSelection s) { browser.noteUserSelection(s); });
    view.showPage(browser.sharedPage());
}

void ConnectViewSettings(const SettingsStore& store, SongListView& list, PageView& view) {
    const auto apply = [&store, &list, &view](SettingsParts what) {
        // Each part is tested separately, so one signal can carry several. Scroll bars are the
        // inverse of wrapping: with word wrap on, setBothScrollBars gets false.
        if (what & SettingsPart::WordWrap) {
            view.setBothScrollBars(!store.wordWrap());
            view.setWordWrap(store.wordWrap());
        }
        if (what & SettingsPart::SongListFont) {
            list.setListFont(store.songListFont());
        }
        if (what & SettingsPart::PageZoom) {
            view.setZoom(store.pageZoom());
        }
    };
    // The connection ends with the store or the view, but the lambda also uses the list, which
    // must live as long as both.
    QObject::connect(&store, &SettingsStore::changed, &view, apply);
    apply(SettingsParts(SettingsPart::WordWrap) | SettingsPart::SongListFont |
          SettingsPart::PageZoom);
}

}  // namespace cantrix
