// Applying the interface language: one pass over the language file's texts,
// each handed to the window that shows it.

#include <array>
#include <optional>
#include <string>

#include "core/lang/langfile.h"
#include "gui/app/cantrixwin.h"
#include "gui/companions/bookmarkswin.h"
#include "gui/companions/songinfowin.h"
#include "gui/companions/winamphookwin.h"
#include "gui/lang/interfacetable.h"
#include "gui/library/findwin.h"
#include "gui/melody/melodystrip.h"
#include "gui/shell/infowin.h"
#include "gui/shell/stylechangewin.h"
#include "platform/codepage.h"

namespace cantrix {

// Reading and handing out are separate steps: TakeLanguageTexts decodes the whole language file
// into one slice per window, and ApplyLanguage then gives each existing window its slice and keeps
// the full set for windows made later. The order of reading matters, because the interface texts
// and the message texts come from the same advancing cursor; only the later texts are looked up by
// position.
LanguageTexts TakeLanguageTexts(TLang& lang) {
    const CodePage& page = lang.CodePage() != 0 ? CodePage::get(lang.CodePage()) : CodePage::ansi();
    LanguageTexts texts;
    auto add = [&texts](TextWindow w, int position, std::string raw, QString text) {
        texts.slices[static_cast<std::size_t>(w)].add(position, std::move(raw), std::move(text));
    };
    // Texts 1 to 103 in the file's order, through the reader's cursor, which
    // repeats a short file from its first text.
    for (int position = 1; position <= kInterfaceTextCount; ++position) {
        std::string raw = lang.NextText();
        if (position == kLanguageNameText) {
            // Kept as the file's raw bytes, at most 255 of them, not decoded; FormHelp chooses the
            // help book by this value.
            texts.languageName = raw.substr(0, 255);
        }
        QString text = page.decode(raw);
        for (const SharedText& shared : kSharedTexts) {
            if (shared.position == position) {
                // Copies go to the sharing window here, before the call below moves raw and text
                // away.
                add(shared.alsoIn, position, raw, text);
            }
        }
        add(WindowOfText(position), position, std::move(raw), std::move(text));
    }
    // The cursor stands just past the interface texts, so message i is text 104 + i of the file.
    for (int i = 0; i < kMessageTextCount; ++i) {
        texts.messages.append(page.decode(lang.NextText()));
    }
    // The later texts by their positions: a file that stops before one
    // shows it in English.
    static_assert(kInterfaceTextCount + kMessageTextCount == kFirstVersionTextCount);
    // The built-in English texts are decoded with their own code page, whatever page the language
    // file uses.
    const CodePage& english = CodePage::get(1252);
    for (const LaterText& later : kLaterTexts) {
        if (std::optional<std::string> own = LaterFileText(lang, later.position)) {
            QString text = page.decode(*own);
            add(later.window, later.position, std::move(*own), std::move(text));
        } else {
            add(later.window, later.position, std::string(later.english),
                english.decode(later.english));
        }
    }
    return texts;
}

void TCantrixWin::ApplyLanguage() {
    MenuBarRight = 0;
    // Lang must already hold a reader, as it is dereferenced unchecked.
    const LanguageTexts texts = TakeLanguageTexts(*Lang);
    LanguageName = texts.languageName;
    MessageTexts = texts.messages;

    const LanguageSlice mainTexts = texts.slice(TextWindow::Main);
    applyTexts(mainTexts);
    melody_->setNoSongSelectedText(mainTexts.text(kNoSongSelectedText));
    applySecondaryTexts(texts);
    appliedTexts_ = std::make_unique<LanguageTexts>(texts);
}

// A null pointer is a window not made yet; it is skipped here and gets its texts from
// appliedTexts_ once it exists.
void TCantrixWin::applySecondaryTexts(const LanguageTexts& texts) {
    if (windows_.FindWin != nullptr) {
        windows_.FindWin->applyTexts(texts.slice(TextWindow::Find));
    }
    if (windows_.SongInfo != nullptr) {
        windows_.SongInfo->applyTexts(texts.slice(TextWindow::SongInfo));
    }
    if (windows_.BookmarksWin != nullptr) {
        windows_.BookmarksWin->applyTexts(texts.slice(TextWindow::Bookmarks));
    }
    if (windows_.InfoWin != nullptr) {
        windows_.InfoWin->applyTexts(texts.slice(TextWindow::Info));
    }
    if (windows_.StyleChangeWin != nullptr) {
        windows_.StyleChangeWin->applyTexts(texts.slice(TextWindow::Style));
    }
    if (windows_.WinampHookWin != nullptr) {
        windows_.WinampHookWin->applyTexts(texts.slice(TextWindow::Follower));
    }
}

}  // namespace cantrix
