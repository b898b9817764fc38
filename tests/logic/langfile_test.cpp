/*
 * Checks how a language file becomes a list of texts and how TLang hands those texts out and
 * recovers when a file cannot be used. Parser tests feed bytes straight from memory, while the
 * TLang tests write real files into a temporary program directory, load them and then look at the
 * texts, the cursor and the name kept. ScriptedRecovery takes the user's place: TLang reports
 * errors to it, asks it for another file and tells it which choice to record, and the tests
 * compare that order of events. The last tests read the shipped files and check how a chosen path
 * is put into its stored form.
 */
#include "core/lang/langfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/io/linereader.h"

#ifndef CANTRIX_DATA_DIR
#error "CANTRIX_DATA_DIR must name the data directory of the source tree"
#endif

namespace cantrix {
namespace {

using Texts = std::vector<std::string>;

// Returns the texts alone, so a test that needs the declared code page has to call
// ParseLanguageFile itself.
Texts ParseBytes(std::string_view bytes) {
    LineReader in = LineReader::fromBytes(bytes);
    return ParseLanguageFile(in).texts;
}

// "Text 1" ... "Text n", one per line, CR LF.
std::string NumberedFile(int n) {
    // The comment line is no text, so "Text i" stands at position i and at index i - 1 of the
    // parsed list. NumberedFile(3) therefore has four lines but three texts.
    std::string s = "// Code page: 1252\r\n";
    for (int i = 1; i <= n; ++i) {
        s += "Text " + std::to_string(i) + "\r\n";
    }
    return s;
}

// Records what TLang asks of the user and answers from a script; once the
// script is used up, every dialog is cancelled.
class ScriptedRecovery : public LanguageRecovery {
public:
    // Kept twice on purpose: errors holds the exact wording, events only the place of the error
    // among the other calls.
    void showError(const std::string& message) override {
        errors.push_back(message);
        events.push_back("error");
    }
    // Logs the question before answering, so a cancelled dialog also leaves a "choose" behind. The
    // front answer is copied before pop_front, which destroys the element.
    std::optional<std::string> chooseLanguageFile() override {
        events.push_back("choose");
        if (answers.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> a = answers.front();
        answers.pop_front();
        return a;
    }
    // Receives the path as TLang passes it on, so a test can tell this full path from the
    // shortened name that FileName() returns.
    void setLangFile(const std::string& path) override {
        langFiles.push_back(path);
        events.push_back("set");
    }

    // Used from the front, one for each dialog; an empty deque means that the next dialog is
    // cancelled.
    std::deque<std::optional<std::string>> answers;
    Texts errors;
    Texts langFiles;
    // One word for each call, in call order, which is how the tests prove that nothing is recorded
    // before the dialogs are over.
    Texts events;
};

// The wording is compared byte for byte, the spelling and the bare CR between the sentences
// included. The name goes in as TLang used it for that attempt, backslashes or full path and all.
std::string CannotOpenMessage(const std::string& fileName) {
    return "A following error occur in the language module:\rCan't open a language file " +
           fileName + " !\rChoose please LNG file. Otherwise program can't start.";
}

// Gives each test a directory tree and a recovery script of its own. The program directory lies
// one level below root_, which leaves room beside it for files that are outside the program.
class LangFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters, so the pattern must be a
        // writable string and is read back afterwards.
        std::string pattern = ::testing::TempDir() + "langfile_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The closing slash matters, because file names are simply appended to this string.
        programDir_ = root_ + "/Program/";
        std::filesystem::create_directories(programDir_ + "Lang");
    }
    // Removes root_ and not just the program directory, so files a test placed beside the program
    // go too.
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Writes `bytes` to `relative` under the program directory; returns the
    // full path.
    std::string Write(const std::string& relative, const std::string& bytes) {
        std::string path = programDir_ + relative;
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // file before the path is returned. Binary mode keeps CR LF as given, and an existing file
        // is replaced, which tests that write one name twice rely on.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string root_;
    std::string programDir_;
    ScriptedRecovery recovery_;
};

// A line counts as a text when at least two bytes are left without its line end and it does not
// begin with two slashes. "OK" stays and "A" goes, two blanks are a text, and a blank in front of
// the slashes makes the line a text as well.
TEST(ParseLanguageFileTest, KeepsTextsAndSkipsShortAndCommentLines) {
    struct Case {
        const char* name;
        // A std::string and not a char pointer, because one case holds a zero byte in the middle,
        // which a C string would end at.
        std::string bytes;
        Texts texts;
    };
    const Case cases[] = {
        {"CR LF", "First\r\nSecond\r\n", {"First", "Second"}},
        {"LF alone", "First\nSecond\n", {"First", "Second"}},
        {"last line without end", "First\r\nSecond", {"First", "Second"}},
        {"empty and one-character lines", "\r\nA\r\n\r\nOK\r\nx\nyz", {"OK", "yz"}},
        {"CR does not count as a character", "A\r\n\r\r\nBC\r\n", {"BC"}},
        {"comments at the very start only",
         "// note\r\n//\r\n///x\r\n // not a comment\r\n\t//tab\r\n/x\r\n",
         {" // not a comment", "\t//tab", "/x"}},
        {"blanks kept on both sides", "  lead\r\ntrail  \r\n  \r\n", {"  lead", "trail  ", "  "}},
        {"bytes used as they are",
         std::string("\xD0\xD3\x00\xFF\x01", 5) + "\r\n",
         {std::string("\xD0\xD3\x00\xFF\x01", 5)}},
        {"nothing but comments", "// one\r\n// two\r\n\r\n", {}},
        {"empty input", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseBytes(c.bytes), c.texts) << c.name;
    }
}

TEST(ParseLanguageFileTest, InterleavedBlankAndCommentLinesChangeNoPosition) {
    std::string plain;
    std::string interleaved = "// Code page: 1252\r\n";
    // Every pass adds four lines to the interleaved file, an empty one, a comment, the text and a
    // single "-", of which only the text may count. Both files must therefore give the same 103
    // texts.
    for (int i = 1; i <= 103; ++i) {
        std::string line = "Position " + std::to_string(i) + "\r\n";
        plain += line;
        interleaved += "\r\n// before " + std::to_string(i) + "\r\n" + line + "-\r\n";
    }
    Texts texts = ParseBytes(interleaved);
    ASSERT_EQ(texts.size(), 103u);
    EXPECT_EQ(texts, ParseBytes(plain));
    // Positions count from 1 and the vector from 0, so position 42 is index 41.
    EXPECT_EQ(texts[41], "Position 42");
}

TEST(ParseLanguageFileTest, KeepsLongLinesWhole) {
    // Longer than the 65536 bytes allowed in a file that TLang opens. Parsing from memory applies
    // no such limit, so the line has to come back whole.
    std::string longText(100000, 'w');
    longText[0] = '/';  // one slash is no comment
    Texts texts = ParseBytes("ab\r\n" + longText + "\r\ncd");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], longText);
    // Shows that reading goes on at the right byte after the long line.
    EXPECT_EQ(texts[2], "cd");
}

