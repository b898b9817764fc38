#include "gui/app/programwindows.h"

#include <QPointer>

#include "gui/app/firstpaint.h"
#include "gui/app/splash.h"
#include "gui/companions/bookmarkswin.h"
#include "gui/companions/playerfollower.h"
#include "gui/companions/songinfowin.h"
#include "gui/companions/winamphookwin.h"
#include "gui/library/findwin.h"
#include "gui/library/songbrowser.h"
#include "gui/shell/infowin.h"
#include "gui/shell/stylechangewin.h"
#include "platform/fontsahead.h"

namespace cantrix {

ProgramWindows::ProgramWindows(const std::string& programDir, const std::string& settingsDir,
                               std::shared_ptr<TextsPrefetch> prefetch) {
    // The splash shows first, while the main window is built and loads; the
    // font configuration read ahead meanwhile is then needed.
    auto splash = std::make_unique<TSplash>();
    splash->showNow();
    FinishFontConfigurationAhead();
    main_ = std::make_unique<TCantrixWin>(programDir, settingsDir);
    TCantrixWin* w = main_.get();
    w->browser().usePrefetch(std::move(prefetch));
    w->setFirstPageDrawnAside(true);
    w->load(std::move(splash));
    // Later loads read the file as it is then.
    w->browser().dropPrefetch();
    w->setFirstPageDrawnAside(false);
    // The secondary windows stay hidden until needed: they are made once
    // the main window has painted, or sooner when one is asked for.
    w->setSecondaryWindowsMaker([this] { makeSecondaryWindows(); });
    AfterFirstPaint(*w, [main = QPointer<TCantrixWin>(w)] {
        if (main) {
            main->secondaryWindows();
        }
    });
}

void ProgramWindows::makeSecondaryWindows() {
    // Each secondary window is given the model, not the main window's parts.
    TCantrixWin* w = main_.get();
    const QStringList& messages = w->messageTexts();
    SongBrowser& browser = w->browser();
    SettingsStore& store = w->store();
    findWin_ = std::make_unique<TCantrixFindWin>(w, browser, store, messages);
    songInfo_ = std::make_unique<TCantrixSongInfo>(w, browser);
    bookmarksWin_ = std::make_unique<TBookmarksWin>(w, w->bookmarks(), browser, store, messages);
    infoWin_ = std::make_unique<TInfoWin>(w);
    styleWin_ = std::make_unique<TStyleChangeWin>(w, store, w->ProgramDir(), w->menuImages());
    hookWin_ = std::make_unique<TWinampHookWin>(w, browser, store);
    main_->setSecondaryWindows(SecondaryWindows{findWin_.get(), songInfo_.get(),
                                                bookmarksWin_.get(), infoWin_.get(),
                                                styleWin_.get(), hookWin_.get()});
}

ProgramWindows::~ProgramWindows() {
    // None is made any more while the windows go.
    main_->setSecondaryWindowsMaker(nullptr);
    main_->setSecondaryWindows({});
    hookWin_.reset();
    styleWin_.reset();
    infoWin_.reset();
    bookmarksWin_.reset();
    songInfo_.reset();
    findWin_.reset();
    main_.reset();
}

}  // namespace cantrix
