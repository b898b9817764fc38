#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QList>
#include <QRadioButton>

namespace cantrix {

// A captioned group of radio buttons with one selected item. `clicked` is
// emitted whenever the selected item changes, by the user or by code;
// selecting the item that is already selected emits nothing.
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

signals:
    void clicked();

private:
    QButtonGroup group_;
    QList<QRadioButton*> buttons_;
    int index_ = -1;
};

}  // namespace cantrix