// Zero stands for "no declaration". The slashes must be the first two bytes, "code page:" needs
// its single inner blank and its colon, and only digits may follow, with blanks or tabs allowed
// around them. Letter case does not matter, leading zeros do no harm, and a number too large to
// hold gives 0 instead of a wrapped value.
TEST(DeclaredCodePageTest, ReadsTheDeclarationForms) {
    struct Case {
        const char* line;
        int codePage;
    };
    const Case cases[] = {
        {"// Code page: 1252", 1252},
        {"//Code page:1251", 1251},
        {"//   CODE PAGE:   866", 866},
        {"//\tcode Page:\t1250\t ", 1250},
        {"// Code page: 01251", 1251},
        {"// Code page: 65001", 65001},
        {"// Code page:", 0},
        {"// Code page: ", 0},
        {"// Code page: 1252x", 0},
        {"// Code page: 12 52", 0},
        {"// Code page: -1252", 0},
        {"// Code page: 99999999999999999999", 0},
        {"// Codepage: 1252", 0},
        {"// Code  page: 1252", 0},
        {"// Code page 1252", 0},
        {"// The code page: 1252", 0},
        {" // Code page: 1252", 0},
        {"/ Code page: 1252", 0},
        {"Code page: 1252", 0},
        {"//", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        // The quotes make blanks at the ends of a failing line visible in the output.
        EXPECT_EQ(DeclaredCodePage(c.line), c.codePage) << '"' << c.line << '"';
    }
}

// The declaration may stand anywhere in the file, even after texts, and the first one found holds.
// With 1251 followed by 1252 the result stays 1251.
TEST(ParseLanguageFileTest, TakesTheFirstDeclaredCodePageOfAComment) {
    struct Case {
        const char* name;
        const char* bytes;
        int codePage;
    };
    const Case cases[] = {
        {"first line", "// Code page: 1251\r\nText\r\n", 1251},
        {"after texts", "Text\r\n// other comment\r\n// code page: 1250\r\n", 1250},
        {"first of two", "// Code page: 1251\r\n// Code page: 1252\r\n", 1251},
        {"a text is no declaration", " // Code page: 1251\r\nText\r\n", 0},
        {"none", "// Just a comment\r\nText\r\n", 0},
    };
    for (const Case& c : cases) {
        // Parsing uses the reader up, so each case needs a new one.
        LineReader in = LineReader::fromBytes(c.bytes);
        EXPECT_EQ(ParseLanguageFile(in).codePage, c.codePage) << c.name;
    }
}

TEST_F(LangFileTest, CreateReadsNothingAndLoadReadsTheRelativeFile) {
    Write("Lang/Test.lng", "// Code page: 1251\r\nName\r\nSecond\r\n");
    // The name has a backslash although the file was written with a slash. TLang turns it around
    // to open the file, yet FileName() goes on returning the name as it was given.
    TLang lang(programDir_, "Lang\\Test.lng", recovery_);
    EXPECT_TRUE(lang.Lines().empty());
    EXPECT_EQ(lang.Cursor(), 0);
    EXPECT_EQ(lang.FileName(), "Lang\\Test.lng");

    lang.Load();
    EXPECT_EQ(lang.Lines(), (Texts{"Name", "Second"}));
    EXPECT_EQ(lang.CodePage(), 1251);
    EXPECT_FALSE(lang.Failed());
    EXPECT_EQ(lang.FileName(), "Lang\\Test.lng");
    // A load that succeeds must not bother the user at all.
    EXPECT_TRUE(recovery_.events.empty());
}

// With 50 texts, 103 requests go round twice and three further: request 103 gives "Text 3" and
// leaves the cursor at 3, the index of the next text.
TEST_F(LangFileTest, TextsComeInARing) {
    Write("Fifty.lng", NumberedFile(50));
    TLang lang(programDir_, "Fifty.lng", recovery_);
    lang.Load();
    Texts got;
    for (int i = 0; i < 103; ++i) {
        got.push_back(lang.NextText());
    }
    EXPECT_EQ(got[0], "Text 1");
    EXPECT_EQ(got[49], "Text 50");
    EXPECT_EQ(got[50], "Text 1");
    EXPECT_EQ(got[51], "Text 2");
    EXPECT_EQ(got[102], "Text 3");
    EXPECT_EQ(lang.Cursor(), 3);
}

// The cursor wraps as soon as the last text is handed out, not at the request after it. With n = 2
// it reads 0, 1 and then 0 again before a third text is asked for.
TEST_F(LangFileTest, ExactlyAsManyRequestsAsTextsReturnTheCursorToTheFirst) {
    for (int n : {1, 2, 50, 103}) {
        Write("N.lng", NumberedFile(n));
        TLang lang(programDir_, "N.lng", recovery_);
        lang.Load();
        for (int i = 1; i <= n; ++i) {
            // The cursor is looked at before each request, so it always names the index about to
            // be returned.
            ASSERT_EQ(lang.Cursor(), i - 1) << n;
            ASSERT_EQ(lang.NextText(), "Text " + std::to_string(i)) << n;
        }
        EXPECT_EQ(lang.Cursor(), 0) << n;
        EXPECT_EQ(lang.NextText(), "Text 1") << n;
    }
}

// The first 103 positions come through the ring, which repeats a short file;
// a later position is the file's own text or, where the file stops before
// it, none (the program's English).
TEST_F(LangFileTest, LaterPositionsAreTheFilesOwnOrNone) {
    struct Case {
        // The number of texts in the file; position counts from 1, so {110, 110} asks for the very
        // last one.
        int texts;
        int position;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {103, 104, std::nullopt},  // a file of the first version
        {50, 104, std::nullopt},   // no repetition after 103
        {50, 153, std::nullopt},  {104, 104, "Text 104"},
        {110, 110, "Text 110"},   {110, 111, std::nullopt},
        {120, 104, "Text 104"},   {120, 103, std::nullopt},  // not a later position
        {120, 0, std::nullopt},
    };
    // One file name serves all cases: each pass overwrites it and loads it with a new TLang.
    for (const Case& c : cases) {
        Write("N.lng", NumberedFile(c.texts));
        TLang lang(programDir_, "N.lng", recovery_);
        lang.Load();
        EXPECT_EQ(LaterFileText(lang, c.position), c.expected) << c.texts << " " << c.position;
    }

    // Reading later texts does not move the ring.
    Write("N.lng", NumberedFile(110));
    TLang lang(programDir_, "N.lng", recovery_);
    lang.Load();
    EXPECT_EQ(LaterFileText(lang, 105), "Text 105");
    EXPECT_EQ(lang.Cursor(), 0);
    EXPECT_EQ(lang.NextText(), "Text 1");

    // Failed: every text is empty, the later ones too.
    lang.Open("Missing.lng");
    // Two different results are kept apart here: no value when a good file stops before the
    // position, but an empty string when no file could be loaded. The script has no answer left,
    // so the dialog was cancelled.
    ASSERT_TRUE(lang.Failed());
    EXPECT_EQ(LaterFileText(lang, 104), std::string());
}

TEST_F(LangFileTest, LoadKeepsTheCursorAndOpenResetsIt) {
    Write("A.lng", NumberedFile(10));
    Write("B.lng", "Other 1\r\nOther 2\r\nOther 3\r\nOther 4\r\n");
    TLang lang(programDir_, "A.lng", recovery_);
    lang.Load();
    lang.NextText();
    lang.NextText();
    // Loading the same name again reads the texts anew but goes on after the second one.
    lang.Load();
    EXPECT_EQ(lang.Cursor(), 2);
    EXPECT_EQ(lang.NextText(), "Text 3");

    lang.Open("B.lng");
    EXPECT_EQ(lang.Cursor(), 0);
    EXPECT_EQ(lang.FileName(), "B.lng");
    EXPECT_EQ(lang.NextText(), "Other 1");
}

TEST_F(LangFileTest, ACursorBeyondAShorterFileStartsFromTheFirstText) {
    Write("A.lng", NumberedFile(10));
    TLang lang(programDir_, "A.lng", recovery_);
    lang.Load();
    // Leaves the cursor at 7, past the end of the three texts that the file is about to hold.
    for (int i = 0; i < 7; ++i) {
        lang.NextText();
    }
    Write("A.lng", NumberedFile(3));
    lang.Load();
    // The stale cursor is dropped, not reduced by the size: 7 modulo 3 would give index 1 and so
    // "Text 2".
    EXPECT_EQ(lang.NextText(), "Text 1");
    EXPECT_EQ(lang.Cursor(), 1);
}

// A file of comments and one-character lines is still a good file, so no error is shown. With no
// text to step over, the cursor must stay at 0 and nothing may be divided by the count of zero.
TEST_F(LangFileTest, AFileWithoutTextsGivesEmptyTextsAndKeepsTheCursorAtZero) {
    Write("Empty.lng", "// Code page: 1252\r\n// nothing else\r\nx\r\n\r\n");
    TLang lang(programDir_, "Empty.lng", recovery_);
    lang.Load();
    EXPECT_FALSE(lang.Failed());
    EXPECT_EQ(lang.CodePage(), 1252);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lang.NextText(), "");
        EXPECT_EQ(lang.Cursor(), 0);
    }
    EXPECT_TRUE(recovery_.events.empty());
}

