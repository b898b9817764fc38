#include "core/library/search.h"
#include "search_reference.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/io/linereader.h"
#include "core/library/textsdb.h"

namespace cantrix {
namespace {

using Lines = std::vector<std::string>;

// Upper case in Windows-1252: ASCII letters, the accented letters E0-FE
// (without the division sign F7), and the four letters whose capitals lie in
// 80-9F.
UpperTable Windows1252UpperTable() {
    UpperTable t = AsciiUpperTable();
    for (int b = 0xE0; b <= 0xFE; ++b) {
        if (b != 0xF7) {
            t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b - 0x20);
        }
    }
    t[0x9A] = 0x8A;
    t[0x9C] = 0x8C;
    t[0x9E] = 0x8E;
    t[0xFF] = 0x9F;
    return t;
}

// ---------------------------------------------------------------------------
// Title search

TEST(TitleSearch, PrefixRulesStartAndCase) {
    const TitleStore titles = {
        "Under the Harbour",     // song 1: holds the word later on
        "Harbour Lights",        // song 2
        "harbour song",          // song 3
        "Harb",                  // song 4: shorter than most searches
        "Harbour Lights Again",  // song 5
        "\xC9lan",               // song 6: "Elan" with E acute (Windows-1252)
    };
    const UpperTable ascii = AsciiUpperTable();
    const UpperTable cp1252 = Windows1252UpperTable();
    struct Case {
        const char* s;
        int startSong;
        bool matchCase;
        const UpperTable* upper;
        int expected;
    };
    const Case cases[] = {
        // Small letters find the capitalised beginning, not the later word.
        {"harbour", 0, false, &ascii, 1},
        // Global search (start 0) finds the same first title every time.
        {"harbour", 0, false, &ascii, 1},
        // With match case only the title spelt that way.
        {"harbour", 0, true, &ascii, 2},
        {"Harbour", 0, true, &ascii, 1},
        // The search starts after the current song: song 2 is current.
        {"harbour", 2, false, &ascii, 2},
        {"harbour l", 2, false, &ascii, 4},
        // A title shorter than the text never matches.
        {"Harbour Lights Again and Again", 0, false, &ascii, -1},
        {"Harb", 2, true, &ascii, 3},
        // The last song current, or beyond the end: nothing is examined.
        {"Harb", 6, false, &ascii, -1},
        {"Harb", 50, false, &ascii, -1},
        // An empty text matches nothing.
        {"", 0, false, &ascii, -1},
        {"", 0, true, &ascii, -1},
        // The table decides what case means.
        {"\xE9la", 0, false, &cp1252, 5},
        {"\xE9la", 0, false, &ascii, -1},
        {"\xE9la", 0, true, &cp1252, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("s=\"") + c.s + "\" start=" + std::to_string(c.startSong) +
                     " matchCase=" + std::to_string(c.matchCase));
        EXPECT_EQ(FindTitle(titles, c.s, c.startSong, c.matchCase, *c.upper), c.expected);
    }
    EXPECT_EQ(FindTitle(TitleStore{}, "a", 0, false, ascii), -1);
}

// ---------------------------------------------------------------------------
// Text search: helpers

using Outcome = test::SearchOutcome;

Outcome Found(int song, int position) {
    return {ReadResult::Ok, true, {song, position}};
}
const Outcome kNoMatch{ReadResult::Ok, false, {}};

struct Query {
    std::string s;
    int startSong = 0;
    int startPosition = 0;
    bool matchCase = false;
    UpperTable upper = AsciiUpperTable();
};

Outcome ReferenceFindText(std::string_view bytes, const Query& q) {
    return test::ReferenceFindText(bytes, q.s, q.startSong, q.startPosition, q.matchCase, q.upper);
}

std::string TempPath() {
    static int counter = 0;
    return (std::filesystem::path(testing::TempDir()) /
            ("search_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) +
             ".lrb"))
        .string();
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Outcome ViaLineReader(LineReader in, const Query& q) {
    Outcome o;
    o.result =
        FindText(in, q.s, q.startSong, q.startPosition, q.matchCase, q.upper, o.found, o.match);
    return o;
}

Outcome ViaBytes(std::string_view bytes, const Query& q, std::size_t buffer) {
    Outcome o;
    o.result = FindTextInBytes(bytes, q.s, q.startSong, q.startPosition, q.matchCase, q.upper,
                               o.found, o.match, buffer);
    return o;
}

Outcome ViaFile(const std::string& path, const Query& q, std::size_t buffer) {
    Outcome o;
    o.result = FindTextInFile(path, q.s, q.startSong, q.startPosition, q.matchCase, q.upper,
                              o.found, o.match, buffer);
    return o;
}

// Runs the search in every form (line reader over bytes and over a file, the
// block reader over bytes with tiny to large blocks, and over a file) and
// expects one answer from all of them; returns it.
Outcome Search(std::string_view bytes, const Query& q, bool withFiles = true) {
    const Outcome first = ViaLineReader(
        LineReader::fromBytes(bytes, LineReader::kDefaultBufferBytes, kTextsLineCap), q);
    for (std::size_t buffer :
         {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64}, kSearchBufferBytes}) {
        SCOPED_TRACE("block reader over bytes, buffer " + std::to_string(buffer));
        EXPECT_EQ(ViaBytes(bytes, q, buffer), first);
    }
    if (withFiles) {
        const std::string path = TempPath();
        WriteFile(path, bytes);
        EXPECT_EQ(ViaLineReader(OpenTextsFile(path), q), first) << "line reader, file";
        EXPECT_EQ(ViaFile(path, q, 5), first) << "file, buffer 5";
        EXPECT_EQ(ViaFile(path, q, kSearchBufferBytes), first) << "file";
        std::remove(path.c_str());
    }
    return first;
}

Query Text(std::string s, int startSong = 0, int startPosition = 0, bool matchCase = false) {
    Query q;
    q.s = std::move(s);
    q.startSong = startSong;
    q.startPosition = startPosition;
    q.matchCase = matchCase;
    return q;
}

// A database in the program's own form: CR LF, one record per song, a closing
// separator.
struct Song {
    std::string title, authors, album;
    Lines lyrics;
};

std::string Database(const std::vector<Song>& songs, bool closed = true) {
    std::string out;
    for (const Song& s : songs) {
        out += "-\r\n" + s.title + "\r\n" + s.authors + "\r\n" + s.album + "\r\n";
        for (const std::string& l : s.lyrics) {
            out += l + "\r\n";
        }
    }
    if (closed) {
        out += "-\r\n";
    }
    return out;
}

// The page the program shows for a song, in the page's own positions: the
// record's lines, each line break counting two (CR LF).
std::string PageOf(std::string_view db, int song) {
    LineReader in = LineReader::fromBytes(db);
    Lines record;
    EXPECT_EQ(ReadSongRecord(in, song, record), ReadResult::Ok);
    std::string page;
    for (std::size_t i = 0; i < record.size(); ++i) {
        page += (i > 0 ? "\r\n" : "") + record[i];
    }
    return page;
}

// Where the page of `song` shows `text` (its n-th appearance on the page).
int PagePosition(std::string_view db, int song, std::string_view text, int nth = 1) {
    const std::string page = PageOf(db, song);
    std::size_t at = std::string::npos;
    for (int i = 0; i < nth; ++i) {
        at = page.find(text, at == std::string::npos ? 0 : at + 1);
        EXPECT_NE(at, std::string::npos) << text;
    }
    return static_cast<int>(at);
}

const std::vector<Song> kSongs = {
    {"Callow Bay",
     "Words: Tamsin / Music: Dez",
     "Album: FIRST LIGHT",
     {"The gulls are crying", "over the harbour wall", "", "the gulls, the gulls"}},
    {"Harbour Lights",
     "Words: Harbour Crew",
     "Album: HARBOUR",
     {"Lights on the water", "GULLS in the night"}},
    // A record without lyric lines: the next separator follows the album line.
    {"Interlude", "Words: none", "Album: FIRST LIGHT", {}},
    // Its title would be searched as a lyric line by a reader that took the
    // separator above for one.
    {"Grey Gull Song",
     "Words: Tamsin",
     "Album: HARBOUR",
     {"one grey gull", "  - a line with a hyphen", "--", "gull gull gull"}},
};
const std::string kDb = Database(kSongs);

// ---------------------------------------------------------------------------
// Text search: behaviour

TEST(TextSearch, FindNextWalksTheOccurrencesInOrder) {
    // Each search continues after the one before, as the program's caret does:
    // the start position is the found position + 1.
    struct Step {
        int song;
        std::string_view text;
        int nth;
    };
    const Step gull[] = {
        {1, "gulls are", 1},
        // The second occurrence in "the gulls, the gulls" is never found.
        {1, "gulls, the", 1},
        {2, "GULLS", 1},
        {4, "gull\r\n", 1},
        {4, "gull gull gull", 1},
    };
    Query q = Text("gull");
    for (const Step& step : gull) {
        SCOPED_TRACE(std::string(step.text));
        const Outcome o = Search(kDb, q);
        EXPECT_EQ(o, Found(step.song, PagePosition(kDb, step.song, step.text, step.nth)));
        q.startSong = o.match.song;
        q.startPosition = o.match.position + 1;
    }
    EXPECT_EQ(Search(kDb, q), kNoMatch);
}

TEST(TextSearch, StartSongAndPositionDecide) {
    const int firstGulls = PagePosition(kDb, 1, "gulls are");
    const int lastGulls = PagePosition(kDb, 1, "gulls, the");
    const int nightGulls = PagePosition(kDb, 2, "GULLS");
    struct Case {
        int startSong, startPosition;
        Outcome expected;
    };
    const Case cases[] = {
        {0, 0, Found(1, firstGulls)},
        {1, 0, Found(1, firstGulls)},
        // The occurrence must lie after the start position, not on it.
        {1, firstGulls - 1, Found(1, firstGulls)},
        {1, firstGulls, Found(1, lastGulls)},
        {1, lastGulls, Found(2, nightGulls)},
        // Any position in an earlier song is taken when the song is later.
        {1, 1000000, Found(2, nightGulls)},
        {2, nightGulls, Found(4, PagePosition(kDb, 4, "gull\r\n"))},
        {4, 1000000, kNoMatch},
        {9, 0, kNoMatch},
        {-1, -5, Found(1, firstGulls)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.startSong) + "/" +
                     std::to_string(c.startPosition));
        EXPECT_EQ(Search(kDb, Text("gull", c.startSong, c.startPosition)), c.expected);
    }
}

