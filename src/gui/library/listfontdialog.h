#pragma once

#include <optional>

#include "core/settings/winfont.h"

class QFont;
class QWidget;

namespace cantrix {

// The font dialog for the song list: it opens on the font the list is drawn
// with, `shown` (a face the machine lacks is drawn with a stand-in, which the
// dialog can show). The list font `current` with what the user chose, or
// nothing when the dialog was cancelled or OK was pressed without another
// choice (the list's font then stays as it is, face name included).
std::optional<WinFont> ChooseListFont(QWidget* parent, const WinFont& current, const QFont& shown);

}  // namespace cantrix
