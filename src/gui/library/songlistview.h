#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <string>
#include <vector>

#include "library/titlestore.h"
#include "settings/winfont.h"

namespace cantrix {

class CodePage;

// The song list's rows as 8-bit texts, decoded for display with the code
// page of the list font's character set. Copes with 100,000 rows: rows are
// built (in name order) and decoded only when shown.
class SongListModel : public QAbstractListModel {
public:
    explicit SongListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const SongListEntries& items() const { return items_; }
    void setItems(SongListEntries items);
    void clear() { setItems(SongListEntries()); }
    void setCodePage(const CodePage& page);
    // An entry's text for display.
    QString decode(const std::string& bytes) const;

private:
    SongListEntries items_;  // the rows' texts
    const CodePage* page_;
};

// The song list: single selection; the selected row is -1 when none.
// `userSelected` is emitted when the user clicks a row or moves the selection
// with the keyboard, not when code selects a row. A right click changes
// nothing: it only opens the list's pop-up menu.
class SongListView : public QListView {
    Q_OBJECT
public:
    explicit SongListView(QWidget* parent = nullptr);

    SongListModel& model() { return model_; }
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

    int selectedRow() const;
    // A row outside the list leaves no row selected.
    void setSelectedRow(int row);

    const WinFont& listFont() const { return font_; }
    void setListFont(const WinFont& font);

signals:
    void userSelected();
    void spacePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    SongListModel model_;
    WinFont font_;
    bool bySelf_ = false;
};

}  // namespace cantrix