// Cancelling the only dialog ends the attempt: "set" is missing from the events and the old name
// stays.
TEST_F(LangFileTest, MissingFileCancelledShowsOneErrorAndFails) {
    TLang lang(programDir_, "Lang\\English.lng", recovery_);
    lang.Load();
    EXPECT_EQ(recovery_.errors, Texts{CannotOpenMessage("Lang\\English.lng")});
    EXPECT_EQ(recovery_.events, (Texts{"error", "choose"}));
    EXPECT_TRUE(lang.Failed());
    EXPECT_TRUE(lang.Lines().empty());
    EXPECT_EQ(lang.CodePage(), 0);
    EXPECT_EQ(lang.FileName(), "Lang\\English.lng");
    EXPECT_EQ(lang.NextText(), "");
}

TEST_F(LangFileTest, FailedStateEmptiesTheTextsAndHoldsTheCursorUntilAnOpenSucceeds) {
    const std::string path = Write("A.lng", NumberedFile(10));
    TLang lang(programDir_, "A.lng", recovery_);
    lang.Load();
    lang.NextText();
    lang.NextText();
    // The file vanishes after two texts were used, so the next Load fails with the cursor at 2.
    std::filesystem::remove(path);

    lang.Load();
    ASSERT_TRUE(lang.Failed());
    EXPECT_TRUE(lang.Lines().empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lang.NextText(), "");
        // Requests in the failed state do not move the cursor; the Open that succeeds below puts
        // it back to the first text.
        EXPECT_EQ(lang.Cursor(), 2);
    }

    Write("B.lng", "Back\r\n");
    lang.Open("B.lng");
    EXPECT_FALSE(lang.Failed());
    EXPECT_EQ(lang.NextText(), "Back");
}

