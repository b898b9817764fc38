/*
 * Lets the user add the selected song to the bookmarks and delete bookmarks from a list. The
 * bookmarks object holds the real data; the list box is a decoded copy, rebuilt when the window is
 * shown and then changed in step with it. Row i of the list is therefore always bookmark i, which
 * deletion relies on. Insert and Delete go through the buttons, so keys and mouse share one path.
 */
#include "gui/companions/bookmarkswin.h"

#include <QKeyEvent>

#include <QShowEvent>

#include "gui/app/settingsstore.h"
#include "gui/companions/bookmarks.h"
#include "gui/lang/interfacetable.h"
#include "gui/lang/messages.h"
#include "gui/library/songbrowser.h"
#include "gui/widgets/messagebox.h"
#include "platform/bitmaps.h"
#include "platform/codepage.h"

namespace cantrix {

namespace {

SpeedButton* pictureButton(QWidget* parent, const char* name, const char* picture, QRect place) {
    auto* b = new SpeedButton(parent, QString(), true);
    b->setObjectName(QLatin1String(name));
    b->setGlyph(GlyphPixmap(LoadBitmapResource(QLatin1String(picture)), true));
    b->setGeometry(place);
    return b;
}

}  // namespace

// The bookmarks, browser, store and messages are kept by reference and must outlive this window.
TBookmarksWin::TBookmarksWin(QWidget* owner, Bookmarks& bookmarks, const SongBrowser& browser,
                             const SettingsStore& store, const QStringList& messages)
    : ModalWindow(owner, QSize(313, 176), Border::FixedMinimizeOnly),
      bookmarks_(bookmarks),
      browser_(browser),
      store_(store),
      messages_(messages) {
    setWindowTitle(captionOf(QStringLiteral("Manage Bookmarks")));
    client()->setTileResource(QStringLiteral("BOOKBACK"));
    ListBox1 = new QListWidget(client());
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(2, 3, 308, 127);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    SpeedButton1 = pictureButton(client(), "SpeedButton1", "BMADD", QRect(2, 135, 97, 38));
    SpeedButton2 = pictureButton(client(), "SpeedButton2", "BMDELETE", QRect(104, 135, 100, 38));
    SpeedButton3 = pictureButton(client(), "SpeedButton3", "BMCLOSE", QRect(208, 135, 103, 38));
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(); });
}

void TBookmarksWin::applyTexts(const LanguageSlice& t) {
    setWindowTitle(captionOf(t.text(kBookmarksCaptionText)));
    SpeedButton1->setToolTip(t.text(kBookmarkAddHint));
    SpeedButton2->setToolTip(t.text(kBookmarkDeleteHint));
    SpeedButton3->setToolTip(t.text(kBookmarksCloseHint));
}

void TBookmarksWin::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is masked out so that the numeric keypad's Insert and Delete work too. With
    // Shift, Ctrl or Alt held, the key goes to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (event->key() == Qt::Key_Insert) {
            event->accept();
            SpeedButton1->click();
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            event->accept();
            // click() does nothing on a disabled button, so Delete has no effect while the list is
            // empty.
            SpeedButton2->click();
            return;
        }
    }
    ModalWindow::keyPressEvent(event);
}

void TBookmarksWin::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored.
    // Skipping them keeps the current selection instead of jumping back to the first row.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TBookmarksWin::FormShow() {
    ListBox1->clear();
    for (const std::string& caption : bookmarks_.captions()) {
        ListBox1->addItem(store_.decodeListText(caption));
    }
    if (ListBox1->count() == 0) {
        SpeedButton2->setEnabled(false);
    } else {
        ListBox1->setCurrentRow(0);
        SpeedButton2->setEnabled(true);
    }
}

void TBookmarksWin::SpeedButton1Click() {
    const int row = browser_.selectedRow();
    if (row < 0) {
        return;  // nothing selected in the song list: nothing to bookmark
    }
    const std::string entry = browser_.entryText(row);
    // An entry containing "Album:" anywhere in its text is refused with a message.
    if (entry.find("Album:") != std::string::npos) {
        ShowPlainMessage(this, Messages(messages_).cannotBookmarkAlbum());
        return;
    }
    // Checked here so that the user is told; addBookmark itself drops a caption beyond the limit
    // silently.
    if (bookmarks_.BookmarkCount() == Bookmarks::MaxBookmarks) {
        ShowPlainMessage(this, Messages(messages_).noMoreBookmarks());
        return;
    }
    const std::optional<std::string> caption =
        BookmarkCaption(browser_.byNames(), entry, browser_.TitleIndex());
    // No caption could be made from the entry, so nothing is added and no message appears.
    if (!caption) {
        return;
    }
    // The separator must come before the first bookmark, since both are appended to the end of the
    // menu.
    if (bookmarks_.BookmarkCount() == 0) {
        bookmarks_.addSeparator();
    }
    bookmarks_.addBookmark(*caption);
    // Appended last, as in the bookmarks, so that rows and bookmark indexes still agree.
    ListBox1->addItem(store_.decodeListText(*caption));
    SpeedButton2->setEnabled(true);
}

void TBookmarksWin::SpeedButton2Click() {
    const int d = ListBox1->currentRow();
    if (d < 0 || ListBox1->selectedItems().isEmpty()) {
        return;
    }
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete ListBox1->takeItem(d);
    // `d` was read before the row was taken out, so it still names the matching bookmark.
    bookmarks_.removeBookmark(d);
    // The row above is selected next: deleting row 2 selects row 1. After row 0 nothing is
    // selected, and another deletion needs a new choice first.
    if (d > 0) {
        ListBox1->setCurrentRow(d - 1);
    } else {
        ListBox1->setCurrentRow(-1);
        ListBox1->clearSelection();
    }
    if (bookmarks_.BookmarkCount() == 0) {
        SpeedButton2->setEnabled(false);
    }
}

}  // namespace cantrix
