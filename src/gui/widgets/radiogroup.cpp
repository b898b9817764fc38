#include "gui/widgets/radiogroup.h"

#include <QGridLayout>

namespace cantrix {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 4, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setFocusPolicy(Qt::TabFocus);
        group_.addButton(b, i);
        buttons_.append(b);
        grid->addWidget(b, i % rows, i / rows);
    }
    // Checked by a click, by the keyboard or by assistive technology (which
    // toggles the button without clicking it).
    connect(&group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            setItemIndex(id);
        }
    });
}

void RadioGroup::setItemIndex(int index) {
    if (index == index_ || index < -1 || index >= count()) {
        return;
    }
    index_ = index;
    if (index >= 0) {
        buttons_[index]->setChecked(true);
    }
    emit clicked();
}

void RadioGroup::setItemText(int index, const QString& text) {
    if (auto* b = buttons_.value(index)) {
        b->setText(text);
    }
}

QString RadioGroup::itemText(int index) const {
    auto* b = buttons_.value(index);
    return b != nullptr ? b->text() : QString();
}

}  // namespace cantrix