TEST_F(LangFileTest, MissingFileThenAFileChosenUnderTheProgramDirectory) {
    const std::string chosen = Write("Lang/Russian.lng", "// Code page: 1251\r\nRu\r\nRu 2\r\n");
    recovery_.answers = {chosen};
    TLang lang(programDir_, "Lang\\English.lng", recovery_);
    lang.Load();
    // The choice is recorded once, after it has been opened.
    EXPECT_EQ(recovery_.events, (Texts{"error", "choose", "set"}));
    EXPECT_EQ(recovery_.langFiles, Texts{chosen});
    EXPECT_FALSE(lang.Failed());
    // The recovery was given the full path, while TLang keeps only what follows the program
    // directory, with its slashes unchanged.
    EXPECT_EQ(lang.FileName(), "Lang/Russian.lng");
    EXPECT_EQ(lang.Lines(), (Texts{"Ru", "Ru 2"}));
    EXPECT_EQ(lang.CodePage(), 1251);
    EXPECT_EQ(lang.NextText(), "Ru");

    // The shortened name still opens the same file.
    lang.Open(lang.FileName());
    EXPECT_EQ(lang.Lines(), (Texts{"Ru", "Ru 2"}));
    // Still the one error from the first Load, so opening the shortened name raised none.
    EXPECT_EQ(recovery_.errors.size(), 1u);
}

