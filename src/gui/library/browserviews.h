#pragma once

namespace cantrix {

class PageView;
class SettingsStore;
class SongBrowser;
class SongListView;

// The song list follows the browser: it shows the browser's entries and
// selected row. A row the user selects becomes the browser's selection, and
// the list's click handler shows it.
void ConnectSongList(SongBrowser& browser, SongListView& list);

// The page view follows the browser: it draws each new page (hidden while it
// is filled, then shown once, the caret at the top) and shows the page's
// selection; the user's selection goes back to the browser.
void ConnectPageView(SongBrowser& browser, PageView& view);

// Word wrap, the song list's font and the page's zoom follow the store.
void ConnectViewSettings(const SettingsStore& store, SongListView& list, PageView& view);

}  // namespace cantrix
