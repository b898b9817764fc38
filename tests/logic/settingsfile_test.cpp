#include "core/settings/settingsfile.h"

#include "core/settings/appsettings.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace cantrix {
namespace {

using namespace std::string_literals;

// ---------------------------------------------------------------------------
// Helpers

class TempDir {
public:
    // A fatal gtest assertion returns from its function and so cannot be used in a constructor;
    // ADD_FAILURE records the failure and goes on.
    TempDir() {
        // mkdtemp overwrites the X characters in place, so it needs a writable string, and path_
        // may be taken from it only after the call.
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "cantrix-settings-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        path_ = tmpl;
    }
    // The owner's permissions are added back before the removal, because a test may end while the
    // directory is still 0555 and its entries could then not be deleted. The error_code overloads
    // keep the destructor from throwing on file system errors.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Returns no value when the file cannot be opened, so a missing file differs from an empty one.
// Binary mode leaves CR LF and NUL bytes as they are, which the byte comparisons need.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns void because ASSERT_TRUE needs that. A failure leaves only this helper; the calling test
// runs on and is marked as failed.
void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// Uses lstat, which does not follow a symbolic link, so a link whose target is gone still counts
// as existing.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Masks off the file type and keeps the permission, set-id and sticky bits: a regular file with
// st_mode 0100644 gives 0644.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Long values stand in the call log by their length.
std::string Abbrev(const std::string& s) {
    // A text of 64 bytes is still logged whole. The longest language path that loads, 65527 bytes,
    // appears as "<65527 bytes>".
    return s.size() > 64 ? "<" + std::to_string(s.size()) + " bytes>" : s;
}

// Records every call LoadSettings makes, in order, and keeps the values the
// way the main window does, so that it can produce the snapshot to save.
class RecordingTarget : public SettingsTarget {
public:
    // resetSettings does not touch the song-list font, so the font set here is the one that a
    // first start writes to the file.
    RecordingTarget() {
        state.langFile = "Lang\\English.lng";
        state.songListFont = DefaultListFont();
    }

    // Start-up geometry of the window.
    int width = 640, height = 480, splitter = 150;
    // Rows 0 to listRows - 1 count as present in setSelectedRow. With 0 rows, resetSettings leaves
    // the selection as it is.
    int listRows = 10;
    // The current settings; width, height and splitter come from above.
    SettingsSnapshot state;
    // One entry for each logged call, except that setBookmarks adds several. current and
    // setPageFont add none, so the expected logs cannot show them.
    std::vector<std::string> calls;
    // When set, resetSettings writes the defaults there like SaveSettings.
    std::string savePath;
    // What resetSettings returns while savePath is empty. With a savePath the result of the real
    // save counts instead.
    bool resetSucceeds = true;

    // Joins the entries with single blanks and does not quote them, so an empty value shows as
    // "lang= listfont" and a path ending in a blank gives two blanks in a row.
    std::string log() const {
        std::string out;
        for (const std::string& c : calls) {
            out += out.empty() ? "" : " ";
            out += c;
        }
        return out;
    }

    // Lays the window's geometry over the stored state. The width, height and splitter inside
    // state are overwritten in the copy, so setting them there has no effect on what is saved.
    SettingsSnapshot snapshot() const {
        SettingsSnapshot s = state;
        s.width = width;
        s.height = height;
        s.splitterPosition = splitter;
        return s;
    }

    // Hands out the values held before loading. FontBlocks relies on this state: it sets a caption
    // font first and expects the parts that do not parse to keep it.
    SettingsSnapshot current() const override { return snapshot(); }
    // The last branch logs "state=Min" for any state other than Normal and Maximized. The loading
    // tests expect it nowhere, since a file with BWS:Min opens normal.
    void setWindowState(WindowState s) override {
        state.state = s;
        calls.push_back(s == WindowState::Normal      ? "state=Nor"
                        : s == WindowState::Maximized ? "state=Max"
                                                      : "state=Min");
    }
    void setWordWrap(bool on) override {
        state.wordWrap = on;
        // to_string has no overload for bool; the value is promoted to int and logged as 1 or 0.
        calls.push_back("wrap=" + std::to_string(on));
    }
    void setTextAlign(int align) override {
        state.textAlign = align;
        calls.push_back("align=" + std::to_string(align));
    }
    void setSplashSeconds(int seconds) override {
        state.splashSeconds = seconds;
        calls.push_back("splash=" + std::to_string(seconds));
    }
    void setSortByNames(bool byNames) override {
        state.sortByNames = byNames;
        calls.push_back("names=" + std::to_string(byNames));
    }
    // Stores -1 for a row outside the list but logs the number as it was passed. With 10 rows, row
    // 7 is stored as 7 and row 10 as -1, while the log shows row=7 and row=10.
    void setSelectedRow(int row) override {
        state.selectedRow = row >= 0 && row < listRows ? row : -1;
        calls.push_back("row=" + std::to_string(row));
    }
    void setAdvancedMenus(bool on) override {
        state.advancedMenus = on;
        calls.push_back("adv=" + std::to_string(on));
    }
    void setFollowPlayer(bool on) override {
        state.followPlayer = on;
        calls.push_back("follow=" + std::to_string(on));
    }
    void setLangFile(const std::string& path) override {
        state.langFile = path;
        calls.push_back("lang=" + Abbrev(path));
    }
    // which is used unchecked as an index and must be 0 to 3: caption, authors, album, text. The
    // call is not logged, so page fonts have to be checked through state.
    void setPageFont(int which, const WinFont& font) override {
        WinFont* fonts[] = {&state.captionFont, &state.authorsFont, &state.albumFont,
                            &state.textFont};
        *fonts[which] = font;
    }
    void setSongListFont(const WinFont& font) override {
        state.songListFont = font;
        calls.push_back("listfont");
    }
    // Replaces the whole list and logs it as separate steps: always "clear", then "sep" only when
    // there are captions, then one "bm=" for each. An empty list therefore logs just "clear", and
    // a list with one empty caption logs "clear sep bm=".
    void setBookmarks(const std::vector<std::string>& captions) override {
        state.bookmarks = captions;
        calls.push_back("clear");
        if (!captions.empty()) {
            calls.push_back("sep");
        }
        for (const std::string& caption : captions) {
            calls.push_back("bm=" + Abbrev(caption));
        }
    }
    void tooManyBookmarks() override { calls.push_back("toomany"); }
    void lineTooLong(int line) override { calls.push_back("long=" + std::to_string(line)); }
    // Sets the defaults but leaves the geometry, window state, word wrap, sort order, song-list
    // font and bookmarks alone. What was applied from a damaged file before this call therefore
    // survives into the rewritten file. The call is logged first, so it shows even when the save
    // fails.
    bool resetSettings() override {
        calls.push_back("reset");
        state.captionFont = state.authorsFont = state.albumFont = state.textFont = WinFont();
        state.splashSeconds = 3;
        state.advancedMenus = true;
        state.followPlayer = true;
        state.langFile = "Lang\\English.lng";
        state.textAlign = 1;
        if (listRows > 0) {
            state.selectedRow = 0;
        }
        if (!savePath.empty()) {
            // The snapshot is taken after the defaults are set, so the file gets the new values
            // together with the present geometry and bookmarks.
            return SaveSettingsFile(savePath, FormatSettings(snapshot()));
        }
        return resetSucceeds;
    }
    void reportReadError(int error) override { calls.push_back("ioerr=" + std::to_string(error)); }
    // A window that is not normal takes only the splitter; the size is logged but not kept. After
    // "geom=0,800,600,200" the width is still 640 and the splitter is 200.
    void applyGeometry(bool normalState, int w, int h, int splitterPosition) override {
        calls.push_back("geom=" + std::to_string(normalState) + "," + std::to_string(w) + "," +
                        std::to_string(h) + "," + std::to_string(splitterPosition));
        if (normalState) {
            width = w;
            height = h;
        }
        splitter = splitterPosition;
    }
};

// The last line gets its CR LF too. Tests that need an unfinished last line cut two bytes off the
// result.
std::string Crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\r\n";
    }
    return out;
}