TEST_F(LangFileTest, AChosenFileOutsideTheProgramDirectoryKeepsItsFullPath) {
    const std::string outside = root_ + "/Elsewhere/";
    std::filesystem::create_directory(outside);
    const std::string chosen = outside + "Other.lng";
    std::ofstream(chosen, std::ios::binary) << "Other\r\n";
    // The prefix is compared exactly: a program directory that differs only
    // in letter case is another directory.
    std::string upperDir = programDir_;
    for (char& c : upperDir) {
        // toupper takes the value of an unsigned char; a negative char passed directly would be
        // undefined behaviour.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (const std::string& dir : {programDir_, upperDir}) {
        // A new script for each directory keeps langFiles to the one choice made in this pass.
        ScriptedRecovery recovery;
        recovery.answers = {chosen};
        TLang lang(dir, "Missing.lng", recovery);
        lang.Load();
        EXPECT_FALSE(lang.Failed()) << dir;
        EXPECT_EQ(recovery.langFiles, Texts{chosen}) << dir;
        EXPECT_EQ(lang.FileName(), chosen) << dir;
    }
}

TEST_F(LangFileTest, AChosenFileThatCannotBeOpenedIsReportedAgain) {
    const std::string missing = programDir_ + "Lang/Gone.lng";
    recovery_.answers = {missing};
    TLang lang(programDir_, "Lang\\English.lng", recovery_);
    lang.Load();
    EXPECT_EQ(recovery_.errors,
              (Texts{CannotOpenMessage("Lang\\English.lng"), CannotOpenMessage(missing)}));
    // The second dialog is cancelled, yet "set" follows: once a file has been chosen, the last
    // choice is recorded even though it did not open. The error text shows its full path, the kept
    // name is shortened.
    EXPECT_EQ(recovery_.events, (Texts{"error", "choose", "error", "choose", "set"}));
    EXPECT_EQ(recovery_.langFiles, Texts{missing});
    EXPECT_TRUE(lang.Failed());
    EXPECT_TRUE(lang.Lines().empty());
    EXPECT_EQ(lang.FileName(), "Lang/Gone.lng");
    EXPECT_EQ(lang.NextText(), "");
}

