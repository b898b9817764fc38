#pragma once

#include <QString>
#include <string>
#include <vector>

namespace cantrix {

// The language file's vocabulary: what each of its first 89 texts names, in
// file order. Texts 90 to 103 are the message texts. Each window takes the
// texts of its own positions from a LanguageSlice.
enum TextPosition : int {
    // Style dialog, language tab.
    kLanguageNameText = 1,
    kLanguageDescriptionText,
    // Main window.
    kSortCaptionText,
    kSortNamesText,
    kSortAlbumsText,
    kSearchButtonText,
    kSongInfoButtonText,
    kExitButtonText,
    kSearchButtonHint,
    kSongInfoButtonHint,
    kExitButtonHint,
    kPlayHint,
    kPauseHint,
    kStopHint,
    kSeekHint,
    kVolumeHint,
    kSongMenuText,
    kSaveSongText,
    kSaveMelodyText,
    kPrintText,
    kChangeStyleText,
    kWordWrapText,
    kSearchItemText,
    kSongInfoItemText,
    kExitItemText,
    kBookmarksMenuText,
    kManageBookmarksText,
    kLanguageMenuText,
    kChooseLanguageText,
    kHelpMenuText,
    kEnglishHelpText,
    kRussianHelpText,
    kMailText,
    kEngForumText,
    kForumText,
    kWebSiteText,
    kAboutItemText,
    kCopyText,
    kCopyAllText,
    kAddBookmarkText,
    kChangeListFontText,
    // Search window.
    kFindCaptionText,
    kFindTipText,
    kFindWhatText,
    kFindWhereText,
    kFindTitlesText,
    kFindLyricsText,
    kGlobalSearchText,
    kMatchCaseText,
    kFindFirstText,
    kFindNextText,
    kFindCloseText,
    // Song info window.
    kSongInfoCaptionText,
    kSongInfoCloseText,
    // Bookmark manager.
    kBookmarksCaptionText,
    kBookmarkAddHint,
    kBookmarkDeleteHint,
    kBookmarksCloseHint,
    // About window.
    kAboutCaptionText,
    kEnglishHelpHint,
    kRussianHelpHint,
    kWebSiteButtonText,
    // Style dialog.
    kStyleCaptionText,
    kGeneralTabText,
    kLanguageTabText,
    kCaptionFontText,
    kAuthorsFontText,
    kAlbumFontText,
    kTextFontText,
    kSplashText,
    kSecondsText,
    kAlignCaptionText,
    kAlignLeftText,
    kAlignCenterText,
    kAlignRightText,
    kFollowPlayerText,
    kAdvancedMenusText,
    kStyleOkText,
    kStyleCancelText,
    kCurrentLanguageText,
    kDescriptionText,
    kLanguageFileText,
    kChooseLanguageFileText,
    kLanguageNoteText,
    // Player follower window.
    kFollowerCaptionText,
    kFollowerExplanationText,
    kStopFollowingText,
    kShowSongText,
    kFollowerCloseText,
};

// The first text of each window's group, as the language files number them.
static_assert(kSortCaptionText == 3 && kSongMenuText == 17 && kCopyText == 38);
static_assert(kFindCaptionText == 42 && kSongInfoCaptionText == 53 && kBookmarksCaptionText == 55);
static_assert(kAboutCaptionText == 59 && kStyleCaptionText == 63 && kCurrentLanguageText == 80);
static_assert(kFollowerCaptionText == 85 && kFollowerCloseText == 89);

inline constexpr int kInterfaceTextCount = kFollowerCloseText;
inline constexpr int kMessageTextCount = 14;

// The windows that take interface texts.
enum class TextWindow { Main, Find, SongInfo, Bookmarks, Info, Style, Follower };
inline constexpr int kTextWindowCount = 7;

// The window that shows the text at `position` (1 to kInterfaceTextCount).
constexpr TextWindow WindowOfText(int position) {
    if (position <= kLanguageDescriptionText) {
        return TextWindow::Style;
    }
    if (position <= kChangeListFontText) {
        return TextWindow::Main;
    }
    if (position <= kFindCloseText) {
        return TextWindow::Find;
    }
    if (position <= kSongInfoCloseText) {
        return TextWindow::SongInfo;
    }
    if (position <= kBookmarksCloseHint) {
        return TextWindow::Bookmarks;
    }
    if (position <= kWebSiteButtonText) {
        return TextWindow::Info;
    }
    if (position <= kLanguageNoteText) {
        return TextWindow::Style;
    }
    return TextWindow::Follower;
}

// The interface texts of one window, by their positions in the language
// file: the bytes as the file holds them and the same decoded for display.
// A position that is not in the slice gives empty texts.
class LanguageSlice {
public:
    void add(int position, std::string raw, QString text) {
        entries_.push_back(Entry{position, std::move(raw), std::move(text)});
    }
    QString text(int position) const {
        const Entry* e = find(position);
        return e != nullptr ? e->text : QString();
    }
    std::string raw(int position) const {
        const Entry* e = find(position);
        return e != nullptr ? e->raw : std::string();
    }
    bool contains(int position) const { return find(position) != nullptr; }
    int size() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        int position;
        std::string raw;
        QString text;
    };
    const Entry* find(int position) const {
        for (const Entry& e : entries_) {
            if (e.position == position) {
                return &e;
            }
        }
        return nullptr;
    }
    std::vector<Entry> entries_;
};

}  // namespace cantrix