// A complete file without bookmarks: 53 lines.
std::vector<std::string> BaseLines() {
    SettingsSnapshot s;
    s.width = 800;
    s.height = 600;
    s.splitterPosition = 200;
    s.selectedRow = 0;
    s.langFile = "Lang\\English.lng";
    s.songListFont = DefaultListFont();
    std::vector<std::string> lines;
    std::istringstream in(FormatSettings(s));
    // getline splits at the LF and leaves the CR at the end, so each line holds at least one
    // character for pop_back. The final LF does not produce an extra empty line.
    for (std::string line; std::getline(in, line);) {
        line.pop_back();  // the CR
        lines.push_back(line);
    }
    return lines;
}

// The base file with some lines (numbered from 1) replaced and lines added.
std::string Edited(const std::vector<std::pair<int, std::string>>& edits,
                   const std::vector<std::string>& extra = {}) {
    std::vector<std::string> lines = BaseLines();
    for (const auto& [number, text] : edits) {
        // Numbers refer to the base file, since the extra lines come later. at() throws for a
        // number outside 1 to 53 instead of writing past the end.
        lines.at(static_cast<std::size_t>(number - 1)) = text;
    }
    lines.insert(lines.end(), extra.begin(), extra.end());
    return Crlf(lines);
}

// The first `count` lines of the base file.
std::string Truncated(int count) {
    // count must not be above 53, because resize would then add empty lines. The last line kept
    // still ends in CR LF.
    std::vector<std::string> lines = BaseLines();
    lines.resize(static_cast<std::size_t>(count));
    return Crlf(lines);
}

// Numbered from 1, so the first caption is "1) Song 1". A count of 0 gives an empty list.
std::vector<std::string> Captions(int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) {
        out.push_back(std::to_string(i) + ") Song " + std::to_string(i));
    }
    return out;
}

// Each entry starts with a blank so that the result can be appended directly to a log ending in
// "sep".
std::string CaptionLog(int count) {
    std::string out;
    for (const std::string& c : Captions(count)) {
        out += " bm=" + c;
    }
    return out;
}

// Bytes from a fixed generator, every value possible.
std::string Junk(std::size_t size, std::uint32_t seed) {
    // A linear congruential generator: seed wraps modulo 2^32, and the top byte is used because
    // the low bits of such a generator repeat after short periods. The same seed gives the same
    // bytes on every run, so a failing seed can be tried again.
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out.push_back(static_cast<char>(seed >> 24));
    }
    return out;
}

// The outcome of one load: its result and the calls the target had logged by then.
struct LoadOutcome {
    LoadResult result;
    std::string log;
};

// Writes the bytes to a file in a directory of its own and loads it. The directory is gone on
// return, so only the result, the log and the target's state can be checked. The log is never
// cleared, so each load needs a fresh target.
LoadOutcome LoadBytes(const std::string& bytes, RecordingTarget& target) {
    TempDir dir;
    const std::string path = dir.file("Cantrix.dat");
    WriteRaw(path, bytes);
    const LoadResult result = LoadSettings(path, target);
    return {result, target.log()};
}

// Makes failures readable by name. EXPECT_EQ compares two const char* by address, not by text;
// this works here because equal results come out of the same return statement and so give the same
// pointer.
const char* Name(LoadResult r) {
    switch (r) {
        case LoadResult::Loaded:
            return "Loaded";
        case LoadResult::Defaulted:
            return "Defaulted";
        case LoadResult::Stopped:
            return "Stopped";
    }
    return "?";
}

// ---------------------------------------------------------------------------
// Numbers