TEST(TextSearch, OnlyLyricLinesAreSearched) {
    // Every one of these stands only in a title, authors or album line (or
    // is split by a line break).
    for (const char* s : {"Callow", "Tamsin", "FIRST LIGHT", "harbour crew", "Interlude",
                          "Grey Gull Song", "Album: ", "crying\r\nover", "crying over"}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(Search(kDb, Text(s)), kNoMatch);
    }
    // "harbour" stands in titles, authors and album lines of song 2 but in a
    // lyric line of song 1 only.
    const Query q = Text("harbour", 1, PagePosition(kDb, 1, "harbour") + 1);
    EXPECT_EQ(Search(kDb, q), kNoMatch);
    EXPECT_EQ(Search(kDb, Text("HARBOUR")), Found(1, PagePosition(kDb, 1, "harbour")));
}

TEST(TextSearch, MatchCase) {
    struct Case {
        const char* s;
        bool matchCase;
        Outcome expected;
    };
    const Case cases[] = {
        {"GULLS", true, Found(2, PagePosition(kDb, 2, "GULLS"))},
        {"GULLS", false, Found(1, PagePosition(kDb, 1, "gulls"))},
        {"Gulls", true, kNoMatch},
        {"Gulls", false, Found(1, PagePosition(kDb, 1, "gulls"))},
        {"lights ON", false, Found(2, PagePosition(kDb, 2, "Lights on"))},
        {"lights on", true, kNoMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + (c.matchCase ? " match case" : ""));
        EXPECT_EQ(Search(kDb, Text(c.s, 0, 0, c.matchCase)), c.expected);
    }

    // Case follows the table: Windows-1252 capitals of accented letters.
    const std::string db = Database({{"T", "A", "Album: X", {"no", "\xC9T\xC9 \x8A"}}});
    Query q = Text("\xE9t\xE9 \x9A");
    EXPECT_EQ(Search(db, q), kNoMatch);  // the ASCII table leaves them apart
    q.upper = Windows1252UpperTable();
    EXPECT_EQ(Search(db, q), Found(1, PagePosition(db, 1, "\xC9T\xC9")));
    q.matchCase = true;
    EXPECT_EQ(Search(db, q), kNoMatch);
}

