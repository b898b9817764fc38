#pragma once

#include <memory>
#include <string>

#include "gui/app/cantrixwin.h"

namespace cantrix {

class TextsPrefetch;

// The program's seven windows, created in their order, with the splash
// shown before them: the main window first (its creation loads everything
// while the splash shows), then the six secondary windows,
// which stay hidden until needed and are made once the main window has
// painted (or as soon as one is asked for). Destroyed in the reverse order,
// so the main window, which saves the settings, goes last.
class ProgramWindows {
public:
    // `settingsDir` empty: the settings file lives in `programDir`. With
    // `prefetch`, the first load takes the database it read ahead.
    explicit ProgramWindows(const std::string& programDir, const std::string& settingsDir = {},
                            std::shared_ptr<TextsPrefetch> prefetch = nullptr);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    TCantrixWin& main() { return *main_; }
    // Makes them first when they are still to make.
    const SecondaryWindows& secondary() { return main_->secondaryWindows(); }

private:
    void makeSecondaryWindows();

    std::unique_ptr<TCantrixWin> main_;
    std::unique_ptr<TCantrixFindWin> findWin_;
    std::unique_ptr<TCantrixSongInfo> songInfo_;
    std::unique_ptr<TBookmarksWin> bookmarksWin_;
    std::unique_ptr<TInfoWin> infoWin_;
    std::unique_ptr<TStyleChangeWin> styleWin_;
    std::unique_ptr<TWinampHookWin> hookWin_;
};

}  // namespace cantrix
