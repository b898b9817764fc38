#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <optional>
#include <string>

#include "core/lang/langfile.h"
#include "core/library/pagefind.h"
#include "gui/lang/interfacetable.h"
#include "platform/codepage.h"
#include "testsupport.h"

namespace cantrix {
namespace {

class NoRecovery : public LanguageRecovery {
public:
    void showError(const std::string&) override {}
    std::optional<std::string> chooseLanguageFile() override { return std::nullopt; }
    void setLangFile(const std::string&) override {}
};

// A file of `n` texts that name their positions: "P1", "P2", ... in
// Windows-1251, the later ones with a Cyrillic letter ("P104 Ж") so that
// their decoding shows.
std::string PositionsFile(int n) {
    std::string s = "// Code page: 1251\r\n";
    for (int i = 1; i <= n; ++i) {
        s += "P" + std::to_string(i) + (i >= kFirstLaterText ? " \xC6" : "") + "\r\n";
    }
    return s;
}

QString Named(int position) {
    return QStringLiteral("P%1").arg(position) +
           (position >= kFirstLaterText ? QStringLiteral(" \u0416") : QString());
}

QString English(int position) {
    const std::string_view text = kLaterTexts[position - kFirstLaterText].english;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

class LanguageTextsTest : public ::testing::Test {
protected:
    // The texts of a file of `n` texts, taken as ApplyLanguage takes them.
    LanguageTexts take(int n) {
        const std::string path = dir_.path().toStdString() + "/Test.lng";
        std::ofstream(path, std::ios::binary) << PositionsFile(n);
        lang_.emplace(dir_.path().toStdString() + "/", "Test.lng", recovery_);
        lang_->Load();
        return TakeLanguageTexts(*lang_);
    }

    QTemporaryDir dir_;
    NoRecovery recovery_;
    std::optional<TLang> lang_;
};

TEST_F(LanguageTextsTest, ACompleteFileGivesEveryPositionItsOwnText) {
    const LanguageTexts t = take(kLanguageTextCount);
    for (int p = 1; p <= kInterfaceTextCount; ++p) {
        EXPECT_EQ(t.slice(WindowOfText(p)).text(p), Named(p)) << p;
    }
    ASSERT_EQ(t.messages.size(), kMessageTextCount);
    EXPECT_EQ(t.messages.front(), Named(90));
    EXPECT_EQ(t.messages.back(), Named(103));
    for (const LaterText& later : kLaterTexts) {
        const LanguageSlice& slice = t.slice(later.window);
        EXPECT_EQ(slice.text(later.position), Named(later.position)) << later.position;
        EXPECT_EQ(slice.raw(later.position), "P" + std::to_string(later.position) + " \xC6");
    }
    EXPECT_EQ(t.languageName, "P1");
    // A complete file leaves the cursor where the first 103 texts leave it.
    EXPECT_EQ(lang_->Cursor(), kFirstVersionTextCount);
}

TEST_F(LanguageTextsTest, AShorterFileShowsEnglishAfterText103) {
    struct Case {
        int texts;
        int lastOwn;  // the last later position the file holds; before the first: none
    };
    const Case cases[] = {
        {kFirstVersionTextCount, kFirstVersionTextCount},
        {kFirstLaterText + 2, kFirstLaterText + 2},
        {kLanguageTextCount - 1, kLanguageTextCount - 1},
    };
    for (const Case& c : cases) {
        const LanguageTexts t = take(c.texts);
        EXPECT_EQ(t.messages.back(), Named(103)) << c.texts;
        for (const LaterText& later : kLaterTexts) {
            const QString expected =
                later.position <= c.lastOwn ? Named(later.position) : English(later.position);
            EXPECT_EQ(t.slice(later.window).text(later.position), expected)
                << c.texts << " " << later.position;
        }
    }
}

// A file of the first version's kind that is short repeats from its first
// text for positions 1 to 103, and shows English after them.
TEST_F(LanguageTextsTest, RepetitionStaysForTheFirst103Positions) {
    const LanguageTexts t = take(50);
    EXPECT_EQ(t.slice(WindowOfText(50)).text(50), Named(50));
    EXPECT_EQ(t.slice(WindowOfText(51)).text(51), Named(1));
    EXPECT_EQ(t.slice(WindowOfText(89)).text(89), Named(39));
    EXPECT_EQ(t.messages.front(), Named(40));  // text 90
    EXPECT_EQ(t.messages.back(), Named(3));    // text 103
    EXPECT_EQ(t.slice(TextWindow::Main).text(kFindOnPageText), English(kFindOnPageText));
    EXPECT_EQ(t.slice(TextWindow::Main).text(kZoomLevelText), English(kZoomLevelText));
}

TEST_F(LanguageTextsTest, SharedTextsReachBothWindows) {
    const LanguageTexts t = take(kLanguageTextCount);
    for (const SharedText& shared : kSharedTexts) {
        EXPECT_EQ(t.slice(shared.alsoIn).text(shared.position), Named(shared.position));
        EXPECT_EQ(t.slice(WindowOfText(shared.position)).text(shared.position),
                  Named(shared.position));
    }
    EXPECT_EQ(t.slice(TextWindow::Main).text(kMatchCaseText), QStringLiteral("P49"));
}

TEST_F(LanguageTextsTest, FailedLanguageGivesEmptyTextsEverywhere) {
    lang_.emplace(dir_.path().toStdString() + "/", "Missing.lng", recovery_);
    lang_->Load();
    ASSERT_TRUE(lang_->Failed());
    const LanguageTexts t = TakeLanguageTexts(*lang_);
    EXPECT_EQ(t.slice(TextWindow::Main).text(kSortCaptionText), QString());
    EXPECT_EQ(t.slice(TextWindow::Main).text(kNextSongText), QString());
    EXPECT_EQ(t.messages, QStringList(kMessageTextCount, QString()));
}

// The shipped files hold every text; the English one says what the program
// shows when a file stops early, and the Russian one keeps the numbers'
// places.
TEST(ShippedLanguageTexts, CompleteAndAgreeingWithTheProgram) {
    NoRecovery recovery;
    const std::string data = CANTRIX_SOURCE_DIR "/data/";
    TLang english(data, "Lang\\English.lng", recovery);
    english.Load();
    ASSERT_FALSE(english.Failed());
    EXPECT_EQ(english.Lines().size(), static_cast<std::size_t>(kLanguageTextCount));
    for (const LaterText& later : kLaterTexts) {
        EXPECT_EQ(LaterFileText(english, later.position), std::string(later.english))
            << later.position;
    }

    TLang russian(data, "Lang\\Russian.lng", recovery);
    russian.Load();
    ASSERT_FALSE(russian.Failed());
    EXPECT_EQ(russian.Lines().size(), static_cast<std::size_t>(kLanguageTextCount));
    const LanguageTexts t = TakeLanguageTexts(russian);
    EXPECT_EQ(t.slice(TextWindow::Main).text(kMatchCountText), QStringLiteral("%1 из %2"));
    EXPECT_EQ(t.slice(TextWindow::Main).text(kNextSongText), QStringLiteral("Сл&едующая песня"));
    EXPECT_EQ(t.slice(TextWindow::Main).text(kZoomLevelText).arg(150),
              QStringLiteral("Масштаб: 150 %"));
}

// The find bar's comparison with the program's own Windows-1251 table.
TEST(ShippedLanguageTexts, FindOnPageFoldsCyrillicWithTheCodePage) {
    const CodePage& page = CodePage::get(1251);
    const std::vector<std::string> lines = {page.encode(QStringLiteral("Ёлка и ЁЛКА")),
                                            page.encode(QStringLiteral("ёлка"))};
    const std::string needle = page.encode(QStringLiteral("ёЛкА"));
    EXPECT_EQ(FindOnPage(lines, needle, false, page.upperTable()),
              (std::vector<PageMatch>{{0, 4}, {7, 4}, {13, 4}}));
    EXPECT_EQ(FindOnPage(lines, needle, true, page.upperTable()), std::vector<PageMatch>{});
}

}  // namespace
}  // namespace cantrix
