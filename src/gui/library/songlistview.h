#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/library/titlestore.h"
#include "core/settings/winfont.h"

namespace cantrix {

class CodePage;

// The song list's rows as 8-bit texts, and the code page of the list font's
// character set that decodes them for display. Copes with 100,000 rows: a
// row's text is built (in name order) and decoded only when it is shown.
class SongListModel {
public:
    SongListModel();

    // A list counts its rows in int.
    int rowCount() const;
    const SongListEntries& items() const { return items_; }
    void setItems(SongListEntries items) { items_ = std::move(items); }
    void clear() { items_ = SongListEntries(); }
    const CodePage& codePage() const { return *page_; }
    void setCodePage(const CodePage& page) { page_ = &page; }
    // An entry's text for display.
    QString decode(std::string_view bytes) const;
    // The text of `row` for display; empty for a row outside the list.
    QString text(int row) const;

private:
    SongListEntries items_;  // the rows' texts
    const CodePage* page_;
};

// The song list: a single-selection list box whose rows all have one height,
// that of the list font. It keeps nothing per row: the row at a point, a
// row's rectangle and the scroll range are worked out from the row height,
// so its memory does not grow with the list.
//
// The selected row is -1 when none. `userSelected` is emitted when the user
// selects a row: with the mouse when the left button is released, with the
// keyboard (arrows, pages, Home, End, typing the beginning of an entry) at
// once; never when code selects a row. A right click changes nothing: it only
// opens the list's pop-up menu. Space emits `spacePressed` and nothing else.
class SongListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit SongListView(QWidget* parent = nullptr);

    // The rows and their code page; they change only through the list.
    const SongListModel& model() const { return model_; }
    const SongListEntries& items() const { return model_.items(); }
    int count() const { return model_.rowCount(); }
    // The text of `row`; empty for a row outside the list.
    std::string itemText(int row) const {
        return row >= 0 && row < count() ? model_.items()[static_cast<std::size_t>(row)]
                                         : std::string();
    }
    void setItems(SongListEntries items);
    void setItems(std::vector<std::string> rows) { setItems(SongListEntries(std::move(rows))); }
    void clearItems();

    int selectedRow() const { return selected_; }
    // Scrolls the row into view; a row outside the list leaves no row
    // selected.
    void setSelectedRow(int row);

    const WinFont& listFont() const { return font_; }
    void setListFont(const WinFont& font);

    // The height of every row, in pixels.
    int rowHeight() const { return rowHeight_; }
    // The row shown at the top.
    int topRow() const { return top_; }
    // The row at `y` of the viewport, -1 below the last row or outside.
    int rowAt(int y) const;
    // Where `row` is drawn, in viewport coordinates (it may lie outside the
    // viewport); empty for a row outside the list.
    QRect rowRect(int row) const;

signals:
    void userSelected();
    void spacePressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Whole rows that fit in the viewport, at least one.
    int pageRows() const;
    void updateRowHeight();
    void updateScrollRange();
    void scrollToRow(int row);
    // Selects `row` (in the list) and shows it; true when the selection moved.
    bool select(int row);
    // Tells a screen reader that the selection moved from `old` (-1: none).
    void selectionMoved(int old);
    // Tells a screen reader where the focus is: on the selected row.
    void announceFocus();
    void repaintRow(int row);
    // The first row from `from` on (wrapping) that begins with `text`,
    // letter case aside; -1 when none.
    int findFrom(int from, const QString& text) const;
    void keyboardSearch(const QString& text);
    void dragTo(int y);

    SongListModel model_;
    WinFont font_;
    int rowHeight_ = 1;
    int top_ = 0;                // the row at the top of the viewport
    int selected_ = -1;          // the selected row, -1 when none
    bool dragging_ = false;      // the left button went down in the list
    bool dragSelected_ = false;  // and selected a row since
    int dragY_ = 0;              // where the mouse last was while dragging
    QBasicTimer autoScroll_;     // scrolls while dragging above or below the rows
    QString typed_;              // what was typed for the type-ahead search
    QElapsedTimer typedAt_;      // when the last of it was typed
};

}  // namespace cantrix
