/*
 * Keeps the bookmark actions of a menu in an array that runs parallel to the menu's order, with
 * the separator in slot 0. Each action carries its caption's raw bytes as data, and the visible
 * text is derived from them through the store's code page. Choosing an item looks those bytes up
 * among the browser's entries and selects the row found.
 */
#include "gui/companions/bookmarks.h"

#include <QAction>
#include <QMenu>

#include "gui/app/settingsstore.h"
#include "gui/library/songbrowser.h"

namespace cantrix {

namespace {

// Reads the stored bytes, not the item's text, which is decoded and has its "&" doubled.
std::string captionOf(const QAction* item) {
    return item->data().toByteArray().toStdString();
}

// Menu items take "&" as the mark of an access key; a caption shows it as it is.
QString menuText(const QString& caption) {
    QString text = caption;
    // "Rock & Roll" becomes "Rock && Roll", which the menu draws with a single "&".
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

Bookmarks::Bookmarks(QMenu* menu, QIcon picture, SongBrowser& browser, const SettingsStore& store)
    : menu_(menu), picture_(std::move(picture)), browser_(browser), store_(store) {}

std::vector<std::string> Bookmarks::captions() const {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count_));
    for (int i = 1; i <= count_; ++i) {
        out.push_back(captionOf(BookmarkItems[static_cast<std::size_t>(i)]));
    }
    return out;
}

void Bookmarks::addSeparator() {
    // Slot 0 also tells whether the separator exists, so a second call adds nothing.
    if (BookmarkItems[0] == nullptr) {
        BookmarkItems[0] = menu_->addSeparator();
    }
}

void Bookmarks::addBookmark(const std::string& caption) {
    if (count_ >= MaxBookmarks) {
        return;
    }
    auto* item = new QAction(picture_, menuText(store_.decodeListText(caption)), menu_);
    item->setData(QByteArray::fromStdString(caption));
    connect(item, &QAction::triggered, this, [this, item] { BookmarkClick(item); });
    menu_->addAction(item);
    // The count is raised first, so the first bookmark lands in slot 1.
    BookmarkItems[static_cast<std::size_t>(++count_)] = item;
    emit listChanged();
}

void Bookmarks::removeBookmark(int index) {
    if (index < 0 || index >= count_) {
        return;
    }
    // `index` is 0-based while slots start at 1: index 0 is slot 1.
    QAction* item = BookmarkItems[static_cast<std::size_t>(index) + 1];
    menu_->removeAction(item);
    // removeAction only takes the item out of the menu; the object still has to be deleted.
    item->deleteLater();
    // Closes the gap. With three bookmarks and index 0, slots 2 and 3 move to 1 and 2, and slot 3
    // is then cleared.
    for (int i = index + 1; i < count_; ++i) {
        BookmarkItems[static_cast<std::size_t>(i)] = BookmarkItems[static_cast<std::size_t>(i) + 1];
    }
    BookmarkItems[static_cast<std::size_t>(count_)] = nullptr;
    --count_;
    if (count_ == 0 && BookmarkItems[0] != nullptr) {
        menu_->removeAction(BookmarkItems[0]);
        BookmarkItems[0]->deleteLater();
        BookmarkItems[0] = nullptr;
    }
    emit listChanged();
}

void Bookmarks::refreshCaptions() {
    for (int i = 1; i <= count_; ++i) {
        QAction* item = BookmarkItems[static_cast<std::size_t>(i)];
        // Decodes from the stored bytes again, so repeated font changes lose nothing.
        item->setText(menuText(store_.decodeListText(captionOf(item))));
    }
}

void Bookmarks::BookmarkClick(QAction* sender) {
    // The row depends on the list's present order, so it is looked up at each click.
    const int row = RowOfBookmark(browser_.byNames(), browser_.entries(), captionOf(sender));
    // A caption that no entry fits any more (the lyrics file changed) leaves
    // the selection as it is.
    if (row >= 0) {
        browser_.setSelectedRow(row);
    }
    browser_.ListBox1Click();
}

}  // namespace cantrix
