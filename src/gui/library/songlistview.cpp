#include "library/songlistview.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <climits>

#include "platform/codepage.h"
#include "platform/qtfont.h"

namespace cantrix {

SongListModel::SongListModel(QObject* parent)
    : QAbstractListModel(parent), page_(&CodePage::ansi()) {}

int SongListModel::rowCount(const QModelIndex& parent) const {
    // A list view counts its rows in int.
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(items_.size(), INT_MAX));
}

QVariant SongListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() ||
        static_cast<std::size_t>(index.row()) >= items_.size()) {
        return {};
    }
    std::string scratch;
    const std::string_view text = items_.view(static_cast<std::size_t>(index.row()), scratch);
    return page_->decode(text);
}

QString SongListModel::decode(const std::string& bytes) const {
    return page_->decode(bytes);
}

void SongListModel::setItems(SongListEntries items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

void SongListModel::setCodePage(const CodePage& page) {
    if (page_ != &page) {
        page_ = &page;
        if (!items_.empty()) {
            emit dataChanged(index(0), index(rowCount() - 1));
        }
    }
}

SongListView::SongListView(QWidget* parent) : QListView(parent) {
    setModel(&model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setListFont(DefaultListFont());
}

void SongListView::setItems(SongListEntries items) {
    bySelf_ = true;
    model_.setItems(std::move(items));
    bySelf_ = false;
}

void SongListView::clearItems() {
    setItems(SongListEntries());
}

int SongListView::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SongListView::setSelectedRow(int row) {
    bySelf_ = true;
    if (row >= 0 && row < count()) {
        const QModelIndex index = model_.index(row);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    } else {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    bySelf_ = false;
}

void SongListView::setListFont(const WinFont& font) {
    font_ = font;
    setFont(ToQFont(font));
    QPalette pal = palette();
    pal.setColor(QPalette::Text, ToQColor(font.color, pal));
    setPalette(pal);
    model_.setCodePage(CodePage::forCharset(font.charset));
}

void SongListView::keyPressEvent(QKeyEvent* event) {
    if (event->text() == QLatin1String(" ")) {
        emit spacePressed();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void SongListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    // Mouse clicks are reported on release; keyboard moves at once.
    if (!bySelf_ && current.isValid() && QGuiApplication::mouseButtons() == Qt::NoButton) {
        emit userSelected();
    }
}

namespace {

// The right button, alone: the list leaves it to the pop-up menu.
bool rightButtonOnly(const QMouseEvent* event) {
    return event->button() == Qt::RightButton ||
           (event->button() == Qt::NoButton && event->buttons() == Qt::RightButton);
}

}  // namespace

void SongListView::mousePressEvent(QMouseEvent* event) {
    if (rightButtonOnly(event)) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void SongListView::mouseMoveEvent(QMouseEvent* event) {
    if (rightButtonOnly(event)) {
        event->accept();
        return;
    }
    QListView::mouseMoveEvent(event);
}

void SongListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (rightButtonOnly(event)) {
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void SongListView::mouseReleaseEvent(QMouseEvent* event) {
    if (rightButtonOnly(event)) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
        emit userSelected();
    }
}

}  // namespace cantrix
