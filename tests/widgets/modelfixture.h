#pragma once

#include <QStringList>
#include <QWidget>
#include <string>

#include "core/io/linereader.h"
#include "core/lang/langfile.h"
#include "gui/app/settingsstore.h"
#include "gui/lang/interfacetable.h"
#include "gui/library/browserviews.h"
#include "gui/library/songbrowser.h"
#include "gui/library/songlistview.h"
#include "gui/widgets/pageview.h"
#include "testsupport.h"

namespace cantrix::test {

// The model the windows share, over a program directory of the test's own,
// with the song list and the page following it as the main window connects
// them: what a test of one window builds instead of the whole program.
// `texts` replaces the bundled lyrics file when given; the title index is
// loaded and the list is in name order, nothing selected.
struct Model {
    explicit Model(const std::string& texts = {}) {
        if (!texts.empty()) {
            dir.write(QStringLiteral("Texts.lrb"), texts);
        }
        ConnectSongList(browser, list);
        ConnectPageView(browser, page);
        ConnectViewSettings(store, list, page);
        browser.LoadTitleIndex(kTextsFileName, true);
    }

    ProgramDir dir;
    SettingsStore store;
    SongBrowser browser{dir.path(), store};
    SongListView list;  // ListBox1
    PageView page;      // RichEdit1
    // The language file's message texts, empty until a test sets them.
    QStringList messages;
    // What a secondary window takes as its owner: the window it disables
    // while it is open.
    QWidget owner;

    // The texts of the bundled English language file (a 1252 file, each text
    // decoded as Latin-1 here) that `window` shows; the message texts go to
    // `messages`.
    LanguageSlice english(TextWindow window) {
        LineReader in = LineReader::openFile(dir.path() + "Lang/English.lng");
        const LanguageFileTexts file = ParseLanguageFile(in);
        LanguageSlice slice;
        for (int position = 1; position <= kInterfaceTextCount; ++position) {
            const std::string& raw = file.texts.at(static_cast<std::size_t>(position - 1));
            if (WindowOfText(position) == window) {
                slice.add(position, raw,
                          QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size())));
            }
        }
        messages.clear();
        for (int i = 0; i < kMessageTextCount; ++i) {
            const std::string& raw =
                file.texts.at(static_cast<std::size_t>(kInterfaceTextCount + i));
            messages << QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
        }
        return slice;
    }
};

}  // namespace cantrix::test
