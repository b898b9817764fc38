#pragma once

#include <QIcon>
#include <QObject>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/companions/bookmarklogic.h"

class QAction;
class QMenu;

namespace cantrix {

class SettingsStore;
class SongBrowser;

// The bookmarks: items at the end of the Bookmarks menu, below "Manage
// Bookmarks" and a separator that exists while there is a bookmark. Each item
// keeps its caption as bytes; choosing it shows its song.
class Bookmarks : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxBookmarks = kMaxBookmarkCount;

    // Captions are shown in the code page of the store's song list font.
    Bookmarks(QMenu* menu, QIcon picture, SongBrowser& browser, const SettingsStore& store);

    int BookmarkCount() const { return count_; }
    // The captions, in menu order.
    std::vector<std::string> captions() const;
    QAction* item(int index) const { return BookmarkItems[static_cast<std::size_t>(index)]; }

    // Forgets the count; the menu holds no bookmark items yet.
    void clear() { count_ = 0; }
    void addSeparator();
    // Appends a bookmark item (the caller keeps to the limit).
    void addBookmark(const std::string& caption);
    // Removes the bookmark at `index` (0-based), and the separator with the
    // last one.
    void removeBookmark(int index);
    // Shows the captions again after the list font's code page changed.
    void refreshCaptions();

    void BookmarkClick(QAction* sender);

signals:
    // A bookmark was added or removed.
    void listChanged();

private:
    QMenu* menu_;
    QIcon picture_;
    SongBrowser& browser_;
    const SettingsStore& store_;
    // Entry 0 the separator, entries 1 to count the bookmark items.
    std::array<QAction*, MaxBookmarks + 1> BookmarkItems{};
    int count_ = 0;
};

}  // namespace cantrix
