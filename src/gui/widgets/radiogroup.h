#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QList>
#include <QRadioButton>

namespace cantrix {

// A captioned group of radio buttons with one selected item. `clicked` is
// emitted whenever the selected item changes, by the user or by code;
// selecting the item that is already selected emits nothing.
//
// It is drawn as the desktop's classic group box: an etched frame whose top
// line runs through the middle of the caption, and the items in rows (and
// columns) of equal size inside the frame, below the caption. Rows are
// filled first, column by column.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent);

    int itemIndex() const { return index_; }
    void setItemIndex(int index);
    int count() const { return static_cast<int>(buttons_.size()); }
    void setItemText(int index, const QString& text);
    QString itemText(int index) const;
    QRadioButton* button(int index) const { return buttons_.value(index); }

    // Where the parts are drawn, in the group's own coordinates: the etched
    // frame, the caption over its top line (empty without a caption), and
    // the area the items share.
    QRect frameRect() const;
    QRect captionRect() const;
    QRect itemsRect() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Places the items in their rows and columns.
    void arrange();
    // Tab stops at the selected item only (at every item while none is
    // selected); the arrow keys move between the items.
    void updateTabStops();

    QButtonGroup group_;
    QList<QRadioButton*> buttons_;
    int columns_;
    int index_ = -1;
};

}  // namespace cantrix
