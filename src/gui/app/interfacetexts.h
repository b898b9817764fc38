#pragma once

#include <QString>
#include <array>
#include <string>

#include "app/cantrixwin.h"

namespace cantrix {

// Everything the language file's texts go into.
struct InterfaceTargets {
    MainWindowUi& main;
    const SecondaryWindows& windows;
    std::string& languageName;
};

// One position of the language file: where its text goes. `raw` is the text
// as the file holds it, `text` the same decoded for display.
struct InterfaceText {
    int position;
    void (*apply)(InterfaceTargets& targets, const std::string& raw, const QString& text);
};

// Positions 1 to 89 in file order; the 14 message texts follow them.
inline constexpr int kInterfaceTextCount = 89;
inline constexpr int kMessageTextCount = 14;
extern const std::array<InterfaceText, kInterfaceTextCount> kInterfaceTexts;

}  // namespace cantrix