TEST_F(LangFileTest, AFileChosenAfterAFailedChoiceIsTheOneRecorded) {
    const std::string missing = programDir_ + "Gone.lng";
    const std::string good = Write("Lang/Good.lng", "Good\r\n");
    recovery_.answers = {missing, good};
    TLang lang(programDir_, "Lang\\English.lng", recovery_);
    lang.Load();
    EXPECT_EQ(recovery_.errors.size(), 2u);
    // Of two choices only the last is recorded; the one that failed never reaches setLangFile.
    EXPECT_EQ(recovery_.langFiles, Texts{good});
    EXPECT_FALSE(lang.Failed());
    EXPECT_EQ(lang.FileName(), "Lang/Good.lng");
    EXPECT_EQ(lang.Lines(), Texts{"Good"});
}

TEST_F(LangFileTest, OtherErrorCodesShowTheUnknownErrorMessage) {
    TLang lang(programDir_, "Any.lng", recovery_);
    // A code without a message of its own gets the general text and still puts TLang into the
    // failed state.
    lang.ReportError(7);
    EXPECT_EQ(recovery_.errors,
              Texts{"A following error occur in the language module:\rUknown Error!"});
    EXPECT_TRUE(lang.Failed());
}

TEST_F(LangFileTest, ADirectoryIsAFileThatCannotBeOpened) {
    // SetUp made this folder. Opening a folder for reading can succeed on Linux, so success must
    // not be judged by the open alone.
    TLang lang(programDir_, "Lang", recovery_);
    lang.Load();
    EXPECT_EQ(recovery_.errors, Texts{CannotOpenMessage("Lang")});
    EXPECT_TRUE(lang.Failed());
    EXPECT_TRUE(lang.Lines().empty());
}

