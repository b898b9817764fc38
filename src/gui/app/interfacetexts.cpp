// Applying the interface language: one pass over the language file's texts,
// each handed to the window that shows it.

#include <array>

#include "core/lang/langfile.h"
#include "gui/app/cantrixwin.h"
#include "gui/companions/bookmarkswin.h"
#include "gui/companions/songinfowin.h"
#include "gui/companions/winamphookwin.h"
#include "gui/lang/interfacetable.h"
#include "gui/library/findwin.h"
#include "gui/shell/infowin.h"
#include "gui/shell/stylechangewin.h"
#include "platform/codepage.h"

namespace cantrix {

void TCantrixWin::ApplyLanguage() {
    MenuBarRight = 0;
    const CodePage& page =
        Lang->CodePage() != 0 ? CodePage::get(Lang->CodePage()) : CodePage::ansi();
    std::array<LanguageSlice, kTextWindowCount> slices;
    for (int position = 1; position <= kInterfaceTextCount; ++position) {
        std::string raw = Lang->NextText();
        if (position == kLanguageNameText) {
            LanguageName = raw.substr(0, 255);
        }
        QString text = page.decode(raw);
        slices[static_cast<std::size_t>(WindowOfText(position))].add(position, std::move(raw),
                                                                     std::move(text));
    }
    MessageTexts.clear();
    for (int i = 0; i < kMessageTextCount; ++i) {
        MessageTexts.append(page.decode(Lang->NextText()));
    }

    auto slice = [&slices](TextWindow w) -> const LanguageSlice& {
        return slices[static_cast<std::size_t>(w)];
    };
    applyTexts(slice(TextWindow::Main));
    if (windows_.FindWin != nullptr) {
        windows_.FindWin->applyTexts(slice(TextWindow::Find));
    }
    if (windows_.SongInfo != nullptr) {
        windows_.SongInfo->applyTexts(slice(TextWindow::SongInfo));
    }
    if (windows_.BookmarksWin != nullptr) {
        windows_.BookmarksWin->applyTexts(slice(TextWindow::Bookmarks));
    }
    if (windows_.InfoWin != nullptr) {
        windows_.InfoWin->applyTexts(slice(TextWindow::Info));
    }
    if (windows_.StyleChangeWin != nullptr) {
        windows_.StyleChangeWin->applyTexts(slice(TextWindow::Style));
    }
    if (windows_.WinampHookWin != nullptr) {
        windows_.WinampHookWin->applyTexts(slice(TextWindow::Follower));
    }
}

}  // namespace cantrix
