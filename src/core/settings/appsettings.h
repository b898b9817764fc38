#pragma once

#include <string>

#include "settings/winfont.h"

namespace cantrix {

// The user's choices that the main window keeps in memory and the settings
// file stores.
struct AppSettings {
    WinFont CaptionFont;
    WinFont AuthorsFont;
    WinFont AlbumFont;
    WinFont TextFont;
    int TextAlign = 1;  // 0 left, 1 centre, 2 right
    int SplashSeconds = 3;
    bool AdvancedMenus = true;
    bool FollowPlayer = true;
    // Relative to the program directory, or absolute.
    std::string LangFile = "Lang\\English.lng";
};

}  // namespace cantrix
