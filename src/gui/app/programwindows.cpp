#include "gui/app/programwindows.h"

#include "gui/companions/bookmarkswin.h"
#include "gui/companions/playerfollower.h"
#include "gui/companions/songinfowin.h"
#include "gui/companions/winamphookwin.h"
#include "gui/library/findwin.h"
#include "gui/shell/infowin.h"
#include "gui/shell/stylechangewin.h"

namespace cantrix {

ProgramWindows::ProgramWindows(const std::string& programDir, const std::string& settingsDir)
    : main_(std::make_unique<TCantrixWin>(programDir, settingsDir)) {
    TCantrixWin* w = main_.get();
    const QStringList& messages = w->messageTexts();
    findWin_ = std::make_unique<TCantrixFindWin>(w, w->library(), w->settings(), messages);
    songInfo_ = std::make_unique<TCantrixSongInfo>(w, w->library());
    bookmarksWin_ = std::make_unique<TBookmarksWin>(w, w->bookmarks(), w->library(), messages);
    infoWin_ = std::make_unique<TInfoWin>(w);
    styleWin_ = std::make_unique<TStyleChangeWin>(*w);
    hookWin_ = std::make_unique<TWinampHookWin>(w, w->library(), w->settings(),
                                                [w](bool on) { w->setFollowPlayer(on); });
    w->follower().setHookWindow(hookWin_.get());
    main_->setSecondaryWindows(SecondaryWindows{findWin_.get(), songInfo_.get(),
                                                bookmarksWin_.get(), infoWin_.get(),
                                                styleWin_.get(), hookWin_.get()});
}

ProgramWindows::~ProgramWindows() {
    main_->setSecondaryWindows({});
    main_->follower().setHookWindow(nullptr);
    hookWin_.reset();
    styleWin_.reset();
    infoWin_.reset();
    bookmarksWin_.reset();
    songInfo_.reset();
    findWin_.reset();
    main_.reset();
}

}  // namespace cantrix