TEST(TextSearch, EmptyTextMissingAndEmptyFiles) {
    EXPECT_EQ(Search(kDb, Text("")), kNoMatch);
    EXPECT_EQ(Search(kDb, Text("", 0, 0, true)), kNoMatch);

    const Outcome empty{ReadResult::Empty, false, {}};
    EXPECT_EQ(Search("", Text("gull")), empty);
    EXPECT_EQ(Search("", Text("")), empty);

    const Outcome cannotOpen{ReadResult::CannotOpen, false, {}};
    const std::string missing = TempPath() + ".missing";
    EXPECT_EQ(ViaFile(missing, Text("gull"), kSearchBufferBytes), cannotOpen);
    EXPECT_EQ(ViaLineReader(LineReader::openFile(missing), Text("gull")), cannotOpen);

    // A directory opens but cannot be read.
    const Outcome readError{ReadResult::ReadError, false, {}};
    const std::string dir = testing::TempDir();
    EXPECT_EQ(ViaFile(dir, Text("gull"), kSearchBufferBytes), readError);
    EXPECT_EQ(ViaLineReader(LineReader::openFile(dir), Text("gull")), readError);
}

TEST(TextSearch, RecordEndingsAndMissingLines) {
    struct Case {
        const char* name;
        std::string db;
        Query q;
        Outcome expected;
    };
    const std::string open = Database(kSongs, false);
    const std::string openNoLf = open.substr(0, open.size() - 2);
    const std::string noLyrics = Database({{"A", "B", "Album: C", {}},
                                           {"D", "E", "Album: F", {}},
                                           {"gull title", "gull authors", "Album: gull", {}},
                                           {"G", "H", "Album: I", {"x gull"}}});
    const Case cases[] = {
        {"last record without closing separator", open, Text("gull", 4, 0),
         Found(4, PagePosition(kDb, 4, "gull\r\n"))},
        {"the last line without LF", openNoLf, Text("gull", 4, PagePosition(kDb, 4, "gull\r\n")),
         Found(4, PagePosition(kDb, 4, "gull gull"))},
        {"closed, followed by an empty line", kDb + "\r\n", Text("gull", 4, 1000), kNoMatch},
        {"LF line ends", "-\nT\nA\nAlbum: X\nlala\n  gull\n-\n", Text("gull"), Found(1, 24)},
        {"records without lyric lines keep the numbers", noLyrics, Text("gull"),
         Found(4, PagePosition(noLyrics, 4, "gull"))},
        {"record cut short after the title", "-\r\nT\r\nA\r\nAlbum: X\r\ngull\r\n-\r\ngull",
         Text("gull", 1, 100), kNoMatch},
        {"record cut short after the album line", "-\r\ngull\r\ngull\r\ngull", Text("gull"),
         kNoMatch},
        {"lines before the first separator belong to no song", "gull\r\n\r\n\r\n\r\ngull\r\n",
         Text("gull"), kNoMatch},
        {"a separator where the title belongs starts the next record",
         "-\r\n-\r\nT\r\nA\r\nAlbum: X\r\ngull\r\n-\r\n", Text("gull"), Found(2, 1 + 1 + 8 + 6)},
        {"a separator where the album line belongs", "-\r\nT\r\n-\r\nT\r\nA\r\nAl\r\ngull\r\n",
         Text("gull"), Found(2, 6 + 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Search(c.db, c.q), c.expected);
        EXPECT_EQ(ReferenceFindText(c.db, c.q), c.expected) << "reference";
    }
}

TEST(TextSearch, SeparatorsAndHyphens) {
    // Only a line that is exactly "-" (CRs aside) is a separator; " -" and
    // "--" are lyric lines and searched.
    EXPECT_EQ(Search(kDb, Text("-")), Found(4, PagePosition(kDb, 4, "- a line")));
    EXPECT_EQ(Search(kDb, Text("-", 4, PagePosition(kDb, 4, "- a line"))),
              Found(4, PagePosition(kDb, 4, "--")));
    EXPECT_EQ(Search(kDb, Text("-", 4, PagePosition(kDb, 4, "--"))), kNoMatch);

    // CRs around the hyphen still make a separator.
    const std::string db =
        "\r-\r\nT\r\nA\r\nAlbum: X\r\nla\r\n-\r\r\nT\r\nA\r\nAlbum: X\r\ngull\r\n";
    EXPECT_EQ(Search(db, Text("gull")), Found(2, 1 + 1 + 8 + 6));
}

TEST(TextSearch, CrNulAndLongLines) {
    struct Case {
        const char* name;
        std::string db;
        Query q;
        Outcome expected;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        // CRs are dropped from every line: lengths and positions count
        // without them, and the text is found across them.
        {"CR inside a word", "-\r\nT\rT\r\nA\r\nAlbum: X\r\nx gu\rll\r\n", Text("gull"),
         Found(1, 2 + 1 + 8 + 6 + 2)},
        {"CR-only lines are empty lines", "-\r\nT\r\nA\r\nAlbum: X\r\n\r\r\r\n\r\ngull\r\n",
         Text("gull"), Found(1, 1 + 1 + 8 + 6 + 2 + 2)},
        {"CRs at the start of the first occurrence's line",
         "-\r\nT\r\nA\r\nAlbum: X\r\n\r\rab gull gull\r\n", Text("gull", 1, 18), Found(1, 16 + 3)},
        {"and the second occurrence in that line is never found",
         "-\r\nT\r\nA\r\nAlbum: X\r\n\r\rab gull gull\r\n", Text("gull", 1, 19), kNoMatch},
        {"CR-only file", std::string(1000, '\r'), Text("gull"), kNoMatch},
        {"old Mac line ends make one long line", "-\rT\rA\rAlbum: X\rgull\r", Text("gull"),
         kNoMatch},
        {"a CR in the text never matches", "-\r\nT\r\nA\r\nAlbum: X\r\ngu\rll\r\n", Text("gu\rll"),
         kNoMatch},
        {"an LF in the text never matches", kDb, Text("crying\nover"), kNoMatch},
        // NUL bytes are ordinary bytes.
        {"NUL before the word", "-\r\nT\r\nA\r\nAlbum: X\r\n\0\0 gull\r\n"s, Text("gull"),
         Found(1, 16 + 3)},
        {"NUL in the text", "-\r\nT\r\nA\r\nAlbum: X\r\na gull\r\n\0gull\0\r\n"s, Text("gull\0"s),
         Found(1, 16 + 6 + 2 + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Search(c.db, c.q), c.expected);
        EXPECT_EQ(ReferenceFindText(c.db, c.q), c.expected) << "reference";
    }

    // A lyric line as long as the database's line cap (its CR counted):
    // found at its end, and passed over by a later search.
    std::string big = "-\r\nT\r\nA\r\nAlbum: X\r\n";
    const std::size_t gs = kTextsLineCap - 5;
    big += std::string(gs, 'g') + "gull\r\nlast gull\r\n";
    const int bigPosition = 16 + static_cast<int>(gs);
    EXPECT_EQ(Search(big, Text("gull"), false), Found(1, bigPosition));
    EXPECT_EQ(Search(big, Text("GULL", 1, bigPosition)), Found(1, bigPosition + 4 + 2 + 5));
    EXPECT_EQ(Search(big, Text("nothing")), kNoMatch);
    // One byte more, and every form refuses the file.
    big.insert(20, "g");
    EXPECT_EQ(Search(big, Text("gull")), (Outcome{ReadResult::LineTooLong, false, {}}));
}

TEST(TextSearch, TablesThatFoldManyBytesTogether) {
    // Six vowels share one capital: more than the block scan compares at once.
    UpperTable vowels = AsciiUpperTable();
    for (unsigned char c : std::string("aeiouyAEIOUY")) {
        vowels[c] = 'A';
    }
    // A table that folds a letter onto LF and another onto CR.
    UpperTable odd = AsciiUpperTable();
    odd['q'] = '\n';
    odd['z'] = '\r';
    const std::string db = Database({{"T", "A", "Album: X", {"gall", "zoo q"}}});
    struct Case {
        const char* s;
        const UpperTable* upper;
        Outcome expected;
    };
    const Case cases[] = {
        {"gull", &vowels, Found(1, 16)},
        {"zYO", &vowels, Found(1, 16 + 6)},
        // Through this table a CR in the text meets the z of the line.
        {"\roo", &odd, Found(1, 16 + 6)},
        {"zoo", &odd, Found(1, 16 + 6)},
        {"o q", &odd, Found(1, 16 + 6 + 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        Query q = Text(c.s);
        q.upper = *c.upper;
        EXPECT_EQ(Search(db, q), c.expected);
        EXPECT_EQ(ReferenceFindText(db, q), c.expected) << "reference";
    }
}

TEST(TextSearch, BundledDatabaseFindsEachLyricLineWhereItsPageShowsIt) {
    // Lyric lines of the bundled file, each searched with its own text from
    // the start of its song: found in that song, at the first place of the
    // page's lyrics that shows it.
    std::ifstream in(std::string(CANTRIX_SOURCE_DIR) + "/data/Texts.lrb", std::ios::binary);
    const std::string db((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(db.empty());
    TitleStore titles;
    LineReader reader = LineReader::fromBytes(db);
    ASSERT_EQ(ReadTitleIndex(reader, titles), ReadResult::Ok);
    int checked = 0;
    for (int song = 1; song <= static_cast<int>(titles.size()); song += 5) {
        LineReader r = LineReader::fromBytes(db);
        Lines record;
        ASSERT_EQ(ReadSongRecord(r, song, record), ReadResult::Ok);
        ASSERT_GE(record.size(), 3u);
        const std::string page = PageOf(db, song);
        const std::size_t lyrics = record[0].size() + record[1].size() + record[2].size() + 6;
        for (std::size_t i = 3; i < record.size(); ++i) {
            if (record[i].size() < 6) {
                continue;
            }
            SCOPED_TRACE("song " + std::to_string(song) + ": " + record[i]);
            // From the end of the song before: any place of this song counts.
            const Outcome o = Search(db, Text(record[i], song - 1, INT_MAX, true), false);
            EXPECT_EQ(o, Found(song, static_cast<int>(page.find(record[i], lyrics))));
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
}

// ---------------------------------------------------------------------------
// Text search: the block scan against the plain reading, on random files

std::string Escaped(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 32 || c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

class RandomDatabase {
public:
    explicit RandomDatabase(unsigned seed) : rng_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return below(100) < percent; }

    // Words over few letters, so that texts occur often; now and then a
    // capital, an accented letter, a NUL, a hyphen, a tab or a stray CR.
    std::string text(int maxLength) {
        static const std::string common = "aab ba  gu";
        static const std::string rare("AB-\r\0\xE9\xC9\t", 8);
        std::string out;
        const int n = below(maxLength + 1);
        for (int i = 0; i < n; ++i) {
            out.push_back(pick(chance(8) ? rare : common));
        }
        return out;
    }

    std::string lineEnd() { return chance(85) ? "\r\n" : chance(50) ? "\n" : "\r\r\n"; }

    std::string separator() {
        static const char* const forms[] = {"-", "-", "-", "-", "-", "-", "\r-", "-\r", "\r-\r\r"};
        return forms[below(9)];
    }

    std::string database(int& songs) {
        std::string out;
        songs = 0;
        if (chance(5)) {
            out += text(10) + lineEnd();
        }
        const int records = below(7);
        for (int r = 0; r < records; ++r) {
            out += separator() + lineEnd();
            ++songs;
            const int header = chance(90) ? 3 : below(3);
            for (int h = 0; h < header; ++h) {
                out += (h == 2 ? "Album: " : "") + text(6) + lineEnd();
            }
            const int lyrics = header < 3 ? 0 : below(7);
            for (int l = 0; l < lyrics; ++l) {
                const int kind = below(100);
                out += kind < 4 ? " -" : kind < 8 ? "--" : text(kind < 85 ? 12 : 90);
                out += lineEnd();
            }
        }
        if (chance(85)) {
            out += "-" + lineEnd();
            if (chance(10)) {
                out += lineEnd();
            }
        }
        if (!out.empty() && chance(15)) {
            out.pop_back();  // no LF after the last line (or a lone CR there)
        }
        return out;
    }

    Query query(std::string_view db, int songs) {
        Query q;
        if (chance(70) && !db.empty()) {
            // A piece of the file, which may cross line ends or hold CRs.
            const auto from = static_cast<std::size_t>(below(static_cast<int>(db.size())));
            q.s = std::string(
                db.substr(from, static_cast<std::size_t>(1 + below(chance(10) ? 24 : 4))));
        } else {
            q.s = text(3);
        }
        q.matchCase = chance(40);
        q.startSong = chance(40) ? 0 : below(songs + 2) - (chance(5) ? 1 : 0);
        q.startPosition = chance(40) ? 0 : below(80) - 1;
        const int table = below(10);
        q.upper = table < 8 ? AsciiUpperTable() : Windows1252UpperTable();
        if (table >= 7) {
            // Some bytes fold onto others, now and then onto LF or CR.
            static const std::string targets = "aAb\n\r-";
            static const std::string sources("abgu AB-\0\xE9\t\r\n", 13);
            for (int k = 0; k < 3; ++k) {
                q.upper[static_cast<unsigned char>(pick(sources))] =
                    static_cast<unsigned char>(pick(targets));
            }
        }
        return q;
    }

private:
    char pick(const std::string& from) {
        return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
    }

    std::mt19937 rng_;
};

TEST(TextSearchDifferential, BlockScanAgreesWithThePlainReading) {
    int failures = 0;
    int found = 0;
    int cases = 0;
    for (unsigned seed = 1; seed <= 4 && failures < 3; ++seed) {
        RandomDatabase random(seed);
        for (int i = 0; i < 5000 && failures < 3; ++i) {
            int songs = 0;
            const std::string db = random.database(songs);
            for (int k = 0; k < 4; ++k) {
                const Query q = random.query(db, songs);
                const Outcome expected = ReferenceFindText(db, q);
                const std::size_t someBuffer = static_cast<std::size_t>(1 + random.below(48));
                const Outcome got[] = {
                    ViaLineReader(LineReader::fromBytes(db), q),
                    ViaBytes(db, q, 1),
                    ViaBytes(db, q, someBuffer),
                    ViaBytes(db, q, kSearchBufferBytes),
                };
                for (std::size_t form = 0; form < std::size(got); ++form) {
                    if (!(got[form] == expected)) {
                        ++failures;
                        ADD_FAILURE() << "form " << form << " (buffer " << someBuffer << ") gives "
                                      << testing::PrintToString(got[form]) << ", the plain reading "
                                      << testing::PrintToString(expected) << "\n  text \""
                                      << Escaped(q.s) << "\" start " << q.startSong << "/"
                                      << q.startPosition << (q.matchCase ? " match case" : "")
                                      << "\n  file \"" << Escaped(db) << "\"";
                    }
                }
                ++cases;
                found += expected.found ? 1 : 0;
            }
        }
    }
    // The generator must give both outcomes often, or it proves little.
    EXPECT_GT(found, cases / 5);
    EXPECT_LT(found, cases - cases / 5);
}

}  // namespace
}  // namespace cantrix
