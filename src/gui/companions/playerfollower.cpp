#include "gui/companions/playerfollower.h"

#include <QApplication>
#include <QWidget>

#include "core/companions/follower.h"
#include "core/library/titlestore.h"
#include "gui/companions/winamphookwin.h"
#include "gui/library/songbrowser.h"
#include "platform/mprisplayers.h"
#include "platform/windowlist.h"

namespace cantrix {

PlayerFollower::PlayerFollower(QWidget* mainWindow, const SongBrowser& browser,
                               std::unique_ptr<WindowList> windows, MprisPlayers* mpris)
    : mainWindow_(mainWindow), browser_(browser), windows_(std::move(windows)), mpris_(mpris) {}

PlayerFollower::~PlayerFollower() = default;

void PlayerFollower::Timer2Timer() {
    PlayerTitles_.clear();
    // The program's own windows never count.
    std::vector<unsigned long> own;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (const WId id = w->internalWinId()) {
            own.push_back(static_cast<unsigned long>(id));
        }
    }
    for (const TopLevelWindow& w : windows_->topLevelWindows(own)) {
        if (!w.title.empty() && IsPlayerClass(w.className)) {
            PlayerTitles_.push_back(w.title);
        }
    }
    if (mpris_ != nullptr) {
        // The answers of the last round; the next round is asked for now.
        for (const std::string& title : mpris_->titles()) {
            PlayerTitles_.push_back(title);
        }
        mpris_->refresh();
    }
    if (mayOffer()) {
        MatchPlayerTitles();
    }
}

bool PlayerFollower::mayOffer() const {
    // A companion window disables the main window; a file dialog, a message
    // box, the print or the font dialog runs modally. An offer would
    // interrupt either (and, behind a modal dialog, could not be answered).
    return mainWindow_->isEnabled() && QApplication::activeModalWidget() == nullptr;
}

void PlayerFollower::MatchPlayerTitles() {
    const TitleStore& titles = browser_.TitleIndex();
    const std::vector<std::string> candidates =
        MatchCandidates(PlayerTitles_, titles.size(),
                        [&titles](std::size_t j) -> std::string_view { return titles[j]; });
    const std::string dismissed = hookWin_ != nullptr ? hookWin_->DismissedCandidate() : "";
    std::optional<std::string_view> selected;
    const int row = browser_.selectedRow();
    std::string selectedText;
    if (row >= 0 && row < browser_.count()) {
        selectedText = browser_.entryText(row);
        selected = selectedText;
    }
    if (DecideOffer(candidates, dismissed, browser_.byNames(), selected) == OfferDecision::Offer &&
        hookWin_ != nullptr) {
        hookWin_->offer(candidates);
    }
}

}  // namespace cantrix