TEST_F(LangFileTest, AFileLargerThanTheReadBufferReadsAsFromMemory) {
    // Short lines between lines of up to the cap, texts and comments mixed,
    // so line ends fall on and across buffer boundaries.
    std::string bytes;
    for (int i = 0; bytes.size() < 3 * 1024 * 1024; ++i) {
        // Every fourth line gets a scattered length below the cap, the others 0 to 49 bytes: i = 4
        // gives 4 * 7919 = 31676 bytes and i = 5 gives 5.
        const std::size_t length = static_cast<std::size_t>(
            i % 4 == 0 ? static_cast<std::size_t>(i) * 7919 % (kLanguageLineCap - 1) : i % 50);
        std::string line(length, static_cast<char>('a' + i % 26));
        // Every third line becomes a comment if it has room for two slashes; the length test also
        // guards the two writes.
        if (i % 3 == 0 && length >= 2) {
            line[0] = line[1] = '/';
        }
        bytes += line + (i % 2 ? "\r\n" : "\n");
    }
    Write("Big.lng", bytes);
    TLang lang(programDir_, "Big.lng", recovery_);
    lang.Load();
    EXPECT_FALSE(lang.Failed());
    // The same bytes parsed from memory are the measure, so a line lost or cut where a buffer ends
    // shows up as a difference.
    EXPECT_EQ(lang.Lines(), ParseBytes(bytes));
    // Without this, two empty lists would pass as equal.
    EXPECT_FALSE(lang.Lines().empty());
}

TEST_F(LangFileTest, ALineOverTheCapIsRefusedWithItsOwnMessage) {
    // A line as long as the cap (its CR counted) is a text like any other.
    const std::string atCap(kLanguageLineCap - 1, 'w');
    Write("AtCap.lng", "First\r\n" + atCap + "\r\nLast\r\n");
    TLang lang(programDir_, "AtCap.lng", recovery_);
    lang.Load();
    EXPECT_FALSE(lang.Failed());
    EXPECT_EQ(lang.Lines(), (Texts{"First", atCap, "Last"}));
    EXPECT_TRUE(recovery_.errors.empty());

    // One byte more: the file is refused, nothing of it kept, and the user
    // is told why and asked for another file.
    Write("Over.lng", "First\r\n" + atCap + "w\r\nLast\r\n");
    // The one answer serves the first refusal; the second Open finds the script used up and is
    // therefore cancelled.
    recovery_.answers.push_back(programDir_ + "AtCap.lng");
    lang.Open("Over.lng");
    ASSERT_EQ(recovery_.errors.size(), 1u);
    EXPECT_EQ(recovery_.errors[0],
              "A following error occur in the language module:\rA line of the language file "
              "Over.lng is longer than 65536 bytes !\rChoose please LNG file. Otherwise "
              "program can't start.");
    EXPECT_EQ(recovery_.events, (std::vector<std::string>{"error", "choose", "set"}));
    EXPECT_FALSE(lang.Failed());
    // The texts now come from the file chosen instead, which was loaded in the same call.
    EXPECT_EQ(lang.Lines().front(), "First");

    // Cancelled: the failed state, with no text of the refused file.
    lang.Open("Over.lng");
    EXPECT_TRUE(lang.Failed());
    EXPECT_TRUE(lang.Lines().empty());
}

