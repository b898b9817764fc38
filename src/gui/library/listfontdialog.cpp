/*
 * Opens Qt's font dialog on the face the list is really drawn with and turns a changed choice into
 * a WinFont.
 */
#include "gui/library/listfontdialog.h"

#include <QFontDialog>
#include <QFontInfo>
#include <algorithm>

#include "platform/qtfont.h"

namespace cantrix {

namespace {

// Compares only the attributes that ChooseListFont presets; other differences do not count as a
// choice.
bool sameChoice(const QFont& a, const QFont& b) {
    return a.family() == b.family() && a.pointSize() == b.pointSize() && a.bold() == b.bold() &&
           a.italic() == b.italic() && a.underline() == b.underline() &&
           a.strikeOut() == b.strikeOut();
}

}  // namespace

std::optional<WinFont> ChooseListFont(QWidget* parent, const WinFont& current, const QFont& shown) {
    bool ok = false;
    QFont preset(QFontInfo(shown).family());
    const int points = current.size();
    // Qt requires a point size above 0, so otherwise the drawn font's size is used, raised to 1 if
    // need be.
    preset.setPointSize(points > 0 ? points : std::max(1, QFontInfo(shown).pointSize()));
    preset.setBold(shown.bold());
    preset.setItalic(shown.italic());
    preset.setUnderline(shown.underline());
    preset.setStrikeOut(shown.strikeOut());
    const QFont chosen = QFontDialog::getFont(&ok, preset, parent);
    if (!ok || sameChoice(chosen, preset)) {
        return std::nullopt;
    }
    return FromQFont(chosen, current);
}

}  // namespace cantrix
