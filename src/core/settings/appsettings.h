#pragma once

#include <string>

#include "core/settings/winfont.h"

namespace cantrix {

// The longest the splash stays at start-up, the most the style dialog
// offers. `SplashSeconds` keeps any value the settings file holds.
inline constexpr int kMaxSplashSeconds = 1000;

// The seconds the splash stays for `splashSeconds`: none for 0 or less, at
// most kMaxSplashSeconds.
inline constexpr int SplashWaitSeconds(int splashSeconds) {
    return splashSeconds <= 0                  ? 0
           : splashSeconds < kMaxSplashSeconds ? splashSeconds
                                               : kMaxSplashSeconds;
}

// The choices of a first start, and of a settings file that cannot be used.
inline constexpr int kDefaultTextAlign = 1;  // centred
inline constexpr int kDefaultSplashSeconds = 3;
inline constexpr const char* kDefaultLangFile = "Lang\\English.lng";

// The user's choices that the main window keeps in memory and the settings
// file stores.
struct AppSettings {
    WinFont CaptionFont;
    WinFont AuthorsFont;
    WinFont AlbumFont;
    WinFont TextFont;
    int TextAlign = kDefaultTextAlign;  // 0 left, 1 centre, 2 right
    int SplashSeconds = kDefaultSplashSeconds;
    bool AdvancedMenus = true;
    bool FollowPlayer = true;
    // Relative to the program directory, or absolute.
    std::string LangFile = kDefaultLangFile;
};

}  // namespace cantrix