TEST(ShippedLanguageFilesTest, HoldAllTextsInTheirCodePages) {
    struct Case {
        const char* fileName;
        int codePage;
        // Compared as bytes in the file's own code page, with no conversion.
        std::string firstText;
    };
    const Case cases[] = {
        {"Lang\\English.lng", 1252, "English"},
        {"Lang\\Russian.lng", 1251, "\xD0\xD3\xD1\xD1\xCA\xC8\xC9"},
    };
    for (const Case& c : cases) {
        ScriptedRecovery recovery;
        TLang lang(std::string(CANTRIX_DATA_DIR) + "/", c.fileName, recovery);
        lang.Load();
        ASSERT_FALSE(lang.Failed()) << c.fileName;
        // The first version's texts and the later ones (their number is
        // checked against the program's table by the widget tests).
        EXPECT_GT(lang.Lines().size(), 103u) << c.fileName;
        EXPECT_EQ(lang.CodePage(), c.codePage) << c.fileName;
        EXPECT_EQ(lang.NextText(), c.firstText) << c.fileName;
        for (const std::string& text : lang.Lines()) {
            // Line ends are CR LF, and no part of them may reach a text.
            EXPECT_EQ(text.find('\r'), std::string::npos) << c.fileName;
        }
    }
}

// The English file carries the texts the windows have of their own, as they
// stand; where a main menu item and its pop-up twin differ, the menu's.
TEST(ShippedLanguageFilesTest, EnglishIsTheWindowsOwnEnglish) {
    ScriptedRecovery recovery;
    TLang lang(std::string(CANTRIX_DATA_DIR) + "/", "Lang\\English.lng", recovery);
    lang.Load();
    // Stops the test before the list is indexed below, where the highest position used is 69.
    ASSERT_GT(lang.Lines().size(), 103u);
    const std::pair<int, const char*> texts[] = {
        {3, "Sort songs by:"},
        {4, "Names"},
        {5, "Albums"},
        {6, "&Search"},
        {18, "Save Song &As..."},
        {19, "Save Appropriate &Melody File As..."},
        {21, "Change Songs &Styles..."},
        {29, "&Choose Program Language"},
        {41, "Change"},
        {42, "Search"},
        {43, "You can simple press SPACE to get this window again"},
        {51, "Find Next"},
        {54, "Close This Window"},
        {63, "Change songs font"},
        {69, "Text font.."},
    };
    for (const auto& [position, text] : texts) {
        EXPECT_EQ(lang.Lines()[static_cast<std::size_t>(position - 1)], text) << position;
    }
}

// Makes the name to be stored: the program directory is cut off in front and the remaining slashes
// become backslashes. A path outside that directory comes back unchanged.
TEST(StoredLanguageFile, RelativeUnderTheProgramDirectory) {
    const std::string dir = "/opt/cantrix/";
    EXPECT_EQ(StoredLanguageFile("/opt/cantrix/Lang/English.lng", dir), "Lang\\English.lng");
    EXPECT_EQ(StoredLanguageFile("/opt/cantrix/My.lng", dir), "My.lng");
    EXPECT_EQ(StoredLanguageFile("/home/u/Lang/English.lng", dir), "/home/u/Lang/English.lng");
    // The comparison is exact: another case or a sibling folder is not under it.
    EXPECT_EQ(StoredLanguageFile("/opt/Cantrix/Lang/English.lng", dir),
              "/opt/Cantrix/Lang/English.lng");
    // The closing slash of dir decides this one: "/opt/cantrix2/" does not begin with
    // "/opt/cantrix/".
    EXPECT_EQ(StoredLanguageFile("/opt/cantrix2/English.lng", dir), "/opt/cantrix2/English.lng");
    // Already relative (as the language reader keeps a recovered file).
    EXPECT_EQ(StoredLanguageFile("Lang/Russian.lng", dir), "Lang\\Russian.lng");
    // A name with a backslash of its own stays whole.
    EXPECT_EQ(StoredLanguageFile("/opt/cantrix/Lang/a\\b.lng", dir), "/opt/cantrix/Lang/a\\b.lng");
}

}  // namespace
}  // namespace cantrix
