#include "app/interfacetexts.h"

#include "companions/bookmarkswin.h"
#include "companions/songinfowin.h"
#include "companions/winamphookwin.h"
#include "lang/langfile.h"
#include "library/findwin.h"
#include "platform/codepage.h"
#include "shell/infowin.h"
#include "shell/stylechangewin.h"

namespace cantrix {

namespace {

using T = InterfaceTargets;
using S = std::string;
using Q = QString;

// Windows whose texts are taken from the file but not shown anywhere yet.
void unused(T&, const S&, const Q&) {}

void caption(QWidget* window, const Q& text) {
    if (window != nullptr) {
        window->setWindowTitle(ModalWindow::captionOf(text));
    }
}

void hookText(T& t, int position, const Q& text) {
    if (t.windows.WinampHookWin != nullptr) {
        t.windows.WinampHookWin->applyText(position, text);
    }
}

}  // namespace

// The language file's vocabulary: position n of the file goes to row n.
const std::array<InterfaceText, kInterfaceTextCount> kInterfaceTexts = {{
    // The language tab of the style dialog, and the language's name.
    {1, [](T& t, const S& raw, const Q&) { t.languageName = raw.substr(0, 255); }},
    {2, unused},
    // Main window: sort order, buttons and their hints.
    {3, [](T& t, const S&, const Q& q) { t.main.RadioGroup1->setTitle(q); }},
    {4, [](T& t, const S&, const Q& q) { t.main.RadioGroup1->setItemText(0, q); }},
    {5, [](T& t, const S&, const Q& q) { t.main.RadioGroup1->setItemText(1, q); }},
    {6, [](T& t, const S&, const Q& q) { t.main.SpeedButton1->setText(q); }},
    {7, [](T& t, const S&, const Q& q) { t.main.SpeedButton2->setText(q); }},
    {8, [](T& t, const S&, const Q& q) { t.main.SpeedButton3->setText(q); }},
    {9, [](T& t, const S&, const Q& q) { t.main.SpeedButton1->setToolTip(q); }},
    {10, [](T& t, const S&, const Q& q) { t.main.SpeedButton2->setToolTip(q); }},
    {11, [](T& t, const S&, const Q& q) { t.main.SpeedButton3->setToolTip(q); }},
    {12, [](T& t, const S&, const Q& q) { t.main.SpeedButton4->setToolTip(q); }},
    {13, [](T& t, const S&, const Q& q) { t.main.SpeedButton6->setToolTip(q); }},
    {14, [](T& t, const S&, const Q& q) { t.main.SpeedButton5->setToolTip(q); }},
    {15,
     [](T& t, const S&, const Q& q) {
         t.main.Bevel1->setToolTip(q);
         t.main.SpeedButton7->setToolTip(q);
     }},
    {16,
     [](T& t, const S&, const Q& q) {
         t.main.Bevel2->setToolTip(q);
         t.main.SpeedButton8->setToolTip(q);
     }},
    // Main window: the menus.
    {17, [](T& t, const S&, const Q& q) { t.main.File1->setTitle(q); }},
    {18,
     [](T& t, const S&, const Q& q) {
         t.main.Savesongas->setText(q);
         t.main.SaveSongAs1->setText(q);
     }},
    {19,
     [](T& t, const S&, const Q& q) {
         t.main.SaveAppropriateMelodyFileAs1->setText(q);
         t.main.Save1->setText(q);
     }},
    {20,
     [](T& t, const S&, const Q& q) {
         t.main.Print1->setText(q);
         t.main.Printsongtext1->setText(q);
     }},
    {21,
     [](T& t, const S&, const Q& q) {
         t.main.ChangeSongsFont1->setText(q);
         t.main.Changesongstyle1->setText(q);
     }},
    {22,
     [](T& t, const S&, const Q& q) {
         t.main.WordWrap1->setText(q);
         t.main.WordWrap2->setText(q);
     }},
    {23,
     [](T& t, const S&, const Q& q) {
         t.main.Search1->setText(q);
         t.main.Search2->setText(q);
     }},
    {24, [](T& t, const S&, const Q& q) { t.main.SongInfo1->setText(q); }},
    {25, [](T& t, const S&, const Q& q) { t.main.Exit1->setText(q); }},
    {26, [](T& t, const S&, const Q& q) { t.main.Options1->setTitle(q); }},
    {27, [](T& t, const S&, const Q& q) { t.main.Define1->setText(q); }},
    {28, [](T& t, const S&, const Q& q) { t.main.Language1->setTitle(q); }},
    {29, [](T& t, const S&, const Q& q) { t.main.ChooseProgramLanguage1->setText(q); }},
    {30, [](T& t, const S&, const Q& q) { t.main.Help1->setTitle(q); }},
    {31, [](T& t, const S&, const Q& q) { t.main.EnglishHelp1->setText(q); }},
    {32, [](T& t, const S&, const Q& q) { t.main.Help2->setText(q); }},
    {33, [](T& t, const S&, const Q& q) { t.main.Mailtoauthors1->setText(q); }},
    {34, [](T& t, const S&, const Q& q) { t.main.EngForum1->setText(q); }},
    {35, [](T& t, const S&, const Q& q) { t.main.forum1->setText(q); }},
    {36, [](T& t, const S&, const Q& q) { t.main.GotoofficialWebsite1->setText(q); }},
    {37, [](T& t, const S&, const Q& q) { t.main.About1->setText(q); }},
    {38, [](T& t, const S&, const Q& q) { t.main.Copy1->setText(q); }},
    {39, [](T& t, const S&, const Q& q) { t.main.CopyAllSongTextToBuffer1->setText(q); }},
    {40, [](T& t, const S&, const Q& q) { t.main.AddSongTotheBookmarks1->setText(q); }},
    {41, [](T& t, const S&, const Q& q) { t.main.Change1->setText(q); }},
    // Search window.
    {42, [](T& t, const S&, const Q& q) { caption(t.windows.FindWin, q); }},
    {43, [](T& t, const S&, const Q& q) { t.windows.FindWin->Label4->setText(q); }},
    {44, [](T& t, const S&, const Q& q) { t.windows.FindWin->Label1->setText(q); }},
    {45, [](T& t, const S&, const Q& q) { t.windows.FindWin->RadioGroup1->setTitle(q); }},
    {46, [](T& t, const S&, const Q& q) { t.windows.FindWin->RadioGroup1->setItemText(0, q); }},
    {47, [](T& t, const S&, const Q& q) { t.windows.FindWin->RadioGroup1->setItemText(1, q); }},
    {48, [](T& t, const S&, const Q& q) { t.windows.FindWin->Label3->setText(q); }},
    {49, [](T& t, const S&, const Q& q) { t.windows.FindWin->Label2->setText(q); }},
    // The find button's two captions reach the button when the window shows.
    {50, [](T& t, const S&, const Q& q) { t.windows.FindWin->GlobalSearchCaption = q; }},
    {51, [](T& t, const S&, const Q& q) { t.windows.FindWin->FindNextCaption = q; }},
    {52, [](T& t, const S&, const Q& q) { t.windows.FindWin->SpeedButton2->setText(q); }},
    // Song info window.
    {53, [](T& t, const S&, const Q& q) { t.windows.SongInfo->setInterfaceText(53, q); }},
    {54, [](T& t, const S&, const Q& q) { t.windows.SongInfo->setInterfaceText(54, q); }},
    // Bookmark manager.
    {55, [](T& t, const S&, const Q& q) { caption(t.windows.BookmarksWin, q); }},
    {56, [](T& t, const S&, const Q& q) { t.windows.BookmarksWin->SpeedButton1->setToolTip(q); }},
    {57, [](T& t, const S&, const Q& q) { t.windows.BookmarksWin->SpeedButton2->setToolTip(q); }},
    {58, [](T& t, const S&, const Q& q) { t.windows.BookmarksWin->SpeedButton3->setToolTip(q); }},
    // About window.
    {59, [](T& t, const S&, const Q& q) { caption(t.windows.InfoWin, q); }},
    {60, unused},
    {61, unused},
    {62, unused},
    // Style dialog.
    {63, [](T& t, const S&, const Q& q) { caption(t.windows.StyleChangeWin, q); }},
    {64, unused},
    {65, unused},
    {66, unused},
    {67, unused},
    {68, unused},
    {69, unused},
    {70, unused},
    {71, unused},
    {72, unused},
    {73, unused},
    {74, unused},
    {75, unused},
    {76, unused},
    {77, unused},
    {78, unused},
    {79, unused},
    {80, unused},
    {81, unused},
    {82, unused},
    {83, unused},
    {84, unused},
    // Player follower window.
    {85, [](T& t, const S&, const Q& q) { hookText(t, 85, q); }},
    {86, [](T& t, const S&, const Q& q) { hookText(t, 86, q); }},
    {87, [](T& t, const S&, const Q& q) { hookText(t, 87, q); }},
    {88, [](T& t, const S&, const Q& q) { hookText(t, 88, q); }},
    {89, [](T& t, const S&, const Q& q) { hookText(t, 89, q); }},
}};

void TCantrixWin::ApplyLanguage() {
    MenuBarRight = 0;
    const CodePage& page =
        Lang->CodePage() != 0 ? CodePage::get(Lang->CodePage()) : CodePage::ansi();
    InterfaceTargets targets{ui_, windows_, LanguageName};
    for (const InterfaceText& row : kInterfaceTexts) {
        const std::string raw = Lang->NextText();
        row.apply(targets, raw, page.decode(raw));
    }
    MessageTexts.clear();
    for (int i = 0; i < kMessageTextCount; ++i) {
        MessageTexts.append(page.decode(Lang->NextText()));
    }
}

}  // namespace cantrix
