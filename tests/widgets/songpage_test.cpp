#include <gtest/gtest.h>

#include <QAction>
#include <QScrollBar>

#include "gui/library/songlistview.h"
#include "gui/widgets/pageview.h"
#include "gui/widgets/radiogroup.h"
#include "modelfixture.h"
#include "testsupport.h"

namespace cantrix {
namespace {

WinFont font(const char* name, int height, WinColor color) {
    WinFont f;
    f.name = name;
    f.height = height;
    f.color = color;
    return f;
}

// The model with the song list and the page, and the order group as the
// main window connects it, with four distinct page fonts.
struct Library : test::Model {
    RadioGroup order{
        QStringLiteral("Sort"), {QStringLiteral("Names"), QStringLiteral("Albums")}, 1, nullptr};

    explicit Library(const std::string& texts) : test::Model(texts) {
        order.setItemIndex(0);
        QObject::connect(&order, &RadioGroup::clicked,
                         [this] { browser.RadioGroup1Click(order.itemIndex() == 0); });
        PageFonts f;
        f.caption = font("Caption Face", -20, RgbColor(255, 0, 0));
        f.caption.bold = true;
        f.authors = font("Authors Face", -13, RgbColor(0, 128, 0));
        f.authors.italic = true;
        f.album = font("Album Face", -12, RgbColor(0, 0, 255));
        f.album.underline = true;
        f.text = font("Text Face", -11, kWindowTextColor);
        f.text.strikeOut = true;
        store.setPageFonts(f);
    }
    const AppSettings& settings() const { return store.settings(); }
};

const std::string kTexts =
    "-\r\n"
    "  Title One\r\n"
    "Words: Somebody\r\n"
    "Album: ONE\r\n"
    "first line\r\n"
    "\r\n"
    "third \x92 line\r\n"
    "-\r\n"
    "No Lyrics\r\n"
    "Words: Nobody\r\n"
    "Album: ONE, TWO\r\n"
    "-\r\n"
    "Short\r\n"
    "-\r\n";

// Which font each page position shows, by the result table of a song page.
char expectedPart(const std::vector<std::string>& lines, int pos) {
    const int l0 = static_cast<int>(lines[0].size());
    const int l1 = static_cast<int>(lines[1].size());
    const int l2 = static_cast<int>(lines[2].size());
    char part = '?';
    if (pos >= 0 && pos <= l0 - 1)
        part = 'C';
    if (pos >= l0 + 1 && pos <= l0 + l1 + 2)
        part = 'W';
    if (pos >= l0 + l1 + 2 && pos <= l0 + l1 + l2 + 3)
        part = 'A';
    if (pos >= l0 + l1 + l2 + 5)
        part = 'T';
    return part;
}

char partOf(const Library& lib, const WinFont& f) {
    if (f == lib.settings().CaptionFont)
        return 'C';
    if (f == lib.settings().AuthorsFont)
        return 'W';
    if (f == lib.settings().AlbumFont)
        return 'A';
    if (f == lib.settings().TextFont)
        return 'T';
    return '?';
}

// Every visible character, and the break of every line, against the table.
void expectSongPage(const Library& lib, const std::vector<std::string>& lines) {
    const PageView& page = lib.page;
    ASSERT_EQ(page.lineCount(), static_cast<int>(lines.size()));
    int start = 0;
    for (int i = 0; i < page.lineCount(); ++i) {
        ASSERT_EQ(page.line(i), lines[static_cast<std::size_t>(i)]);
        const int len = static_cast<int>(lines[static_cast<std::size_t>(i)].size());
        for (int pos = start; pos < start + len; ++pos) {
            EXPECT_EQ(partOf(lib, page.attributesAt(pos)), expectedPart(lines, pos))
                << "line " << i << " position " << pos;
        }
        // The break's CR sizes an empty line: lyric lines take the text font.
        if (i >= 3) {
            EXPECT_EQ(partOf(lib, page.attributesAt(start + len)), 'T') << "break of line " << i;
        }
        start += len + 2;
    }
    EXPECT_EQ(page.textLength(), start);
}

TEST(SongPage, EveryCharacterHasTheFontOfItsPart) {
    for (bool wrap : {false, true}) {
        Library lib(kTexts);
        lib.store.setWordWrap(wrap);
        lib.browser.ShowSong(kTextsFileName, 1);
        expectSongPage(lib, {"  Title One", "Words: Somebody", "Album: ONE", "first line", "",
                             "third \x92 line"});
        EXPECT_EQ(lib.page.wordWrap(), wrap);
        EXPECT_TRUE(lib.page.isViewShown());
        EXPECT_EQ(lib.page.selStart(), 0);
        EXPECT_EQ(lib.page.selLength(), 0);
    }
}

TEST(SongPage, TextIsDecodedWithTheCodePageOfItsFont) {
    Library lib(kTexts);
    lib.browser.ShowSong(kTextsFileName, 1);
    const int third =
        lib.page.textLength() - static_cast<int>(std::string("third \x92 line").size()) - 2;
    EXPECT_EQ(lib.page.displayedCharAt(third + 6), QChar(0x2019));  // Windows-1252
    WinFont russian = lib.settings().TextFont;
    russian.charset = kRussianCharset;
    lib.store.setPageFont(3, russian);
    lib.browser.ShowSong(kTextsFileName, 1);
    EXPECT_EQ(lib.page.displayedCharAt(third + 6), QChar(0x2019));  // also ’ in Windows-1251
    EXPECT_EQ(lib.page.line(5), "third \x92 line");                 // the bytes are kept
    lib.dir.write(QStringLiteral("Texts.lrb"),
                  "-\r\nT\r\nW\r\nAlbum: X\r\n\xD0\xD3\xD1\xD1\xCA\xC8\xC9\r\n-\r\n");
    lib.browser.ShowSong(kTextsFileName, 1);
    EXPECT_EQ(lib.page.toPlainText().split(QLatin1Char('\n')).value(3),
              QString::fromUtf8("РУССКИЙ"));
}

TEST(SongPage, AlignmentAppliesToEveryLine) {
    for (int align : {0, 1, 2}) {
        Library lib(kTexts);
        lib.store.setTextAlign(align);
        lib.browser.ShowSong(kTextsFileName, 1);
        for (int i = 0; i < lib.page.lineCount(); ++i) {
            EXPECT_EQ(lib.page.alignmentOfLine(i), align);
        }
    }
}

TEST(SongPage, ShortRecordsAndMissingSongs) {
    Library lib(kTexts);
    // No lyric lines: three lines, the text font on an empty range.
    lib.browser.ShowSong(kTextsFileName, 2);
    expectSongPage(lib, {"No Lyrics", "Words: Nobody", "Album: ONE, TWO"});
    // A record of one line shows that line in the caption font.
    lib.browser.ShowSong(kTextsFileName, 3);
    ASSERT_EQ(lib.page.lineCount(), 1);
    EXPECT_EQ(partOf(lib, lib.page.attributesAt(0)), 'C');
    // A number with no record leaves an empty page, visible, wrap restored.
    for (int song : {0, 4, 1000}) {
        lib.browser.ShowSong(kTextsFileName, song);
        EXPECT_EQ(lib.page.lineCount(), 0);
        EXPECT_TRUE(lib.page.isViewShown());
        EXPECT_TRUE(lib.page.wordWrap());
    }
    // A missing file leaves the page as it was.
    lib.browser.ShowSong(kTextsFileName, 1);
    lib.dir.remove(QStringLiteral("Texts.lrb"));
    lib.browser.ShowSong(kTextsFileName, 2);
    EXPECT_EQ(lib.page.line(0), "  Title One");
}

TEST(AlbumPage, HeaderSongsLineAndTheGroupsSongs) {
    Library lib(kTexts);
    lib.browser.setEntries(std::vector<std::string>{"Album: ONE", "   Title One", "   No Lyrics",
                                                    "Album: TWO", "   No Lyrics", "Album: EMPTY"});
    for (int header : {0, 3, 5}) {
        lib.browser.ShowAlbumPage(header);
        const std::string h = lib.list.itemText(header);
        const int lh = static_cast<int>(h.size());
        ASSERT_GE(lib.page.lineCount(), 2);
        EXPECT_EQ(lib.page.line(0), h);
        EXPECT_EQ(lib.page.line(1), "Songs:");
        for (int pos = 0; pos < lib.page.textLength(); ++pos) {
            const QChar c = lib.page.displayedCharAt(pos);
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                continue;
            }
            const char want = pos < lh ? 'C' : pos <= lh + 8 ? 'A' : 'T';
            EXPECT_EQ(partOf(lib, lib.page.attributesAt(pos)), want) << h << " at " << pos;
        }
        for (int i = 2; i < lib.page.lineCount(); ++i) {
            EXPECT_EQ(lib.page.line(i).substr(0, 3), "   ");  // songs only, never a header
        }
    }
    lib.browser.ShowAlbumPage(5);
    EXPECT_EQ(lib.page.lineCount(), 2);  // an empty group: header and "Songs:" only
}

TEST(SongList, OrdersAndClicks) {
    Library lib(kTexts);
    ASSERT_EQ(lib.list.items().toVector(),
              (std::vector<std::string>{"1) Title One", "2) No Lyrics", "3) Short"}));
    lib.browser.setSelectedRow(1);
    lib.browser.ListBox1Click();
    EXPECT_EQ(lib.page.line(0), "No Lyrics");
    // Albums: the first header is selected and its album page shown.
    lib.order.setItemIndex(1);
    EXPECT_EQ(lib.list.selectedRow(), 0);
    EXPECT_EQ(lib.list.itemText(0).substr(0, 7), "Album: ");
    EXPECT_EQ(lib.page.line(1), "Songs:");
    // Back to names: song 1 is selected and shown.
    lib.order.setItemIndex(0);
    EXPECT_EQ(lib.list.selectedRow(), 0);
    EXPECT_EQ(lib.page.line(0), "  Title One");
}

TEST(SongList, DuplicateTitlesInAlbumOrderShowTheFirstSong) {
    Library lib(
        "-\r\nSame\r\nfirst\r\nAlbum: 9 VOLT HEART\r\n-\r\nSame\r\nsecond\r\nAlbum: 9 VOLT "
        "HEART\r\n-\r\n");
    lib.order.setItemIndex(1);
    ASSERT_EQ(lib.list.itemText(2), "   Same");
    lib.browser.setSelectedRow(2);
    lib.browser.ListBox1Click();
    EXPECT_EQ(lib.page.line(1), "first");
    lib.order.setItemIndex(0);
    lib.browser.setSelectedRow(1);
    lib.browser.ListBox1Click();
    EXPECT_EQ(lib.page.line(1), "second");
}

// Word wrap follows the store: both scroll bars without it, the vertical one
// only with it. (The menu items' check marks are the main window's.)
TEST(WordWrap, TheScrollBarsFollow) {
    Library lib(kTexts);
    lib.store.setWordWrap(false);
    EXPECT_FALSE(lib.page.wordWrap());
    EXPECT_EQ(lib.page.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(lib.page.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    lib.store.setWordWrap(true);
    EXPECT_TRUE(lib.page.wordWrap());
    EXPECT_EQ(lib.page.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

}  // namespace
}  // namespace cantrix

#include <QFontDialog>
#include <QFontInfo>

#include "gui/library/listfontdialog.h"

namespace cantrix {
namespace {

// What the main window's Change1Click does.
void Change1Click(Library& lib) {
    if (const auto chosen = ChooseListFont(nullptr, lib.store.songListFont(), lib.list.font())) {
        lib.store.setSongListFont(*chosen);
    }
}

TEST(SongList, ChangeSetsTheListFontFromTheFontDialog) {
    Library lib(kTexts);
    WinFont before = lib.list.listFont();
    before.color = RgbColor(10, 20, 30);
    before.charset = kRussianCharset;
    lib.store.setSongListFont(before);
    test::ModalAnswerer answers;
    answers.then([](QWidget* w) {
        auto* dialog = qobject_cast<QFontDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        QFont chosen(QStringLiteral("Liberation Serif"));
        chosen.setPointSize(12);
        chosen.setItalic(true);
        dialog->setCurrentFont(chosen);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    Change1Click(lib);
    const WinFont after = lib.list.listFont();
    EXPECT_EQ(after.name, "Liberation Serif");
    EXPECT_EQ(after.size(), 12);
    EXPECT_TRUE(after.italic);
    EXPECT_FALSE(after.bold);
    // What the dialog does not choose stays.
    EXPECT_EQ(after.color, before.color);
    EXPECT_EQ(after.charset, kRussianCharset);
    // Cancelled: nothing changes.
    Change1Click(lib);
    EXPECT_EQ(lib.list.listFont(), after);
}

// The dialog opens on the font the list is drawn with, also when the list
// names a face the machine lacks; OK without another choice keeps the list's
// font, face name included.
TEST(SongList, ChangeOpensOnTheListsFontAndOkAloneKeepsIt) {
    Library lib(kTexts);
    const WinFont before = lib.list.listFont();
    ASSERT_EQ(before.name, "MS Sans Serif");
    const QString drawn = QFontInfo(lib.list.font()).family();
    ASSERT_NE(drawn, QStringLiteral("MS Sans Serif"));
    QFont offered;
    test::ModalAnswerer answers;
    answers.then([&offered](QWidget* w) {
        auto* dialog = qobject_cast<QFontDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        offered = dialog->currentFont();
        QMetaObject::invokeMethod(dialog, "accept");
    });
    Change1Click(lib);
    EXPECT_EQ(answers.kinds, QStringList{QStringLiteral("QFontDialog")});
    EXPECT_EQ(offered.family(), drawn);
    EXPECT_EQ(offered.pointSize(), before.size());
    EXPECT_EQ(offered.bold(), before.bold);
    EXPECT_EQ(lib.list.listFont(), before);
}

}  // namespace
}  // namespace cantrix

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include "gui/widgets/pagedocument.h"
#include "platform/qtfont.h"

namespace cantrix {
namespace {

// A page built in one edit reads back exactly as one built by appending its
// lines and then giving each range its font through the selection.
void expectSameAsSelectionBuilt(const std::vector<std::string>& lines,
                                const std::vector<PageFontRange>& ranges, int align) {
    WinFont base = font("Base Face", -15, RgbColor(1, 2, 3));
    PageView stepwise;
    stepwise.setBaseFont(base);
    stepwise.clearPage();
    stepwise.setParagraphAlignment(align);
    stepwise.appendLines(lines);
    for (const PageFontRange& r : ranges) {
        stepwise.select(r.start, r.length);
        stepwise.applyFontToSelection(r.font);
    }
    PageView onePass;  // on the screen: a long page is drawn off the GUI thread
    onePass.show();
    onePass.setBaseFont(base);
    onePass.appendLine("left over from the page before");
    onePass.setParagraphAlignment(align);
    onePass.setPage(lines, ranges);

    ASSERT_EQ(onePass.lineCount(), stepwise.lineCount());
    ASSERT_EQ(onePass.textLength(), stepwise.textLength());
    EXPECT_EQ(onePass.wholeText(), stepwise.wholeText());
    EXPECT_EQ(onePass.toPlainText(), stepwise.toPlainText());
    ASSERT_EQ(onePass.document()->blockCount(), stepwise.document()->blockCount());
    for (int pos = 0; pos < stepwise.textLength(); ++pos) {
        EXPECT_EQ(onePass.attributesAt(pos), stepwise.attributesAt(pos)) << "position " << pos;
        EXPECT_EQ(onePass.displayedCharAt(pos), stepwise.displayedCharAt(pos))
            << "position " << pos;
        EXPECT_EQ(onePass.toDocumentPosition(pos), stepwise.toDocumentPosition(pos));
    }
    for (int i = 0; i < stepwise.lineCount(); ++i) {
        EXPECT_EQ(onePass.alignmentOfLine(i), align);
        EXPECT_EQ(onePass.document()->findBlockByNumber(i).charFormat(),
                  stepwise.document()->findBlockByNumber(i).charFormat())
            << "paragraph " << i;
    }
}

TEST(PageBuild, OneEditMatchesTheSelectionBuiltPage) {
    const WinFont a = font("A Face", -20, RgbColor(255, 0, 0));
    WinFont b = font("B Face", -13, RgbColor(0, 128, 0));
    b.italic = true;
    WinFont cyr = font("Cyr Face", -12, RgbColor(0, 0, 255));
    cyr.charset = kRussianCharset;
    const std::vector<std::string> song = {"  Title",      "Words", "Album: X",
                                           "one \xD0\xD3", "",      "three \x92"};
    std::vector<std::string> longPage;
    for (int i = 0; i < 70; ++i) {
        longPage.insert(longPage.end(), song.begin(), song.end());
    }
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<PageFontRange> ranges;
    };
    const std::vector<Case> cases = {
        {"long enough to be drawn off the GUI thread",
         longPage,
         {{0, 7, a}, {2000, 1500, cyr}, {3990, 50, b}}},
        {"song ranges", song, {{0, 7, a}, {8, 7, b}, {14, 10, cyr}, {25, 19, a}}},
        {"no ranges", song, {}},
        {"inside one line, overlapping", song, {{2, 3, a}, {3, 4, b}, {1, 1, cyr}}},
        {"breaks only, CR and LF", song, {{7, 1, a}, {16, 1, b}, {25, 2, cyr}}},
        {"past the end and empty", song, {{30, 1000, b}, {5, 0, a}, {-4, 6, cyr}}},
        {"empty lines", {"", "", "x", ""}, {{0, 2, a}, {2, 3, b}, {7, 2, cyr}}},
        {"one line", {"only"}, {{0, 6, cyr}}},
        {"no lines", {}, {{0, 5, a}}},
    };
    for (const Case& c : cases) {
        for (int align : {0, 2}) {
            SCOPED_TRACE(c.name);
            expectSameAsSelectionBuilt(c.lines, c.ranges, align);
        }
    }
}

// A long page is drawn off the GUI thread while the thread goes on with its
// events. A page shown meanwhile is the one that stays; a zoom changed
// meanwhile is the one the long page is drawn at.
TEST(PageBuild, WhatChangesWhileALongPageIsDrawnIsKept) {
    const WinFont base = font("Base Face", -12, RgbColor(0, 0, 0));
    const SongPage longPage(test::NumberedLines(20000), {}, 0, base);
    const SongPage shortPage({"one", "two"}, {}, 0, base);
    const auto drawnPixels = [](const PageView& view) {
        return QFontInfo(QTextCursor(view.document()->lastBlock()).charFormat().font()).pixelSize();
    };

    PageView view;
    view.show();
    view.setBaseFont(base);
    bool shortShown = false;
    QTimer::singleShot(0, &view, [&] { shortShown = view.showPage(shortPage); });
    EXPECT_FALSE(view.showPage(longPage));
    EXPECT_TRUE(shortShown);
    EXPECT_EQ(view.lineCount(), 2);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("one\ntwo"));

    PageView atDoubleSize;
    atDoubleSize.setBaseFont(base);
    atDoubleSize.setZoom(200);
    atDoubleSize.showPage(longPage);
    QTimer::singleShot(0, &view, [&] { view.setZoom(200); });
    EXPECT_TRUE(view.showPage(longPage));
    EXPECT_EQ(view.lineCount(), 20000);
    EXPECT_EQ(view.document()->lastBlock().text(), QStringLiteral("line 19999"));
    EXPECT_EQ(drawnPixels(view), drawnPixels(atDoubleSize));
    EXPECT_GT(drawnPixels(view), 1.5 * QFontInfo(ToQFont(base)).pixelSize());
}

// Hidden and told so, a view draws a long page on a thread of its own and
// goes on at once with the page's first lines. It takes the page in when
// anything asks for it, or once it shows and has painted those lines, with
// what was done meanwhile kept: the caret placed, a later page shown
// instead. A view that goes meanwhile waits for its thread.
TEST(PageBuild, AHiddenViewDrawsALongPageAsideAndTakesItInWhenAsked) {
    const WinFont base = font("Base Face", -12, RgbColor(0, 0, 0));
    const WinFont big = font("Big Face", -20, RgbColor(255, 0, 0));
    const SongPage page(test::NumberedLines(3000), {{0, 6, big}, {9000, 40, big}}, 1, base);
    PageView inPlace;
    inPlace.setBaseFont(base);
    inPlace.showPage(page);

    PageView view;
    view.setBaseFont(base);
    view.setDrawsHiddenPagesAside(true);
    ASSERT_TRUE(view.showPage(page));
    view.select(12, 0);
    EXPECT_EQ(view.lineCount(), 3000);
    EXPECT_EQ(view.selStart(), 12);  // asked: taken in
    EXPECT_EQ(view.toPlainText(), inPlace.toPlainText());
    for (const int pos : {0, 3, 9010, 9045}) {
        EXPECT_EQ(view.attributesAt(pos), inPlace.attributesAt(pos)) << pos;
    }
    EXPECT_EQ(view.alignmentOfLine(2999), 1);

    ASSERT_TRUE(view.showPage(page));
    ASSERT_TRUE(view.showPage(SongPage({"one", "two"}, {}, 0, base)));
    view.show();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("one\ntwo"));

    ASSERT_TRUE(view.showPage(SongPage({}, {}, 0, base)));
    view.hide();
    ASSERT_TRUE(view.showPage(page));
    view.select(9010, 0);
    view.resize(300, 200);
    view.show();
    // The first lines show at once, as the whole page draws them, from the
    // top.
    EXPECT_EQ(view.QTextEdit::textCursor().position(), 0);
    const QString head = view.document()->toPlainText();
    EXPECT_LT(view.document()->blockCount(), 3000);
    EXPECT_GE(view.document()->blockCount(), 40);
    EXPECT_TRUE(inPlace.toPlainText().startsWith(head + QLatin1Char('\n')));
    const auto fontAt = [](const QTextDocument& doc, int pos) {
        QTextCursor c(const_cast<QTextDocument*>(&doc));
        c.setPosition(pos);
        return c.charFormat().font();
    };
    EXPECT_EQ(fontAt(*view.document(), 3), fontAt(*inPlace.document(), 3));
    EXPECT_EQ(fontAt(*view.document(), 20), fontAt(*inPlace.document(), 20));
    // Once they are painted, the whole page comes in, the caret where it
    // was placed meanwhile.
    view.setDrawsHiddenPagesAside(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.document()->blockCount() == 3000; }, 5000))
        << view.document()->blockCount();
    EXPECT_EQ(view.selStart(), 9010);
    EXPECT_EQ(view.toPlainText(), inPlace.toPlainText());

    auto going = std::make_unique<PageView>();
    going->setDrawsHiddenPagesAside(true);
    going->showPage(page);
    going.reset();
}

// A long page is laid out from its top: what shows at once, the rest in
// steps between events. Laying out all of it at once held the window still
// for tens of milliseconds, whether the page was drawn in place (the first
// page at start-up, before the window shows) or off the GUI thread (a page
// taking the shown one's place). Whatever maps a point to a position works
// meanwhile as on a page laid out to its end.
TEST(PageBuild, ALongPageIsLaidOutInSteps) {
    constexpr int kLines = 5000;
    const WinFont base = font("Base Face", -12, RgbColor(0, 0, 0));
    const SongPage page(test::NumberedLines(kLines), {}, 0, base);
    const int lineHeight = QFontMetrics(ToQFont(base)).height();
    const auto lastLineLaidOut = [](const PageView& view) {
        return view.document()->lastBlock().layout()->lineCount() > 0;
    };
    // Each on a page just shown, its top laid out and not yet its end.
    const struct {
        const char* name;
        std::function<void(PageView&)> check;
    } probes[] = {
        {"nothing asked: the rest is laid out, and the scroll bar reaches the end",
         [&](PageView& view) {
             ASSERT_TRUE(QTest::qWaitFor([&] { return lastLineLaidOut(view); }, 5000));
             const QScrollBar* bar = view.verticalScrollBar();
             const auto reach = [&] { return bar->maximum() + bar->pageStep(); };
             const auto height = [&] {
                 return qRound(view.document()->documentLayout()->documentSize().height());
             };
             ASSERT_TRUE(QTest::qWaitFor([&] { return reach() == height(); }, 5000))
                 << reach() << " " << height();
             EXPECT_NEAR(bar->maximum(), kLines * lineHeight, 1.2 * view.viewport()->height());
             EXPECT_EQ(view.topPosition(), 0);
         }},
        {"the line at the top", [](PageView& view) { EXPECT_EQ(view.topPosition(), 0); }},
        {"a click within the page and on its top edge",
         [&](PageView& view) {
             QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, 100));
             EXPECT_NEAR(view.textCursor().blockNumber(), 100 / lineHeight, 1);
             QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, 1));
             EXPECT_EQ(view.textCursor().blockNumber(), 0);
         }},
        {"Page Down and Page Up",
         [&](PageView& view) {
             QTest::keyClick(&view, Qt::Key_PageDown);
             EXPECT_NEAR(view.textCursor().blockNumber(), view.viewport()->height() / lineHeight,
                         2);
             QTest::keyClick(&view, Qt::Key_PageUp);
             EXPECT_EQ(view.textCursor().blockNumber(), 0);
         }},
        {"a position near the end, scrolled into view",
         [&](PageView& view) {
             view.select(page.lineStart(kLines - 10), 0);
             EXPECT_TRUE(view.viewport()->rect().contains(view.cursorRect().center()));
         }},
    };
    for (const bool onScreen : {false, true}) {
        for (const auto& probe : probes) {
            SCOPED_TRACE(onScreen ? "drawn off the GUI thread" : "drawn in place");
            SCOPED_TRACE(probe.name);
            PageView view;
            view.resize(400, 300);
            view.setBaseFont(base);
            if (onScreen) {
                view.show();
            }
            ASSERT_TRUE(view.showPage(page));
            EXPECT_FALSE(lastLineLaidOut(view));
            view.show();
            view.select(0, 0);  // where the browser puts the cursor
            EXPECT_EQ(view.document()->blockCount(), kLines);
            probe.check(view);
        }
    }
}