TEST(ParseWinIntTest, AcceptsTheProgramsIntegerForms) {
    struct Row {
        std::string text;
        std::optional<int> value;
    };
    // The accepted form is blanks, at most one sign, then decimal digits or hex digits after $ or
    // 0x, and nothing behind them. Decimal values must fit 32 signed bits. Hex values may use all
    // 32 bits and wrap: $80000008 is 2147483656, less 4294967296 gives -2147483640. $100000000
    // needs a 33rd bit and fails. The s suffix on the last text keeps its NUL as a second
    // character.
    const Row rows[] = {
        {"0", 0},
        {"800", 800},
        {"0012", 12},
        {"   42", 42},
        {"-5", -5},
        {"+7", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483640", -2147483640},
        {"$1F", 31},
        {"$1f", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$10", -16},
        {" $320", 800},
        {"$7FFFFFFF", INT_MAX},
        {"$80000008", -2147483640},  // a system colour written in hex
        {"$FFFFFFFF", -1},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"\t5", std::nullopt},
        {"5\r", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"12a", std::nullopt},
        {"$1G", std::nullopt},
        {"x10", std::nullopt},
        {"- 1", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"$100000000", std::nullopt},
        {"1\0"s, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("text \"" + row.text + "\"");
        // 12345 occurs in no row, so finding it again after a failed parse shows that the output
        // was left untouched.
        int value = 12345;
        EXPECT_EQ(ParseWinInt(row.text, value), row.value.has_value());
        EXPECT_EQ(value, row.value.value_or(12345));
    }
}

// ---------------------------------------------------------------------------
// Writing

TEST(SettingsFormatTest, FirstStartWritesTheDefaultsAndReadsThemBack) {
    // There is no file at first. The load asks the target to reset, resetSettings writes the
    // defaults to savePath, and the load then reads that file, which is why the result is Loaded
    // and not Defaulted.
    TempDir dir;
    RecordingTarget target;
    target.savePath = dir.file("Cantrix.dat");

    EXPECT_EQ(LoadSettings(target.savePath, target), LoadResult::Loaded);

    // The heights follow the sizes at four pixels to three points, rounded and negated: 8 points
    // are 10.67 pixels, written as -11, and the 10 points of the list font are 13.33, written as
    // -13.
    const std::string pageFont =
        "Size:8\r\nStyle:\r\nColor:-2147483640\r\nPitch:d\r\nName:MS Sans Serif\r\n"
        "Height:-11\r\nCharset:1\r\n";
    const std::string expected =
        "BWW:640\r\nBWH:480\r\nBWS:Nor\r\nSP:150\r\nWW:T\r\nTA:C\r\nSplSec:3\r\nNSort:T\r\n"
        "LSN:0\r\nAdvM:T\r\nWM:T\r\nLangFile:Lang\\English.lng\r\n"
        "<CaptionFont>\r\n" +
        pageFont + "<AuthorsFont>\r\n" + pageFont + "<AlbumFont>\r\n" + pageFont +
        "<TextFont>\r\n" + pageFont +
        "<SongListFont>\r\nSize:10\r\nStyle:b\r\nColor:-2147483640\r\nPitch:d\r\n"
        "Name:MS Sans Serif\r\nHeight:-13\r\nCharset:1\r\n"
        "<bookmarks>\r\n";
    // ReadFile returns an optional, which compares unequal to the text when it is empty, so a
    // missing file fails here as well.
    EXPECT_EQ(ReadFile(target.savePath), expected);
    // "reset" stands first because it wrote the file; everything after it comes from reading that
    // file back. The four page fonts are read too but leave no entry.
    EXPECT_EQ(target.log(),
              "reset state=Nor wrap=1 align=1 splash=3 names=1 row=0 adv=1 follow=1 "
              "lang=Lang\\English.lng listfont clear geom=1,640,480,150");
    // The temporary has the name of the target with ".tmp" added and must be gone after a
    // successful save.
    EXPECT_FALSE(Exists(target.savePath + ".tmp"));
}

TEST(SettingsFormatTest, StateFlagsAndAlignmentLines) {
    // Each row changes a default snapshot and names only the lines the change should affect; the
    // other lines are not compared here.
    struct Row {
        std::function<void(SettingsSnapshot&)> change;
        std::vector<std::pair<int, std::string>> lines;  // line number, expected text
    };
    const Row rows[] = {
        {[](SettingsSnapshot& s) { s.state = WindowState::Minimized; }, {{3, "BWS:Min"}}},
        {[](SettingsSnapshot& s) { s.state = WindowState::Maximized; }, {{3, "BWS:Max"}}},
        {[](SettingsSnapshot& s) { s.textAlign = 0; }, {{6, "TA:L"}}},
        {[](SettingsSnapshot& s) { s.textAlign = 2; }, {{6, "TA:R"}}},
        {[](SettingsSnapshot& s) { s.textAlign = 7; }, {{6, "TA:C"}}},
        {[](SettingsSnapshot& s) { s.textAlign = -1; }, {{6, "TA:C"}}},
        {[](SettingsSnapshot& s) {
             // The -1 and -5 below are written as they are, so the writer does not limit these
             // numbers.
             s.wordWrap = s.sortByNames = s.advancedMenus = s.followPlayer = false;
             s.selectedRow = -1;
             s.splashSeconds = -5;
         },
         {{5, "WW:F"},
          {7, "SplSec:-5"},
          {8, "NSort:F"},
          {9, "LSN:-1"},
          {10, "AdvM:F"},
          {11, "WM:F"}}},
        {[](SettingsSnapshot& s) {
             s.captionFont.bold = s.captionFont.italic = true;
             s.captionFont.underline = s.captionFont.strikeOut = true;
             s.captionFont.pitch = FontPitch::Variable;
             s.captionFont.color = RgbColor(1, 2, 3);
             s.captionFont.charset = kRussianCharset;
             s.authorsFont.italic = true;
             s.authorsFont.pitch = FontPitch::Fixed;
         },
         {{15, "Style:bius"},
          {16, "Color:197121"},
          {17, "Pitch:v"},
          {20, "Charset:204"},
          {23, "Style:i"},
          {25, "Pitch:f"}}},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        SettingsSnapshot s;
        rows[i].change(s);
        std::vector<std::string> lines;
        std::istringstream in(FormatSettings(s));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        for (const auto& [number, text] : rows[i].lines) {
            // getline removed only the LF. Expecting a CR at the end therefore also checks that
            // the lines end in CR LF.
            EXPECT_EQ(lines.at(static_cast<std::size_t>(number - 1)), text + "\r");
        }
    }
}

// Uses values that a careless reader or writer would alter: 8-bit and NUL bytes, outer and double
// blanks, an empty font name, positive font heights and a full bookmark list.
TEST(SettingsFormatTest, SaveLoadSaveGivesTheSameBytes) {
    SettingsSnapshot s;
    s.width = 1033;
    s.height = 777;
    s.splitterPosition = 321;
    s.wordWrap = false;
    s.textAlign = 2;
    s.splashSeconds = 1000;
    s.sortByNames = false;
    // Must stay below the target's 10 rows. setSelectedRow would store -1 for a larger one, and
    // the second save would differ.
    s.selectedRow = 7;
    s.advancedMenus = false;
    s.followPlayer = true;
    s.langFile = "/opt/the band/\xD0\xF3\xF1\xF1\xEA\xE8\xE9 Lang.lng";
    s.captionFont = {"\xC0\xF0\xE8\xE0\xEB Cyr",
                     -27,
                     true,
                     true,
                     false,
                     false,
                     RgbColor(200, 16, 0),
                     FontPitch::Fixed,
                     kRussianCharset};
    s.authorsFont = {"Times New Roman",   -13,         false, false, true, true, RgbColor(0, 0, 0),
                     FontPitch::Variable, kAnsiCharset};
    s.albumFont = {"  Two  Blanks ",   -16, false, true, false, true, SystemColor(5),
                   FontPitch::Default, 238};
    s.textFont = {"Courier New",    16, false, false, false, false, RgbColor(255, 255, 255),
                  FontPitch::Fixed, 255};
    s.songListFont = {
        "", -9, false, true, false, false, kWindowTextColor, FontPitch::Default, kDefaultCharset};
    // The four special captions added below bring the list to exactly kMaxBookmarks, the largest
    // number that loads without being cut.
    s.bookmarks = Captions(kMaxBookmarks - 4);
    s.bookmarks.push_back("");
    // The s suffix makes a std::string of the full literal; without it the caption would end at
    // the NUL. The bytes 1A and FF are included because some text readers take them for an end of
    // file.
    s.bookmarks.push_back("12) Nul\0Byte \x1A\xFF"s);
    s.bookmarks.push_back(" 3)  blanks  ");
    s.bookmarks.push_back("100) Last");
    const std::string saved = FormatSettings(s);

    TempDir dir;
    const std::string path = dir.file("Cantrix.dat");
    ASSERT_TRUE(SaveSettingsFile(path, saved));
    RecordingTarget target;
    ASSERT_EQ(LoadSettings(path, target), LoadResult::Loaded) << target.log();

    // Equal bytes alone would not reveal a value that the writer leaves out both times, so some
    // fields are also compared directly.
    EXPECT_EQ(FormatSettings(target.snapshot()), saved);
    EXPECT_EQ(target.state.captionFont, s.captionFont);
    EXPECT_EQ(target.state.textFont, s.textFont);
    EXPECT_EQ(target.state.bookmarks, s.bookmarks);
}

// ---------------------------------------------------------------------------
// Loading

// The calls a complete reading of the base file makes, before the bookmarks.
constexpr const char* kBaseHead =
    "state=Nor wrap=1 align=1 splash=3 names=1 row=0 adv=1 follow=1 lang=Lang\\English.lng "
    "listfont clear";

TEST(SettingsLoadTest, DamagedAndOddFiles) {
    const std::string head = kBaseHead;
    // geom comes last and only after a complete reading. A damaged file leaves the window's
    // start-up geometry in place, so the Defaulted rows below have no geom entry.
    const std::string loaded = head + " geom=1,800,600,200";
    // The CRs inside the first line have no LF behind them and so survive the loop below. The
    // reader has to drop them to get "BWW:800" and the width 800.
    std::string lfOnly = Edited({{1, "BW\rW:8\r00"}});
    // Erases one character, the CR, from each CR LF pair, which leaves a plain LF. The loop ends
    // when no pair remains.
    for (std::size_t at; (at = lfOnly.find("\r\n")) != std::string::npos;) {
        lfOnly.erase(at, 1);
    }
    const std::string tenMegabytes(10'000'000, '7');
    std::string junk = Junk(4096, 1);
    std::string junkOneLine = junk;
    // Without any LF the 4096 bytes form a single line, so the file ends long before the fixed
    // part is complete.
    std::replace(junkOneLine.begin(), junkOneLine.end(), '\n', '#');

    struct Row {
        const char* name;
        std::string bytes;
        // A bad number in the width, height or splitter line keeps the old value and the file
        // still loads. A bad alignment, splash time or selected row makes the file damaged and
        // gives Defaulted.
        LoadResult result;
        // Lines before the damage are applied in file order, and the ones after it are not.
        // "clear" follows when the bookmarks tag was found, so a damaged file cut off before its
        // tag logs only "reset".
        std::string log;
    };
    // Keys are cut off by length: "QQQQ900" loses four characters and gives the width 900. Width
    // 300 and height 299 are refused, while 447 and 300 are taken. The line limit is 65536 bytes,
    // so LangFile: with 65527 characters just fits. One byte more is damage in the fixed part, but
    // a bookmark that is too long is merely left out. Past 100 bookmarks "toomany" is logged once,
    // however many follow.
    const Row rows[] = {
        {"complete file, ending right after <bookmarks>", Edited({}), LoadResult::Loaded, loaded},
        {"no CR LF after the last line", Edited({}).substr(0, Edited({}).size() - 2),
         LoadResult::Loaded, loaded},
        {"LF line ends, CRs inside lines dropped", lfOnly, LoadResult::Loaded, loaded},
        {"keys are dropped by count, never compared",
         Edited({{1, "QQQQ900"}, {5, "ww:T"}, {6, "xy:R"}, {12, "XXXXXXXXXabc"}}),
         LoadResult::Loaded,
         "state=Nor wrap=1 align=2 splash=3 names=1 row=0 adv=1 follow=1 lang=abc listfont "
         "clear geom=1,900,600,200"},
        {"swapped width and height lines", Edited({{1, "BWH:700"}, {2, "BWW:900"}}),
         LoadResult::Loaded, head + " geom=1,700,900,200"},
        {"Min opens normal", Edited({{3, "BWS:Min"}}), LoadResult::Loaded, loaded},
        {"Max opens maximised", Edited({{3, "BWS:Max"}}), LoadResult::Loaded,
         "state=Max wrap=1 align=1 splash=3 names=1 row=0 adv=1 follow=1 "
         "lang=Lang\\English.lng listfont clear geom=0,800,600,200"},
        {"unknown state leaves the window alone", Edited({{3, "BWS:nor"}}), LoadResult::Loaded,
         loaded.substr(std::string("state=Nor ").size())},
        {"sizes below the minimum, unparsable splitter",
         Edited({{1, "BWW:300"}, {2, "BWH:299"}, {4, "SP:abc"}}), LoadResult::Loaded,
         head + " geom=1,640,480,150"},
        {"the minimum size itself, negative splitter",
         Edited({{1, "BWW:447"}, {2, "BWH:300"}, {4, "SP:-5"}}), LoadResult::Loaded,
         head + " geom=1,447,300,-5"},
        {"blanks before and hex numbers parse",
         Edited({{1, "BWW:  $1F4"}, {2, "BWH:0x190"}, {4, "SP: 77"}}), LoadResult::Loaded,
         head + " geom=1,500,400,77"},
        {"trailing blank, overflow, empty",
         Edited({{1, "BWW:800 "}, {2, "BWH:99999999999"}, {4, "SP:"}}), LoadResult::Loaded,
         head + " geom=1,640,480,150"},
        {"a 10 MB number line is too long: damage", Edited({{1, "BWW:" + tenMegabytes}}),
         LoadResult::Defaulted, "clear long=1 reset"},
        {"T/F values other than T are false",
         Edited({{5, "WW:t"}, {8, "NSort:TT"}, {10, "AdvM:F"}, {11, "WM:"}}), LoadResult::Loaded,
         "state=Nor wrap=0 align=1 splash=3 names=0 row=0 adv=0 follow=0 "
         "lang=Lang\\English.lng listfont clear geom=1,800,600,200"},
        {"alignment by its first character", Edited({{6, "TA:Lxyz"}}), LoadResult::Loaded,
         "state=Nor wrap=1 align=0 splash=3 names=1 row=0 adv=1 follow=1 "
         "lang=Lang\\English.lng listfont clear geom=1,800,600,200"},
        {"TA Cxyz is centre", Edited({{6, "TA:Cxyz"}}), LoadResult::Loaded, loaded},
        {"TA X is damage", Edited({{6, "TA:X"}}), LoadResult::Defaulted,
         "state=Nor wrap=1 clear reset"},
        {"TA lower-case c is damage", Edited({{6, "TA:c"}}), LoadResult::Defaulted,
         "state=Nor wrap=1 clear reset"},
        {"TA empty is damage", Edited({{6, "TA:"}}), LoadResult::Defaulted,
         "state=Nor wrap=1 clear reset"},
        {"SplSec 0 and negative are taken",
         Edited({{7, "SplSec:-5"}, {9, "LSN:-1"}, {12, "LangFile:"}}), LoadResult::Loaded,
         "state=Nor wrap=1 align=1 splash=-5 names=1 row=-1 adv=1 follow=1 lang= listfont "
         "clear geom=1,800,600,200"},
        {"SplSec 0", Edited({{7, "SplSec:0"}}), LoadResult::Loaded,
         "state=Nor wrap=1 align=1 splash=0 names=1 row=0 adv=1 follow=1 "
         "lang=Lang\\English.lng listfont clear geom=1,800,600,200"},
        {"SplSec abc is damage", Edited({{7, "SplSec:abc"}}), LoadResult::Defaulted,
         "state=Nor wrap=1 align=1 clear reset"},
        {"SplSec empty is damage", Edited({{7, "SplSec:"}}), LoadResult::Defaulted,
         "state=Nor wrap=1 align=1 clear reset"},
        {"LSN abc is damage", Edited({{9, "LSN:abc"}}), LoadResult::Defaulted,
         "state=Nor wrap=1 align=1 splash=3 names=1 clear reset"},
        {"LangFile: everything from the tenth character, 8-bit and NUL bytes kept",
         Edited({{12, "LangFile: C:\\\xC4ir\0x.lng "s}}), LoadResult::Loaded,
         "state=Nor wrap=1 align=1 splash=3 names=1 row=0 adv=1 follow=1 "
         "lang= C:\\\xC4ir\0x.lng  listfont clear geom=1,800,600,200"s},
        {"LangFile line shorter than its key", Edited({{12, "LangFil"}}), LoadResult::Loaded,
         "state=Nor wrap=1 align=1 splash=3 names=1 row=0 adv=1 follow=1 lang= listfont "
         "clear geom=1,800,600,200"},
        {"a LangFile line at the length limit",
         Edited({{12, "LangFile:" + std::string(kMaxSettingsLineBytes - 9, 'p')}}),
         LoadResult::Loaded,
         "state=Nor wrap=1 align=1 splash=3 names=1 row=0 adv=1 follow=1 "
         "lang=<65527 bytes> listfont clear geom=1,800,600,200"},
        {"a LangFile line one byte longer", Edited({{12, "LangFile:" + std::string(65528, 'p')}}),
         LoadResult::Defaulted,
         "state=Nor wrap=1 align=1 splash=3 names=1 row=0 adv=1 follow=1 clear long=12 reset"},
        {"a too long bookmark is left out", Edited({}, {"1) A", tenMegabytes, "3) C"}),
         LoadResult::Loaded, head + " sep bm=1) A bm=3) C long=55 geom=1,800,600,200"},
        {"ends after line 1", Truncated(1), LoadResult::Defaulted, "reset"},
        {"ends after the state line, which is not applied", Truncated(3), LoadResult::Defaulted,
         "reset"},
        {"ends after the TA line", Truncated(6), LoadResult::Defaulted, "state=Nor wrap=1 reset"},
        {"ends after the LangFile line", Truncated(12), LoadResult::Defaulted,
         "state=Nor wrap=1 align=1 splash=3 names=1 row=0 adv=1 follow=1 reset"},
        {"ends after a font tag", Truncated(13), LoadResult::Defaulted,
         "state=Nor wrap=1 align=1 splash=3 names=1 row=0 adv=1 follow=1 "
         "lang=Lang\\English.lng reset"},
        {"ends after the song-list Charset line", Truncated(52), LoadResult::Defaulted,
         "state=Nor wrap=1 align=1 splash=3 names=1 row=0 adv=1 follow=1 "
         "lang=Lang\\English.lng reset"},
        {"song-list Charset line without CR LF", Truncated(52).substr(0, Truncated(52).size() - 2),
         LoadResult::Defaulted,
         "state=Nor wrap=1 align=1 splash=3 names=1 row=0 adv=1 follow=1 "
         "lang=Lang\\English.lng reset"},
        {"empty <bookmarks> line is not checked", Truncated(52) + "\r\n", LoadResult::Loaded,
         loaded},
        {"bookmarks, an empty line is an empty caption", Edited({}, {"12) Song", "", "7) Other"}),
         LoadResult::Loaded, head + " sep bm=12) Song bm= bm=7) Other geom=1,800,600,200"},
        {"a single empty bookmark line", Edited({}) + "\r\n", LoadResult::Loaded,
         head + " sep bm= geom=1,800,600,200"},
        {"100 bookmarks", Edited({}, Captions(100)), LoadResult::Loaded,
         head + " sep" + CaptionLog(100) + " geom=1,800,600,200"},
        {"101 bookmarks", Edited({}, Captions(101)), LoadResult::Loaded,
         head + " sep" + CaptionLog(100) + " toomany geom=1,800,600,200"},
        {"150 bookmarks", Edited({}, Captions(150)), LoadResult::Loaded,
         head + " sep" + CaptionLog(100) + " toomany geom=1,800,600,200"},
        {"damaged TA keeps the bookmarks", Edited({{6, "TA:X"}}, {"3) Kept", "", "5) Also"}),
         LoadResult::Defaulted, "state=Nor wrap=1 clear sep bm=3) Kept bm= bm=5) Also reset"},
        {"damaged SplSec keeps at most 100 bookmarks", Edited({{7, "SplSec:x"}}, Captions(101)),
         LoadResult::Defaulted,
         "state=Nor wrap=1 align=1 clear sep" + CaptionLog(100) + " toomany reset"},
        {"damaged LSN keeps an empty bookmark", Edited({{9, "LSN:"}}) + "\r\n",
         LoadResult::Defaulted, "state=Nor wrap=1 align=1 splash=3 names=1 clear sep bm= reset"},
        {"damaged and too short for bookmarks",
         Edited({{6, "TA:X"}}).substr(0, Truncated(40).size()), LoadResult::Defaulted,
         "state=Nor wrap=1 reset"},
        {"binary junk on one line", junkOneLine, LoadResult::Defaulted, "reset"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // savePath stays empty and resetSucceeds true, so a reset writes nothing and a damaged
        // file ends in Defaulted.
        RecordingTarget target;
        const LoadOutcome out = LoadBytes(row.bytes, target);
        EXPECT_EQ(out.log, row.log);
        EXPECT_EQ(Name(out.result), Name(row.result));
    }

    // Junk with line ends: whatever it says, it is damage, and the start-up
    // geometry stays.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("junk seed " + std::to_string(seed));
        RecordingTarget target;
        // Junk may contain lines that happen to be accepted, so the log before the final "reset"
        // is left open and only its end is checked.
        const LoadOutcome out = LoadBytes(Junk(8192, seed), target);
        EXPECT_EQ(Name(out.result), Name(LoadResult::Defaulted));
        EXPECT_TRUE(out.log.ends_with("reset")) << out.log;
        EXPECT_EQ(out.log.find("geom"), std::string::npos);
    }
}

TEST(SettingsLoadTest, FontBlocks) {
    // Each field is set away from the value the rows put in the file, so a kept value can be told
    // from one that was read.
    WinFont italicFixed;  // what the caption font holds before loading
    italicFixed.italic = true;
    italicFixed.pitch = FontPitch::Fixed;
    italicFixed.color = RgbColor(9, 9, 9);
    italicFixed.charset = 77;
    italicFixed.height = -40;

    struct Row {
        const char* name;
        std::vector<std::string> lines;        // the seven value lines of the caption block
        std::function<void(WinFont&)> expect;  // applied to italicFixed
    };
    // A value that does not parse keeps the old one, except for the name, which is always taken,
    // even when empty. Style letters count only in lower case; one is enough to replace the whole
    // style, while none keeps it. Charset accepts 0 to 255, so 256 and -1 are ignored. Height wins
    // over Size when both parse.
    const Row rows[] = {
        {"all values",
         {"Size:12", "Style:bius", "Color:255", "Pitch:v", "Name: Courier  New ", "Height:-17",
          "Charset:204"},
         [](WinFont& f) {
             f = {" Courier  New ", -17, true, true, true, true, 255, FontPitch::Variable, 204};
         }},
        {"height missing: the size decides",
         {"Size:12", "Style:", "Color:", "Pitch:", "Name:", "Height:abc", "Charset:"},
         [](WinFont& f) {
             f.name = "";
             // 12 points times 4 / 3 are 16 pixels, stored as -16. Colour, style, pitch and
             // charset stay as they were because their lines are empty.
             f.height = -16;
         }},
        {"nothing parses: all kept",
         {"Size:x", "Style:xyz BIUS", "Color:abc", "Pitch:F", "Name:MS Sans Serif",
          "Height:", "Charset:256"},
         [](WinFont& f) { f.name = "MS Sans Serif"; }},
        {"style letters anywhere replace the style; pitch v over f over d",
         {"Size:8", "Style:x s-b", "Color:-2147483640", "Pitch:dfv", "Name:A", "Height:-11",
          "Charset:-1"},
         [](WinFont& f) {
             f.bold = f.strikeOut = true;
             f.italic = false;
             f.pitch = FontPitch::Variable;
             f.color = kWindowTextColor;
             f.name = "A";
             f.height = -11;
         }},
        {"f over d",
         {"Size:8", "Style:u", "Color:$FF", "Pitch:df", "Name:A", "Height:11", "Charset:0"},
         [](WinFont& f) {
             f.underline = true;
             f.italic = false;
             f.color = 255;
             f.name = "A";
             // A positive height is kept with its sign; it is not turned into the negative form
             // that sizes produce.
             f.height = 11;
             f.charset = 0;
         }},
        {"d alone",
         {"Size:8", "Style:", "Color:1", "Pitch:xd", "Name:A", "Height:-11", "Charset:255"},
         [](WinFont& f) {
             f.pitch = FontPitch::Default;
             f.color = 1;
             f.name = "A";
             f.height = -11;
             f.charset = 255;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::pair<int, std::string>> edits;
        for (std::size_t i = 0; i < row.lines.size(); ++i) {
            edits.emplace_back(14 + static_cast<int>(i), row.lines[i]);
        }
        RecordingTarget target;
        target.state.captionFont = italicFixed;
        ASSERT_EQ(Name(LoadBytes(Edited(edits), target).result), Name(LoadResult::Loaded));
        WinFont expected = italicFixed;
        row.expect(expected);
        EXPECT_EQ(target.state.captionFont, expected);
        // The authors block of the base file holds the default font, so a difference here would
        // mean that caption values reached the wrong font.
        EXPECT_EQ(target.state.authorsFont, WinFont());
    }

    // The song-list block is read into a new font, not into the list's own:
    // an empty style leaves it without the bold of the list's design font.
    RecordingTarget target;
    ASSERT_EQ(Name(LoadBytes(Edited({{47, "Style:"}, {48, "Color:12"}}), target).result),
              Name(LoadResult::Loaded));
    // The rest of the block was written from DefaultListFont, so only the two edited values
    // differ.
    WinFont expected = DefaultListFont();
    expected.bold = false;
    expected.color = 12;
    EXPECT_EQ(target.state.songListFont, expected);
    EXPECT_EQ(target.state.textFont, WinFont());
}

TEST(SettingsLoadTest, MissingEmptyOrUnreadableFile) {
    struct Row {
        const char* name;
        std::optional<std::string> bytes;  // none: no file
        // True gives the target a savePath, so the reset writes a real file. resetSucceeds then
        // has no influence, as the result comes from the save.
        bool resetWrites;
        bool resetSucceeds;
        LoadResult result;
        std::string log;
    };
    const std::string readBack = std::string("reset ") + kBaseHead + " geom=1,640,480,150";
    // A missing or empty file leads to one reset and one second reading. If the reset fails, the
    // load stops. If the file is still missing afterwards, the error is reported and the load
    // stops; if it is still empty, a second reset ends it as Defaulted, so the load does not go
    // round forever.
    const Row rows[] = {
        {"missing, defaults written and read back", std::nullopt, true, true, LoadResult::Loaded,
         readBack},
        {"missing, the save fails", std::nullopt, false, false, LoadResult::Stopped, "reset"},
        {"missing, still missing after the reset", std::nullopt, false, true, LoadResult::Stopped,
         "reset ioerr=" + std::to_string(ENOENT)},
        {"empty, defaults written and read back", "", true, true, LoadResult::Loaded, readBack},
        {"empty, the save fails", "", false, false, LoadResult::Stopped, "reset"},
        {"empty, still empty after the reset", "", false, true, LoadResult::Defaulted,
         "reset reset"},
        {"damaged, the save fails", Truncated(6), false, false, LoadResult::Stopped,
         "state=Nor wrap=1 reset"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string path = dir.file("Cantrix.dat");
        if (row.bytes) {
            WriteRaw(path, *row.bytes);
        }
        RecordingTarget target;
        target.resetSucceeds = row.resetSucceeds;
        if (row.resetWrites) {
            target.savePath = path;
        }
        EXPECT_EQ(Name(LoadSettings(path, target)), Name(row.result));
        EXPECT_EQ(target.log(), row.log);
    }

    // A directory opens but cannot be read.
    TempDir dir;
    RecordingTarget target;
    // No "reset" is expected here: a path that exists but cannot be read is reported and not
    // replaced by defaults.
    EXPECT_EQ(Name(LoadSettings(dir.path(), target)), Name(LoadResult::Stopped));
    EXPECT_EQ(target.log(), "ioerr=" + std::to_string(EISDIR));
}

TEST(SettingsLoadTest, DamagedFileKeepsItsBookmarksInTheRewrite) {
    TempDir dir;
    RecordingTarget target;
    target.savePath = dir.file("Cantrix.dat");
    target.state.textFont.bold = true;  // changed by the defaults
    const std::vector<std::string> bookmarks = {"4) First", "", "17) Third"};
    WriteRaw(target.savePath, Edited({{5, "WW:F"}, {9, "LSN:bad"}}, bookmarks));

    EXPECT_EQ(Name(LoadSettings(target.savePath, target)), Name(LoadResult::Defaulted));

    // Width, height, splitter and list font keep their start-up values; the
    // lines before the damage were applied.
    SettingsSnapshot expected;
    expected.width = 640;
    expected.height = 480;
    expected.splitterPosition = 150;
    expected.wordWrap = false;
    expected.selectedRow = 0;
    expected.langFile = "Lang\\English.lng";
    expected.songListFont = DefaultListFont();
    expected.bookmarks = bookmarks;
    // The bookmarks must reach the target before resetSettings saves, or the rewritten file would
    // lose them.
    EXPECT_EQ(ReadFile(target.savePath), FormatSettings(expected));
}

// ---------------------------------------------------------------------------
// Parsing without a window

std::string Findings(const ParsedSettings& p) {
    // Writes each finding as kind@line, separated by blanks. The names are indexed by the numeric
    // value of the kind, so their order must follow the enumeration.
    std::string out;
    for (const SettingsFinding& f : p.findings) {
        static const char* const names[] = {"cannot-open", "empty",    "damaged",
                                            "too-long",    "too-many", "read-error"};
        out += out.empty() ? "" : " ";
        out += names[static_cast<int>(f.kind)] + std::string("@") + std::to_string(f.line);
    }
    return out;
}

TEST(SettingsParseTest, FindingsNameWhatIsWrongAndWhere) {
    struct Row {
        const char* name;
        std::string bytes;
        int linesTaken;
        std::string findings;
        std::size_t bookmarks;
    };
    const Row rows[] = {
        {"complete", Edited({}, {"1) A"}), 52, "", 1},
        {"empty", "", 0, "empty@1", 0},
        {"ends after line 10: line 11 is missing", Truncated(10), 9, "damaged@11", 0},
        {"bad alignment", Edited({{6, "TA:X"}}), 5, "damaged@6", 0},
        {"bad row", Edited({{9, "LSN:?"}}), 8, "damaged@9", 0},
        {"101 bookmarks", Edited({}, Captions(101)), 52, "too-many@154", 100},
        {"too long in the fixed part",
         Edited({{20, "Charset:" + std::string(kMaxSettingsLineBytes, '1')}}), 19,
         "too-long@20 damaged@20", 0},
        {"too long bookmark", Edited({}, {std::string(kMaxSettingsLineBytes + 1, 'x'), "2) B"}), 52,
         "too-long@54", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Parsing needs no target; a default snapshot supplies the values for whatever the text
        // does not set.
        const ParsedSettings p = ParseSettings(row.bytes, SettingsSnapshot{});
        EXPECT_EQ(p.linesTaken, row.linesTaken);
        EXPECT_EQ(Findings(p), row.findings);
        EXPECT_EQ(p.values.bookmarks.size(), row.bookmarks);
        EXPECT_EQ(p.complete(), row.linesTaken == 52);
    }

    TempDir dir;
    const ParsedSettings missing = ReadSettingsFile(dir.file("None.dat"), SettingsSnapshot{});
    ASSERT_EQ(missing.findings.size(), 1u);
    EXPECT_EQ(missing.findings[0], (SettingsFinding{SettingsFinding::Kind::CannotOpen, 0, ENOENT}));
    const ParsedSettings directory = ReadSettingsFile(dir.path(), SettingsSnapshot{});
    EXPECT_EQ(Findings(directory), "read-error@1");
    EXPECT_EQ(directory.findings[0].error, EISDIR);
}

// The base file with lines inserted before line `at` (numbered from 1), or
// with `count` lines from `at` on removed.
std::vector<std::string> Inserted(int at, const std::vector<std::string>& lines) {
    std::vector<std::string> out = BaseLines();
    out.insert(out.begin() + (at - 1), lines.begin(), lines.end());
    return out;
}
std::vector<std::string> Removed(int at, int count) {
    std::vector<std::string> out = BaseLines();
    out.erase(out.begin() + (at - 1), out.begin() + (at - 1 + count));
    return out;
}
// Takes the list by value so that it can wrap Inserted or Removed. The number then counts lines in
// the changed list, not in the base file.
std::vector<std::string> Replaced(std::vector<std::string> lines, int at, const std::string& text) {
    lines.at(static_cast<std::size_t>(at - 1)) = text;
    return lines;
}
std::string WithBookmarks(std::vector<std::string> lines, const std::vector<std::string>& extra) {
    lines.insert(lines.end(), extra.begin(), extra.end());
    return Crlf(lines);
}

TEST(SettingsParseTest, BookmarksAreExactlyTheLinesAfterTheirTag) {
    const std::vector<std::string> marks = {"4) First", "", "17) Third"};
    struct Row {
        const char* name;
        std::string bytes;
        bool complete;
        std::vector<std::string> bookmarks;
    };
    const Row rows[] = {
        {"one line too many in the fixed part", WithBookmarks(Inserted(20, {"Extra:1"}), marks),
         true, marks},
        {"one line missing in the fixed part", WithBookmarks(Removed(30, 1), marks), true, marks},
        {"eight lines missing", WithBookmarks(Removed(14, 8), Captions(9)), true, Captions(9)},
        {"damaged, one line too many",
         WithBookmarks(Replaced(Inserted(20, {"Extra:1"}), 6, "TA:X"), marks), false, marks},
        {"damaged, one line missing", WithBookmarks(Replaced(Removed(30, 1), 7, "SplSec:x"), marks),
         false, marks},
        {"damaged by its end, lines missing", WithBookmarks(Removed(14, 30), marks), false, marks},
        {"damaged, 101 lines after the tag",
         WithBookmarks(Replaced(Removed(14, 3), 6, "TA:?"), Captions(101)), false, Captions(100)},
        {"damaged, no tag: nothing",
         WithBookmarks(Replaced(BaseLines(), 53, "<Bookmarks>"), marks)
             .substr(0, Truncated(20).size()),
         false,
         {}},
        {"complete, no tag: the lines after line 53",
         WithBookmarks(Replaced(BaseLines(), 53, "<Bookmarks>"), marks), true, marks},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ParsedSettings p = ParseSettings(row.bytes, SettingsSnapshot{});
        EXPECT_EQ(p.complete(), row.complete) << Findings(p);
        EXPECT_EQ(p.values.bookmarks, row.bookmarks);
    }

    // The rewrite of a damaged file with a line too many carries exactly the
    // bookmarks over.
    TempDir dir;
    RecordingTarget target;
    target.savePath = dir.file("Cantrix.dat");
    WriteRaw(target.savePath,
             WithBookmarks(Replaced(Inserted(20, {"Extra:1"}), 9, "LSN:x"), marks));
    ASSERT_EQ(Name(LoadSettings(target.savePath, target)), Name(LoadResult::Defaulted));
    const std::optional<std::string> rewritten = ReadFile(target.savePath);
    ASSERT_TRUE(rewritten.has_value());
    // The tag directly before "4) First" shows that no line of the shifted font blocks was taken
    // for a bookmark.
    EXPECT_TRUE(rewritten->ends_with("<bookmarks>\r\n4) First\r\n\r\n17) Third\r\n")) << *rewritten;
}

TEST(SettingsParseTest, ExtremeNumbersAreKeptAsRead) {
    const std::string bytes = Edited({{1, "BWW:2147483647"},
                                      {2, "BWH:2147483647"},
                                      {4, "SP:-2147483648"},
                                      {7, "SplSec:99999"},
                                      {9, "LSN:2147483647"},
                                      {14, "Size:-1610612736"},
                                      {19, "Height:-2147483648"},
                                      {51, "Height:2147483647"}});
    const ParsedSettings p = ParseSettings(bytes, SettingsSnapshot{});
    ASSERT_TRUE(p.complete()) << Findings(p);
    EXPECT_EQ(p.values.width, INT_MAX);
    EXPECT_EQ(p.values.splitterPosition, INT_MIN);
    // Parsing keeps 99999; the limit of 1000 is applied only by SplashWaitSeconds, so saving does
    // not change the user's value.
    EXPECT_EQ(p.values.splashSeconds, 99999);
    EXPECT_EQ(p.values.captionFont.height, INT_MIN);
    EXPECT_EQ(p.values.songListFont.height, INT_MAX);
    // Written back as they were read.
    EXPECT_EQ(FormatSettings(p.values), Edited({{1, "BWW:2147483647"},
                                                {2, "BWH:2147483647"},
                                                {4, "SP:-2147483648"},
                                                {7, "SplSec:99999"},
                                                {9, "LSN:2147483647"},
                                                {14, "Size:1610612736"},
                                                {19, "Height:-2147483648"},
                                                {51, "Height:2147483647"},
                                                {46, "Size:-1610612735"}}));
}

TEST(SettingsBoundsTest, DrawingAndWaitingAreBounded) {
    // Expects the absolute height, capped at 2048. INT_MIN is included because its absolute value
    // does not fit an int, so a simple negation would overflow.
    const std::pair<int, int> heights[] = {
        {0, 0},        {-11, 11},       {11, 11},        {-2048, 2048},  {2049, 2048},
        {46341, 2048}, {INT_MAX, 2048}, {INT_MIN, 2048}, {-46341, 2048}, {INT_MIN + 1, 2048},
    };
    for (const auto& [height, drawn] : heights) {
        EXPECT_EQ(DrawnPixelHeight(height), drawn) << height;
    }
    // Expects the range 0 to 1000: negative times give no wait, and both sides of the upper limit
    // are tried with 1000 and 1001.
    const std::pair<int, int> waits[] = {{INT_MIN, 0}, {-1, 0},       {0, 0},
                                         {1, 1},       {3, 3},        {1000, 1000},
                                         {1001, 1000}, {99999, 1000}, {INT_MAX, 1000}};
    for (const auto& [seconds, wait] : waits) {
        EXPECT_EQ(SplashWaitSeconds(seconds), wait) << seconds;
    }
    // Sizes whose pixel height is out of 32 bits, or is -2^31.
    WinFont f;
    for (const int points : {INT_MIN, INT_MAX, -1610612736, 1610612736}) {
        f.setSize(points);
        EXPECT_LE(f.size(), 1610612736);  // and no overflow on the way (see the sanitizer build)
    }
    // The pixel height is -1610612736 * 4 / 3 = -2147483648. Its negation has no 32-bit value, and
    // the height is expected to stay INT_MIN.
    f.setSize(-1610612736);
    EXPECT_EQ(f.height, INT_MIN);
    f.setSize(INT_MAX);
    EXPECT_EQ(f.height, 1);  // -MulDiv, which gives -1 beyond 32 bits
}

// ---------------------------------------------------------------------------
// Saving

class SaveSettingsFileTest : public ::testing::Test {
protected:
    // Fixes the umask so that a new file gets 0666 without 022, that is 0644, whatever the
    // environment uses. The umask belongs to the whole process, so TearDown puts the old one back.
    void SetUp() override { oldMask_ = ::umask(022); }
    void TearDown() override { ::umask(oldMask_); }

    TempDir dir_;
    // Initialised from dir_, which must therefore stay declared before it.
    std::string path_ = dir_.file("Cantrix.dat");

private:
    mode_t oldMask_ = 0;
};

TEST_F(SaveSettingsFileTest, NewFileGetsTheUmaskModeAndNoTemporaryRemains) {
    ASSERT_TRUE(SaveSettingsFile(path_, "one\r\n"));
    EXPECT_EQ(ReadFile(path_), "one\r\n");
    EXPECT_EQ(ModeOf(path_), 0644u);
    EXPECT_FALSE(Exists(path_ + ".tmp"));

    // Replacing keeps the old permission bits.
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
    // A freshly created file would get 0644 under this umask, so 0600 afterwards shows that the
    // mode was taken from the file being replaced.
    ASSERT_TRUE(SaveSettingsFile(path_, "two\r\n"));
    EXPECT_EQ(ReadFile(path_), "two\r\n");
    EXPECT_EQ(ModeOf(path_), 0600u);
    EXPECT_FALSE(Exists(path_ + ".tmp"));

    // An empty file is still a complete one.
    ASSERT_TRUE(SaveSettingsFile(path_, ""));
    EXPECT_EQ(ReadFile(path_), "");

    // A relative path lands in the current directory.
    const auto oldDir = std::filesystem::current_path();
    // Changes the directory of the whole process. The check that follows is an EXPECT, so a
    // failure there still reaches the line that restores it before the temporary directory is
    // removed.
    std::filesystem::current_path(dir_.path());
    EXPECT_TRUE(SaveSettingsFile("Relative.dat", "three"));
    std::filesystem::current_path(oldDir);
    EXPECT_EQ(ReadFile(dir_.file("Relative.dat")), "three");
}

TEST_F(SaveSettingsFileTest, StaleTemporaryIsReplaced) {
    WriteRaw(path_ + ".tmp", "left over from a crash, much longer than the new file");
    // Read-only and longer than the new text: opening it for writing would be refused to an
    // ordinary user, and writing over it without truncation would leave an old tail.
    ASSERT_EQ(::chmod((path_ + ".tmp").c_str(), 0444), 0);
    ASSERT_TRUE(SaveSettingsFile(path_, "new"));
    EXPECT_EQ(ReadFile(path_), "new");
    // The mode must not come from the 0444 leftover; as no target existed, the umask decides.
    EXPECT_EQ(ModeOf(path_), 0644u);
    EXPECT_FALSE(Exists(path_ + ".tmp"));
}

TEST_F(SaveSettingsFileTest, ReadOnlyFileIsLeftAsItIs) {
    WriteRaw(path_, "old");
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    // Replacing a file by rename needs write permission on the directory, not on the file. The
    // rename alone would succeed here, so the refusal has to come from the file's own mode.
    EXPECT_FALSE(SaveSettingsFile(path_, "new"));
    EXPECT_EQ(ReadFile(path_), "old");
    EXPECT_EQ(ModeOf(path_), 0444u);
    EXPECT_FALSE(Exists(path_ + ".tmp"));
}

TEST_F(SaveSettingsFileTest, ReadOnlyDirectoryRefuses) {
    WriteRaw(path_, "old");
    // Without write permission on the directory an ordinary user can create no temporary and
    // rename nothing, so both an existing and a new target must be refused.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
    EXPECT_FALSE(SaveSettingsFile(path_, "new"));
    EXPECT_FALSE(SaveSettingsFile(dir_.file("Other.dat"), "new"));
    // Restored before the remaining checks; the mode is not part of what they examine.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    EXPECT_EQ(ReadFile(path_), "old");
    EXPECT_FALSE(Exists(dir_.file("Other.dat")));
    EXPECT_FALSE(Exists(path_ + ".tmp"));
}

TEST_F(SaveSettingsFileTest, FailedStepsReplaceNothingAndRemoveTheTemporary) {
    // The target is a directory: the rename fails after the temporary is written.
    const std::string directory = dir_.file("Taken");
    ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
    // A regular file cannot be renamed onto a directory, so the failure comes at the last step,
    // when the temporary already exists and has to be removed again.
    EXPECT_FALSE(SaveSettingsFile(directory, "new"));
    EXPECT_TRUE(std::filesystem::is_directory(directory));
    EXPECT_FALSE(Exists(directory + ".tmp"));

    EXPECT_FALSE(SaveSettingsFile(dir_.file("Missing/Cantrix.dat"), "new"));
    EXPECT_FALSE(SaveSettingsFile("", "new"));
}

// ---------------------------------------------------------------------------
// Killed while saving

#ifdef SETTINGS_SAVE_CHILD

// The saver program, started with its output on a pipe. Still running at
// destruction, it is killed.
class Child {
public:
    explicit Child(const std::vector<std::string>& args) {
        std::vector<std::string> all = {SETTINGS_SAVE_CHILD};
        all.insert(all.end(), args.begin(), args.end());
        // execv wants an array of writable char pointers ended by a null pointer. They point into
        // the strings of all, which must not change or go away before the fork.
        std::vector<char*> argv;
        for (std::string& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        int fds[2];
        // O_CLOEXEC closes both original pipe ends when the saver starts, while the copy made by
        // dup2 does not inherit the flag and stays open as its output. If the pipe fails, both
        // members remain -1 and started() is false.
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        // The parent has closed its write end by now. If it stayed open, reading would never reach
        // an end after the saver has gone.
        out_ = fds[0];
    }
    // The object owns a process and a descriptor; a copy would kill and close them a second time.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        // kill with -1 would signal every process the user may signal, so the test for a positive
        // id matters. It also skips a saver that wait() has already collected.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) {
            ::close(out_);
        }
    }

    bool started() const { return pid_ > 0 && out_ >= 0; }

    // Reads one byte of the output, waiting at most 10 s; none at its end.
    std::optional<char> readByte() {
        // The end of the output also wakes poll; read then returns 0 and no value is given. A
        // timeout and an error come out the same way, so a hanging saver cannot block the test
        // here.
        pollfd p{out_, POLLIN, 0};
        char c;
        if (::poll(&p, 1, 10'000) <= 0 || ::read(out_, &c, 1) != 1) {
            return std::nullopt;
        }
        return c;
    }

    // Reads until the write end is closed, which in practice means until the saver has ended. It
    // has no timeout, unlike readByte.
    std::string readAll() {
        std::string out;
        char buf[65536];
        for (ssize_t n; (n = ::read(out_, buf, sizeof buf)) > 0;) {
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }

    // Waits for the end; the wait status.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Once collected, the process id may be given to another process, so it is forgotten here
        // and the destructor sends no signal.
        pid_ = -1;
        return status;
    }

    // Kills the saver and returns how many saves it reported done.
    int kill() {
        ::kill(pid_, SIGKILL);
        // Collected before the output is read; bytes already in the pipe stay readable after the
        // writer's death.
        const int status = wait();
        // The saver loops forever unless a save or a write fails, so any other end than SIGKILL
        // means that a save went wrong.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saver ended by itself, status " << status;
        const std::string rest = readAll();
        // A kill between a finished save and its dot leaves that save uncounted, so the number can
        // be one too low.
        return static_cast<int>(std::count(rest.begin(), rest.end(), '.'));
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// Gets the expected bytes from the saver itself, so the test need not repeat the values of its two
// snapshots.
std::string PrintedSnapshot(const char* which) {
    Child child({"--print", which});
    EXPECT_TRUE(child.started());
    // Must come before wait(): the texts are over 90,000 bytes, more than a pipe usually holds,
    // and the saver would block on writing while the test waited for it to end.
    std::string bytes = child.readAll();
    const int status = child.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return bytes;
}

TEST(SaveSettingsFileKillTest, KilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    const std::string a = PrintedSnapshot("a");
    const std::string b = PrintedSnapshot("b");
    // A small file would be written so fast that hardly any kill could fall into the middle of a
    // save.
    ASSERT_GT(a.size(), 50'000u);
    ASSERT_NE(a, b);

    TempDir dir;
    const std::string path = dir.file("Cantrix.dat");
    // Puts a complete file in place first, so one must be there even if the saver is killed before
    // its first save is done. The saver starts with B, so that save already changes the content.
    ASSERT_TRUE(SaveSettingsFile(path, a));

    // A new seed on each run tries other moments; the trace prints it when a check fails.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 30'000);
    int saves = 0;
    // The ASSERTs return only from the lambda, so a failed round is recorded and the loop goes on.
    // A half-written or empty file would match neither text and is reported with its size.
    auto check = [&](int round) {
        const std::optional<std::string> now = ReadFile(path);
        ASSERT_TRUE(now.has_value()) << "round " << round << ": the file is missing";
        ASSERT_TRUE(*now == a || *now == b)
            << "round " << round << ": " << now->size() << " bytes, neither file";
    };
    for (int round = 0; round < 40; ++round) {
        Child child({path});
        ASSERT_TRUE(child.started());
        // The saver writes S after building both texts and right before its first save, so the
        // random delay of up to 30 ms is measured from there and not from the program start.
        ASSERT_EQ(child.readByte(), 'S');
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        saves += child.kill();
        check(round);
    }

    // One more round that surely saved a few times.
    Child child({path});
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.readByte(), 'S');
    for (int i = 0; i < 3; ++i) {
        // The random delays may all end before a save is complete. Waiting for three dots makes
        // sure that B, A and B have each replaced the file before this kill.
        ASSERT_EQ(child.readByte(), '.');
    }
    // The three dots were already taken from the pipe, and kill() counts only the rest.
    saves += 3 + child.kill();
    check(40);
    std::cout << "[          ] " << saves << " saves completed in all\n";
}

#endif  // SETTINGS_SAVE_CHILD

}  // namespace
}  // namespace cantrix
