#include <QShortcut>
#include <string>

#include "core/library/pagezoom.h"
#include "core/settings/extrasettings.h"
#include "gui/app/cantrixwin.h"
#include "gui/library/pagefindbar.h"
#include "gui/library/songbrowser.h"
#include "gui/melody/melodyfollower.h"
#include "gui/melody/melodystrip.h"

// The main window's reading comfort: the find bar, the zoom, following the
// melody and stepping from song to song.

namespace cantrix {

void TCantrixWin::wireComfortCommands() {
    connect(ui_.FindOnPage1, &QAction::triggered, this, [this] { FindOnPage1Click(); });
    connect(ui_.ZoomIn1, &QAction::triggered, this, [this] { ZoomIn1Click(); });
    connect(ui_.ZoomOut1, &QAction::triggered, this, [this] { ZoomOut1Click(); });
    connect(ui_.ActualSize1, &QAction::triggered, this, [this] { ActualSize1Click(); });
    connect(ui_.FollowMelody1, &QAction::triggered, this, [this] { FollowMelody1Click(); });
    connect(ui_.NextSong1, &QAction::triggered, this, [this] { NextSong1Click(); });
    connect(ui_.PreviousSong1, &QAction::triggered, this, [this] { PreviousSong1Click(); });
    connect(ui_.RichEdit1, &PageView::zoomStepsRequested, this,
            [this](int steps) { zoomPage(steps); });
    connect(ui_.RichEdit1, &PageView::songStepRequested, this,
            [this](int step) { stepSong(step); });
    connect(melody_.get(), &MelodyStrip::melodyStarted, melodyFollower_.get(),
            [this] { melodyFollower_->melodyStarted(); });
    // The find bar takes its room under the page, and gives it back.
    connect(findBar_, &PageFindBar::shownChanged, this,
            [this] { ui_.layOutPanel(ui_.listWidth()); });
    // F3 and Shift+F3 step through the find bar's occurrences anywhere in
    // this window.
    auto* next = new QShortcut(QKeySequence(Qt::Key_F3), this);
    next->setObjectName(QStringLiteral("FindNextShortcut"));
    connect(next, &QShortcut::activated, this, [this] {
        if (isEnabled()) {
            findBar_->findNext();
        }
    });
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    previous->setObjectName(QStringLiteral("FindPreviousShortcut"));
    connect(previous, &QShortcut::activated, this, [this] {
        if (isEnabled()) {
            findBar_->findPrevious();
        }
    });
}

void TCantrixWin::FindOnPage1Click() {
    if (isEnabled()) {
        findBar_->openBar();
    }
}

void TCantrixWin::zoomPage(int steps) {
    if (!isEnabled()) {
        return;
    }
    store_.setPageZoom(StepPageZoom(store_.pageZoom(), steps));
    ui_.RichEdit1->flashNote(zoomNoteText_.arg(store_.pageZoom()));
}

void TCantrixWin::ActualSize1Click() {
    if (!isEnabled()) {
        return;
    }
    store_.setPageZoom(kDefaultPageZoom);
    ui_.RichEdit1->flashNote(zoomNoteText_.arg(store_.pageZoom()));
}

void TCantrixWin::FollowMelody1Click() {
    melodyFollower_->setEnabled(ui_.FollowMelody1->isChecked());
}

void TCantrixWin::stepSong(int step) {
    if (isEnabled()) {
        browser_->stepRow(step);
    }
}

void TCantrixWin::SaveExtraSettings() {
    ExtraSettings extra;
    extra.pageZoom = store_.pageZoom();
    StoreExtraSettings(extra, extraSettingsFile_);
    // Only the zoom and its like are lost when the file cannot be written.
    SaveKeyValueFile(SettingsDir_ + std::string(kExtraSettingsFile), extraSettingsFile_);
}

}  // namespace cantrix