// The page is built in a fixed number of document edits, however many songs
// it lists: an edit per line makes the page quadratic in its length. A page
// that long is drawn off the GUI thread into a document that then takes the
// shown one's place.
TEST(PageBuild, AnAlbumPageTakesAsManyEditsForThousandsOfSongsAsForThree) {
    auto editsFor = [](int songs) {
        test::Model m;
        PageView& page = m.page;
        page.show();
        WinFont text = font("Text Face", -11, RgbColor(0, 0, 255));
        m.store.setPageFont(3, text);
        std::vector<std::string> rows = {"Album: BIG"};
        for (int i = 0; i < songs; ++i) {
            rows.push_back("   Song " + std::to_string(i));
        }
        rows.emplace_back("Album: NEXT");
        m.browser.setEntries(rows);
        m.browser.ShowAlbumPage(0);
        EXPECT_EQ(page.lineCount(), songs + 2);
        EXPECT_EQ(page.line(songs + 1), "   Song " + std::to_string(songs - 1));
        EXPECT_EQ(page.attributesAt(page.textLength() - 3), text);
        EXPECT_EQ(page.document()->blockCount(), songs + 2);
        EXPECT_EQ(page.document()->lastBlock().text(),
                  QString::fromStdString(page.line(songs + 1)));
        QTextDocument document;
        int edits = 0;
        QObject::connect(&document, &QTextDocument::contentsChange,
                         [&edits](int, int, int) { ++edits; });
        FillPageDocument(document, m.browser.page(), page.palette());
        return edits;
    };
    EXPECT_EQ(editsFor(3000), editsFor(3));
}

}  // namespace
}  // namespace cantrix
