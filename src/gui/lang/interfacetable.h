#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/lang/langfile.h"

namespace cantrix {

// The language file's vocabulary: what each of its first 89 texts names, in
// file order. Texts 90 to 103 are the message texts, and the texts from 104
// on were added later (LaterTextPosition below). Each window takes the texts
// of its own positions from a LanguageSlice.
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

// The texts after the first 103, which the program added to the language
// files. A file that holds such a position shows its text there; a file
// that stops before it shows the English text of kLaterTexts.
//
// To add a text: append its position at the end of this list (before
// kEndOfLaterTexts), its entry at the end of kLaterTexts, and the text at the
// end of both shipped language files (data/Lang), in the same order. A
// message that a window shows in a message box goes into that window's
// slice like its other texts.
enum LaterTextPosition : int {
    // Main window: the Song menu's page commands.
    kFindOnPageText = kFirstLaterText,
    kZoomInText,
    kZoomOutText,
    kActualSizeText,
    kFollowMelodyText,
    kNextSongText,
    kPreviousSongText,
    // Main window: the find bar under the page, and the zoom shown on the
    // page while it changes. "%1" and "%2" stand for numbers.
    kFindBarLabelText,
    kMatchCountText,
    kNoMatchesText,
    kPreviousMatchText,
    kNextMatchText,
    kZoomLevelText,
    // Main window: the player strip's message for Play on an album header.
    kNoSongSelectedText,
    // The songbook: its menu item (the Song menu and the list's pop-up
    // menu), its dialog, the book's own headings, its progress window and
    // its message.
    kSongbookItemText,
    kSongbookTitleText,
    kSongbookScopeText,
    kSongbookAlbumText,
    kSongbookListText,
    kSongbookAllAlbumsText,
    kSongbookFormText,
    kSongbookPdfText,
    kSongbookHtmlText,
    kSongbookSaveText,
    kSongbookPrintText,
    kSongbookCancelText,
    kSongbookContentsText,
    kSongbookNoAlbumText,
    kSongbookProgressText,
    kSongbookSaveTitleText,
    kSongbookFailedText,
    // New positions go here.
    kEndOfLaterTexts
};

// Every text a complete language file holds.
inline constexpr int kLanguageTextCount = kEndOfLaterTexts - 1;

// A later text: its position, the window that shows it, and the English text
// the program shows when the language file stops before it (bytes in
// Windows-1252, as English.lng holds them; it must say the same).
struct LaterText {
    int position;
    TextWindow window;
    std::string_view english;
};

inline constexpr LaterText kLaterTexts[] = {
    {kFindOnPageText, TextWindow::Main, "Find on Pa&ge..."},
    {kZoomInText, TextWindow::Main, "Zoom &In"},
    {kZoomOutText, TextWindow::Main, "Zoom &Out"},
    {kActualSizeText, TextWindow::Main, "Act&ual Size"},
    {kFollowMelodyText, TextWindow::Main, "Follow the Me&lody"},
    {kNextSongText, TextWindow::Main, "&Next Song"},
    {kPreviousSongText, TextWindow::Main, "P&revious Song"},
    {kFindBarLabelText, TextWindow::Main, "Find:"},
    {kMatchCountText, TextWindow::Main, "%1 of %2"},
    {kNoMatchesText, TextWindow::Main, "No matches"},
    {kPreviousMatchText, TextWindow::Main, "Previous"},
    {kNextMatchText, TextWindow::Main, "Next"},
    {kZoomLevelText, TextWindow::Main, "Zoom: %1 %"},
    {kNoSongSelectedText, TextWindow::Main, "No song is selected."},
    {kSongbookItemText, TextWindow::Main, "Song&book..."},
    {kSongbookTitleText, TextWindow::Main, "Songbook"},
    {kSongbookScopeText, TextWindow::Main, "What goes in"},
    {kSongbookAlbumText, TextWindow::Main, "The selected &album"},
    {kSongbookListText, TextWindow::Main, "All songs in the &list's order"},
    {kSongbookAllAlbumsText, TextWindow::Main, "All albums in al&bum order"},
    {kSongbookFormText, TextWindow::Main, "Form"},
    {kSongbookPdfText, TextWindow::Main, "&PDF document"},
    {kSongbookHtmlText, TextWindow::Main, "&HTML folder"},
    {kSongbookSaveText, TextWindow::Main, "&Save..."},
    {kSongbookPrintText, TextWindow::Main, "P&rint..."},
    {kSongbookCancelText, TextWindow::Main, "Cancel"},
    {kSongbookContentsText, TextWindow::Main, "Contents"},
    {kSongbookNoAlbumText, TextWindow::Main, "Songs without an album"},
    {kSongbookProgressText, TextWindow::Main, "Making the songbook..."},
    {kSongbookSaveTitleText, TextWindow::Main, "Save Songbook As..."},
    {kSongbookFailedText, TextWindow::Main, "The songbook could not be made:"},
};

// Each entry at its own position, in order, and a text for every position:
// no language file can hold a text of fewer than two characters.
constexpr bool LaterTextsInOrder() {
    int expected = kFirstLaterText;
    for (const LaterText& t : kLaterTexts) {
        if (t.position != expected++ || t.english.size() < 2) {
            return false;
        }
    }
    return expected == kEndOfLaterTexts;
}
static_assert(LaterTextsInOrder(), "kLaterTexts must list every later position in order");

// Texts of one window that another window shows as well: the find bar under
// the page takes the search window's "Match case" and "Close".
struct SharedText {
    int position;
    TextWindow alsoIn;
};
inline constexpr SharedText kSharedTexts[] = {
    {kMatchCaseText, TextWindow::Main},
    {kFindCloseText, TextWindow::Main},
};

// The window that shows the text at `position` (1 to kInterfaceTextCount,
// or a later position); for the messages 90 to 103, the follower window.
constexpr TextWindow WindowOfText(int position) {
    if (position >= kFirstLaterText && position < kEndOfLaterTexts) {
        return kLaterTexts[position - kFirstLaterText].window;
    }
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

// Everything a language gives the windows, taken from `lang` in one pass:
// texts 1 to 89 (and the shared ones) in the slices of their windows, the 14
// message texts, the language's name (text 1, at most 255 bytes), and the
// later texts: the file's own where it holds them, otherwise English. `lang`
// must have its cursor at the first text (after TLang's constructor or
// Open); the texts of the file are decoded with the code page it declares,
// or the locale's, the English ones as Windows-1252.
struct LanguageTexts {
    std::array<LanguageSlice, kTextWindowCount> slices;
    QStringList messages;
    std::string languageName;

    const LanguageSlice& slice(TextWindow w) const { return slices[static_cast<std::size_t>(w)]; }
};
LanguageTexts TakeLanguageTexts(TLang& lang);

}  // namespace cantrix
