#include "core/library/textsdb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/library/albumgrouptable.h"
#include "core/library/search.h"

namespace cantrix {
namespace {

using Lines = std::vector<std::string>;

Lines titlesOf(std::string_view bytes) {
    LineReader in = LineReader::fromBytes(bytes);
    TitleStore titles;
    EXPECT_EQ(ReadTitleIndex(in, titles), ReadResult::Ok);
    return titles.toVector();
}

Lines entriesOf(const TitleStore& titles) {
    return SongListEntries(std::make_shared<const TitleStore>(titles)).toVector();
}

Lines recordOf(std::string_view bytes, int song) {
    LineReader in = LineReader::fromBytes(bytes);
    Lines record;
    EXPECT_EQ(ReadSongRecord(in, song, record), ReadResult::Ok);
    return record;
}

const std::string kSmall =
    "-\r\n"
    "First Song\r\n"
    "Words: A\r\n"
    "Album: ONE\r\n"
    "la la\r\n"
    "\r\n"
    " -\r\n"
    "--\r\n"
    "-\r\n"
    "   Leading Blanks\r\n"
    "Words: B\r\n"
    "Album: TWO\r\n"
    "-\r\n"
    "First Song\r\n"
    "Words: C\r\n"
    "Album: ONE, TWO\r\n"
    "end\r\n"
    "-\r\n";

TEST(TitleIndex, NumbersTitlesInFileOrderWithoutLeadingBlanks) {
    LineReader in = LineReader::fromBytes(kSmall);
    TitleStore titles;
    ASSERT_EQ(ReadTitleIndex(in, titles), ReadResult::Ok);
    EXPECT_EQ(titles.toVector(), (Lines{"First Song", "Leading Blanks", "First Song"}));
    EXPECT_EQ(entriesOf(titles), (Lines{"1) First Song", "2) Leading Blanks", "3) First Song"}));
}

TEST(TitleIndex, EndingsAndEarlyStops) {
    const std::string body = "-\r\nA\r\nw\r\nAlbum: X\r\n";
    // The closing separator ends the index with or without an empty line after it.
    EXPECT_EQ(titlesOf(body + "-\r\n"), Lines{"A"});
    EXPECT_EQ(titlesOf(body + "-\r\n\r\n"), Lines{"A"});
    EXPECT_EQ(titlesOf(body + "-"), Lines{"A"});
    // An empty title line inside the file ends the index there.
    EXPECT_EQ(titlesOf(body + "-\r\n\r\nw\r\nAlbum: X\r\n-\r\nB\r\n"), Lines{"A"});
    // A last record that no separator closes is still listed; LF alone works.
    EXPECT_EQ(titlesOf("-\nA\nw\nAlbum: X\nlyric\n-\nB\nw\nAlbum: X\nlast"), (Lines{"A", "B"}));
    // A title of blanks only keeps its blanks; tabs are not blanks.
    EXPECT_EQ(titlesOf("-\r\n   \r\n-\r\n\tT\r\n-\r\n"), (Lines{"   ", "\tT"}));
    // Only a line that is exactly "-" separates records.
    EXPECT_EQ(titlesOf("-\r\nA\r\n -\r\n--\r\n-x\r\n-\r\nB\r\n-\r\n"), (Lines{"A", "B"}));
}

TEST(TitleIndex, BadFilesNeverCrash) {
    // CR-only line ends: one long line with its CRs dropped, so no separator.
    EXPECT_TRUE(titlesOf("-\rA\rw\rAlbum: X\r-\r").empty());
    // NUL bytes stay part of the text.
    Lines nul = titlesOf(std::string("-\r\nA\0B\r\nw\r\n-\r\n", 14));
    ASSERT_EQ(nul.size(), 1u);
    EXPECT_EQ(nul[0], std::string("A\0B", 3));
    // A title line exactly as long as the cap (its CR counted), and binary junk.
    std::string huge = "-\r\n" + std::string(kTextsLineCap - 1, 'x') + "\r\nw\r\n-\r\n";
    EXPECT_EQ(titlesOf(huge).at(0).size(), kTextsLineCap - 1);
    std::string junk;
    for (int i = 0; i < 100000; ++i) {
        junk.push_back(static_cast<char>((i * 7919) % 256));
    }
    titlesOf(junk);
}

TEST(TitleIndex, MissingOrEmptyFileChangesNothing) {
    LineReader missing = LineReader::openFile("/nonexistent/Texts.lrb");
    TitleStore list{"kept"};
    EXPECT_EQ(ReadTitleIndex(missing, list), ReadResult::CannotOpen);
    EXPECT_EQ(missing.error(), ENOENT);
    LineReader empty = LineReader::fromBytes("");
    EXPECT_EQ(ReadTitleIndex(empty, list), ReadResult::Empty);
    EXPECT_EQ(list.toVector(), Lines{"kept"});
}

// Every reader of the database takes a line as long as its cap (CRs
// counted, the LF not) and refuses the file with LineTooLong when one line is
// longer, whatever the buffer and wherever the line ends.
TEST(DatabaseReaders, TakeALineAtTheCapAndRefuseOneOverIt) {
    constexpr std::size_t kCap = 16;
    struct Case {
        std::size_t length;  // of the line without its ending
        const char* ending;  // "" for the file's last line
        bool refused;
    };
    const Case cases[] = {
        {kCap - 1, "\n", false},   {kCap, "\n", false},    {kCap + 1, "\n", true},
        {kCap - 1, "\r\n", false}, {kCap, "\r\n", true},   {kCap, "", false},
        {kCap + 1, "", true},      {4 * kCap, "\n", true},
    };
    const std::string_view groups[] = {"X"};
    const UpperTable upper = AsciiUpperTable();
    for (const Case& c : cases) {
        std::string bytes = "-\nT\nw\nAlbum: X\n" + std::string(c.length, 'y') + c.ending;
        if (*c.ending != '\0') {
            bytes += "-\n";
        }
        const ReadResult expected = c.refused ? ReadResult::LineTooLong : ReadResult::Ok;
        for (std::size_t buffer : {std::size_t{4}, LineReader::kDefaultBufferBytes}) {
            const std::string what = std::to_string(c.length) +
                                     (*c.ending == '\r' ? " CR LF" : "") + ", buffer " +
                                     std::to_string(buffer);
            LineReader titlesIn = LineReader::fromBytes(bytes, buffer, kCap);
            TitleStore titles{"kept"};
            EXPECT_EQ(ReadTitleIndex(titlesIn, titles), expected) << what;
            EXPECT_EQ(titlesIn.lineTooLong(), c.refused) << what;
            EXPECT_EQ(titles.toVector(), c.refused ? Lines{"kept"} : Lines{"T"}) << what;

            LineReader recordIn = LineReader::fromBytes(bytes, buffer, kCap);
            Lines record;
            EXPECT_EQ(ReadSongRecord(recordIn, 1, record), expected) << what;
            EXPECT_EQ(record.size(), c.refused ? 0u : 4u) << what;

            LineReader albumsIn = LineReader::fromBytes(bytes, buffer, kCap);
            Lines entries;
            EXPECT_EQ(ReadAlbumOrder(albumsIn, TitleStore{"T"}, groups, entries), expected) << what;

            LineReader searchIn = LineReader::fromBytes(bytes, buffer, kCap);
            bool found = true;
            TextMatch match;
            EXPECT_EQ(FindText(searchIn, "yy", 0, 0, true, upper, found, match),
                      c.refused ? ReadResult::LineTooLong : ReadResult::Ok)
                << what;
            EXPECT_EQ(found, !c.refused) << what;

            // The line reader hands out no part of a refused line.
            LineReader lines = LineReader::fromBytes(bytes, buffer, kCap);
            std::string_view raw;
            std::size_t longest = 0;
            while (lines.next(raw)) {
                longest = std::max(longest, raw.size());
            }
            EXPECT_LE(longest, kCap) << what;
            EXPECT_EQ(lines.failed(), c.refused) << what;
            EXPECT_EQ(lines.error(), 0) << what;
        }
    }
    EXPECT_NE(LineTooLongMessage("/x/Texts.lrb", kTextsLineCap)
                  .find("/x/Texts.lrb cannot be read: it has a line longer than 1048576 bytes"),
              std::string::npos);
}

// A read that fails after the open reports the system's errno: a directory
// opens, and reading it gives EISDIR.
TEST(DatabaseReaders, ReadErrorsKeepTheirErrno) {
    const std::string dir = ::testing::TempDir();
    const std::string_view groups[] = {"X"};
    TitleStore titles{"kept"};
    LineReader a = OpenTextsFile(dir);
    EXPECT_EQ(ReadTitleIndex(a, titles), ReadResult::ReadError);
    EXPECT_EQ(a.error(), EISDIR);
    EXPECT_EQ(titles.toVector(), Lines{"kept"});
    LineReader b = OpenTextsFile(dir);
    Lines lines;
    EXPECT_EQ(ReadSongRecord(b, 1, lines), ReadResult::ReadError);
    EXPECT_EQ(b.error(), EISDIR);
    LineReader c = OpenTextsFile(dir);
    EXPECT_EQ(ReadAlbumOrder(c, titles, groups, lines), ReadResult::ReadError);
    EXPECT_EQ(c.error(), EISDIR);
    LineReader d = OpenTextsFile(dir);
    bool found = false;
    TextMatch match;
    EXPECT_EQ(FindText(d, "x", 0, 0, true, AsciiUpperTable(), found, match), ReadResult::ReadError);
    EXPECT_EQ(d.error(), EISDIR);
    EXPECT_FALSE(d.lineTooLong());
}

TEST(DatabaseReaders, StopAtTheNextRefillOnceTold) {
    // Read 16 bytes at a time: a stop takes effect within the next 16.
    std::atomic<bool> stop{false};
    LineReader in = LineReader::fromBytes(kSmall, 16);
    in.stopWhen(stop);
    std::string_view line;
    ASSERT_TRUE(in.next(line));
    EXPECT_EQ(line, "-\r");
    stop.store(true);
    std::size_t after = 0;
    while (in.next(line)) {
        after += line.size() + 1;
    }
    EXPECT_LE(after, 16u);
    EXPECT_TRUE(in.stopped());
    EXPECT_FALSE(in.failed());
    // A reader over the whole file reads on while the flag stays clear.
    std::atomic<bool> clear{false};
    LineReader whole = LineReader::fromBytes(kSmall, 16);
    whole.stopWhen(clear);
    TitleStore titles;
    EXPECT_EQ(ReadTitleIndex(whole, titles), ReadResult::Ok);
    EXPECT_EQ(titles.size(), 3u);
    EXPECT_FALSE(whole.stopped());
}

TEST(SongRecord, ReadsTheLinesOfOneRecord) {
    EXPECT_EQ(recordOf(kSmall, 1),
              (Lines{"First Song", "Words: A", "Album: ONE", "la la", "", " -", "--"}));
    EXPECT_EQ(recordOf(kSmall, 2), (Lines{"   Leading Blanks", "Words: B", "Album: TWO"}));
    EXPECT_EQ(recordOf(kSmall, 3), (Lines{"First Song", "Words: C", "Album: ONE, TWO", "end"}));
    // No record: past the end, and 0 in a file that starts with a separator.
    EXPECT_TRUE(recordOf(kSmall, 4).empty());
    EXPECT_TRUE(recordOf(kSmall, 0).empty());
    EXPECT_TRUE(recordOf(kSmall, -3).empty());
    // The last record may end at the end of the file.
    EXPECT_EQ(recordOf("-\r\nA\r\nw\r\nAlbum: X\r\nlast", 1),
              (Lines{"A", "w", "Album: X", "last"}));
    // A CR inside a line is dropped.
    EXPECT_EQ(recordOf("-\r\nA\rB\r\r\n-\r\n", 1), Lines{"AB"});
}

TEST(SongRecord, FileReaderAgreesAcrossBufferBoundaries) {
    // Records larger than the reader's buffer, lines straddling its edges.
    std::string bytes;
    for (int song = 0; song < 400; ++song) {
        bytes += "-\r\nSong " + std::to_string(song) + "\r\nw\r\nAlbum: X\r\n";
        for (int line = 0; line < 40; ++line) {
            bytes += std::string(static_cast<std::size_t>(song * 7 + line) % 90,
                                 static_cast<char>('a' + line % 26)) +
                     "\r\n";
        }
    }
    bytes += "-\r\n";
    const std::string path = ::testing::TempDir() + "/boundaries.lrb";
    std::ofstream(path, std::ios::binary) << bytes;
    for (int song : {1, 150, 399, 400}) {
        LineReader file = LineReader::openFile(path);
        Lines fromFile;
        ASSERT_EQ(ReadSongRecord(file, song, fromFile), ReadResult::Ok);
        EXPECT_EQ(fromFile, recordOf(bytes, song)) << song;
        EXPECT_EQ(fromFile.at(0), "Song " + std::to_string(song - 1));
    }
    std::remove(path.c_str());
}

TEST(AlbumMatching, FirstOccurrenceDecides) {
    struct Case {
        const char* line;
        const char* value;
        bool matches;
    };
    const Case cases[] = {
        {"Album: STATIC", "STATIC", true},
        {"Album: STATIC, NIGHT", "STATIC", true},
        {"Album: NIGHT, STATIC", "STATIC", true},          // ends the line
        {"Album: STATIC BLOOM", "STATIC", false},          // a blank follows
        {"Album: STATIC BLOOM, STATIC", "STATIC", false},  // only the first occurrence counts
        {"Album: STATIC BLOOM, NIGHT", "STATIC BLOOM", true},
        {"Album: static", "STATIC", false},  // case-sensitive
        {"album: STATIC", "STATIC", false},  // prefix case-sensitive
        {"Album:STATIC", "STATIC", false},   // blank after the colon needed
        {"Album: X STATICS", "STATIC", false},
        {"Album: xyzab", "Album", true},  // the length rule alone
        {"Album: ", "", true},
        {"Album: NIGHT", "", false},
        {"Album: [no information]", "[no information]", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlbumLineMatches(c.line, c.value), c.matches) << c.line << " / " << c.value;
    }
}

TEST(AlbumOrder, GroupsSongsUnderEveryMatchingValue) {
    const TitleStore titles{"First Song", "Leading Blanks", "First Song"};
    const std::string_view groups[] = {"ONE", "TWO", "EMPTY"};
    LineReader in = LineReader::fromBytes(kSmall);
    Lines entries;
    ASSERT_EQ(ReadAlbumOrder(in, titles, groups, entries), ReadResult::Ok);
    EXPECT_EQ(entries, (Lines{"Album: ONE", "   First Song", "   First Song", "Album: TWO",
                              "   Leading Blanks", "   First Song", "Album: EMPTY"}));
}

TEST(AlbumOrder, LastLineIsNeverExaminedAndUnindexedSongsAreSkipped) {
    const std::string_view groups[] = {"X"};
    Lines entries;
    // The album line of the last record is the file's last line.
    LineReader last = LineReader::fromBytes("-\r\nA\r\nw\r\nAlbum: X\r\n-\r\nB\r\nw\r\nAlbum: X");
    ASSERT_EQ(ReadAlbumOrder(last, TitleStore{"A", "B"}, groups, entries), ReadResult::Ok);
    EXPECT_EQ(entries, (Lines{"Album: X", "   A"}));
    // An album line before the first separator, and one of a song the index
    // does not hold, add nothing.
    LineReader stray = LineReader::fromBytes("Album: X\r\n-\r\nA\r\nw\r\nAlbum: X\r\n-\r\n");
    ASSERT_EQ(ReadAlbumOrder(stray, TitleStore{}, groups, entries), ReadResult::Ok);
    EXPECT_EQ(entries, (Lines{"Album: X"}));
}

TEST(ListEntries, SongNumbersRowsAndAlbumPages) {
    const auto titles = std::make_shared<const TitleStore>(TitleStore{"A", "B", "A"});
    const SongListEntries byNames(titles);
    EXPECT_EQ(SongNumberOfRow(true, byNames, 2, *titles), 3);
    EXPECT_EQ(SongNumberOfRow(true, byNames, 3, *titles), 0);
    EXPECT_EQ(RowOfSong(true, byNames, 2, *titles), 1);
    // Album rows as the reader gives them (over the title index), and the
    // same rows held as text, behave alike.
    const Lines text{"Album: ONE", "   B", "   A", "Album: TWO", "   A", "Album: END"};
    constexpr std::uint32_t H = AlbumRows::kHeader;
    const SongListEntries forms[] = {
        SongListEntries(titles, AlbumRows{{"Album: ONE", "Album: TWO", "Album: END"},
                                          {H | 0, 1, 2, H | 1, 0, H | 2}}),
        SongListEntries(text)};
    for (const SongListEntries& byAlbums : forms) {
        EXPECT_EQ(byAlbums.toVector(), text);
        EXPECT_EQ(SongNumberOfRow(false, byAlbums, 1, *titles), 2);
        EXPECT_EQ(SongNumberOfRow(false, byAlbums, 4, *titles), 1);  // duplicates: the first
        EXPECT_EQ(SongNumberOfRow(false, byAlbums, 0, *titles), 0);  // a header
        EXPECT_EQ(SongNumberOfRow(false, byAlbums, -1, *titles), 0);
        EXPECT_EQ(RowOfSong(false, byAlbums, 1, *titles), 2);  // the topmost row of the song
        EXPECT_EQ(RowOfSong(false, byAlbums, 2, *titles), 1);
        EXPECT_EQ(RowOfSong(false, byAlbums, 4, *titles), -1);
        EXPECT_EQ(CollectAlbumSongs(byAlbums, 0), (Lines{"   B", "   A"}));
        EXPECT_EQ(CollectAlbumSongs(byAlbums, 3), (Lines{"   A"}));
        EXPECT_TRUE(CollectAlbumSongs(byAlbums, 5).empty());  // the last group, no songs
        const std::pair<std::string, std::size_t> found[] = {
            {"Album: TWO", 3},          {"   A", 2},
            {"A", std::string::npos},   {"   Album: TWO", std::string::npos},
            {"   ", std::string::npos}, {"", std::string::npos}};
        for (const auto& [row, at] : found) {
            EXPECT_EQ(byAlbums.find(row), at) << row;
        }
    }
}

TEST(StripLeadingSpaces, OnlyBlanksAndNotAllOfThem) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {Case{"  ab ", "ab "}, Case{"ab", "ab"}, Case{"   ", "   "}, Case{"", ""},
                          Case{" \tab", "\tab"}}) {
        std::string s = c.in;
        StripLeadingSpaces(s);
        EXPECT_EQ(s, c.out);
    }
}

TEST(BundledDatabase, EveryAlbumGroupHasSongsAndTheSpecialCasesAreThere) {
    const std::string path = std::string(CANTRIX_SOURCE_DIR) + "/data/Texts.lrb";
    LineReader in = OpenTextsFile(path);
    TitleStore list;
    ASSERT_EQ(ReadTitleIndex(in, list), ReadResult::Ok);
    ASSERT_GE(list.size(), 150u);
    EXPECT_EQ(list[147], "Lantern Street");
    LineReader again = LineReader::openFile(path);
    Lines record;
    ASSERT_EQ(ReadSongRecord(again, 148, record), ReadResult::Ok);
    EXPECT_EQ(record.at(0), "   Lantern Street");

    LineReader albums = LineReader::openFile(path);
    Lines entries;
    ASSERT_EQ(ReadAlbumOrder(albums, list, kAlbumGroupTable, entries), ReadResult::Ok);
    for (std::size_t row = 0; row < entries.size(); ++row) {
        if (IsAlbumHeader(entries[row])) {
            EXPECT_FALSE(CollectAlbumSongs(entries, static_cast<int>(row)).empty()) << entries[row];
        }
    }
    for (std::size_t g = 1; g < 28; ++g) {
        EXPECT_LT(kAlbumGroupTable[g - 1], kAlbumGroupTable[g]);
    }
}

}  // namespace
}  // namespace cantrix

namespace cantrix {
namespace {

// The readers as plainly as the file's grammar puts them: every line read
// one by one, CRs dropped.
struct Reference {
    std::vector<std::string> lines;
    explicit Reference(std::string_view bytes) {
        std::string line;
        std::size_t raw = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                lines.push_back(line);
                line.clear();
                raw = 0;
                continue;
            }
            longest = std::max(longest, ++raw);
            if (bytes[i] != '\r') {
                line.push_back(bytes[i]);
            }
        }
        if (!bytes.empty() && bytes.back() != '\n') {
            lines.push_back(line);
        }
    }
    // The longest line's length, its CRs counted.
    std::size_t longest = 0;
    std::size_t longestLine() const { return longest; }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] != "-") {
                continue;
            }
            std::string title = i + 1 < lines.size() ? lines[i + 1] : "";
            if (title.empty()) {
                break;
            }
            StripLeadingSpaces(title);
            out.push_back(title);
            ++i;
        }
        return out;
    }
    std::vector<std::string> record(int song) const {
        int separators = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            separators += lines[i] == "-";
            if (separators == song) {
                std::vector<std::string> out;
                for (++i; i < lines.size() && lines[i] != "-"; ++i) {
                    out.push_back(lines[i]);
                }
                return out;
            }
        }
        return {};
    }
    std::vector<std::string> albums(const std::vector<std::string>& titles,
                                    std::span<const std::string_view> groups) const {
        std::vector<std::string> out;
        for (std::string_view g : groups) {
            out.push_back("Album: " + std::string(g));
            int separators = 0;
            for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                separators += lines[i] == "-";
                if (AlbumLineMatches(lines[i], g) && separators >= 1 &&
                    static_cast<std::size_t>(separators) <= titles.size()) {
                    out.push_back("   " + titles[static_cast<std::size_t>(separators) - 1]);
                }
            }
        }
        return out;
    }
};

// The store against a plain vector: titles of every length around the one-byte
// lengths' limit (255) and runs past the marks kept every 64 titles, any byte
// included, read back byte for byte in any order, found by text, numbered.
TEST(TitleStoreTest, KeepsTitlesByteForByte) {
    unsigned seed = 777;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    std::vector<std::string> plain;
    TitleStore store;
    for (int i = 0; i < 700; ++i) {
        const std::size_t n = next() % 4 == 0 ? 250 + next() % 12 : next() % 40;
        std::string t;
        for (std::size_t k = 0; k < n; ++k) {
            t.push_back(static_cast<char>(next() % 256));
        }
        if (next() % 10 == 0 && !plain.empty()) {
            t = plain[next() % plain.size()];  // a title seen before
        }
        ASSERT_TRUE(store.append(t));
        plain.push_back(t);
    }
    store.shrink();
    ASSERT_EQ(store.size(), plain.size());
    EXPECT_EQ(store.toVector(), plain);
    const auto shared = std::make_shared<const TitleStore>(store);
    const SongListEntries names(shared);
    for (std::size_t i = plain.size(); i-- > 0;) {
        EXPECT_EQ(store[i], plain[i]) << i;
        const std::size_t first = static_cast<std::size_t>(
            std::find(plain.begin(), plain.end(), plain[i]) - plain.begin());
        EXPECT_EQ(store.find(plain[i]), first) << i;
        const std::string entry = std::to_string(i + 1) + ") " + plain[i];
        EXPECT_EQ(names[i], entry);
        EXPECT_EQ(names.find(entry), i);
    }
    EXPECT_EQ(store.find("not a title of the store"), std::string_view::npos);
    // Entries that name no row: a number out of range, leading zeros, a
    // title that is not the number's.
    for (const std::string& e :
         {"0) " + plain[0], "01) " + plain[0], std::string("701) x"), "1)" + plain[0],
          "2) " + plain[0] + "x", std::string(") x"), std::string()}) {
        EXPECT_EQ(names.find(e), std::string_view::npos) << e;
    }
}

// A title is found where its bytes start a title of its length, not where
// they lie inside a title or across two.
TEST(TitleStoreTest, FindsWholeTitlesOnly) {
    const std::string longTitle(300, 'a');
    TitleStore store = {"xabcdef", "", "abc", "defabcdef", "", "abcdef", "abcdefg", "abcdef"};
    store.append(longTitle);
    store.append("aaaaaa");
    for (int i = 0; i < 200; ++i) {
        store.append("qqqqqq");  // past the first marks
    }
    store.append("abcdef g");
    constexpr std::size_t kNone = std::string_view::npos;
    const struct {
        std::string_view title;
        std::size_t index;
    } cases[] = {
        {"abcdef", 5},  {"", 1},           {"abc", 2},           {"defabcdef", 3},
        {"abcdefg", 6}, {"bcdefa", kNone}, {"aaaaaa", 9},        {longTitle, 8},
        {"qqqqqq", 10}, {"abcdef g", 210}, {"abcdef gx", kNone}, {"d", kNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store.find(c.title), c.index) << c.title;
    }
}

// Copies and moves keep the titles; a shrunk store grows again; a cleared
// store, shrunk, is empty and takes titles anew.
TEST(TitleStoreTest, CopiesMovesAndGrowsAgainAfterShrinking) {
    TitleStore store{"One", std::string(300, 'x'), ""};
    store.shrink();
    TitleStore copy = store;
    ASSERT_TRUE(store.append("Four"));
    EXPECT_EQ(copy.toVector(), (std::vector<std::string>{"One", std::string(300, 'x'), ""}));
    EXPECT_EQ(store[3], "Four");
    TitleStore moved = std::move(store);
    EXPECT_EQ(moved.bytes(), 3u + 300u + 4u);
    copy = moved;
    EXPECT_TRUE(copy == moved);
    moved.clear();
    moved.shrink();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.bytes(), 0u);
    ASSERT_TRUE(moved.append("Again"));
    EXPECT_EQ(moved[0], "Again");
    EXPECT_EQ(copy[1], std::string(300, 'x'));
}

// A store of some megabytes lives in blocks of its own from the system,
// made present ahead of its titles: room reserved, outgrown, given back and
// copied, it keeps every title.
TEST(TitleStoreTest, LargeStoresKeepTheirTitlesThroughGrowingAndShrinking) {
    const auto title = [](std::size_t i) { return "Title " + std::to_string(i); };
    TitleStore store;
    store.reserveBytes(3 * 1024 * 1024);
    std::size_t count = 0;
    while (store.bytes() < 5 * 1024 * 1024) {  // past the room reserved
        ASSERT_TRUE(store.append(title(count++)));
    }
    store.shrink();
    const TitleStore copy = store;
    ASSERT_EQ(copy.size(), count);
    for (std::size_t i : {std::size_t{0}, count / 2, count - 1}) {
        EXPECT_EQ(store[i], title(i));
        EXPECT_EQ(copy[i], title(i));
    }
    EXPECT_EQ(store.find(title(count - 1)), count - 1);
    EXPECT_TRUE(copy == store);
}

// Random files of the grammar's pieces and its damage, read from disk with
// buffers of every small size, give what the plain reading gives.
TEST(DatabaseReaders, AgreeWithThePlainReadingOnRandomFiles) {
    const char* pieces[] = {"-",
                            "--",
                            " -",
                            "-\r",
                            "\r-",
                            "Title",
                            "  Blank Title",
                            "",
                            "Album: X",
                            "Album: X, Y",
                            "Album: Y",
                            "\rAlbum: X",
                            "Al\rbum: Y",
                            "lyric - line",
                            "A line",
                            "x-",
                            "\r",
                            "A lyric line of some forty bytes or so.",
                            "A",
                            "Alb",
                            "Album:",
                            "Album: X\r\r",
                            "Album: Y\rX",
                            "-\r\r",
                            "\r\r-",
                            "\r\rAlbum: X, Y",
                            "A\r",
                            "Another line that begins with the letter A."};
    const std::string_view groups[] = {"X", "Y"};
    const std::string path = ::testing::TempDir() + "/random.lrb";
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        const unsigned count = next() % 120;
        for (unsigned i = 0; i < count; ++i) {
            bytes += pieces[next() % std::size(pieces)];
            bytes += next() % 5 == 0 ? "\n" : "\r\n";
        }
        if (next() % 3 == 0 && !bytes.empty()) {
            bytes.pop_back();  // no line end at the end
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const Reference ref(bytes);
        // Buffers of every small size, and ones that hold blocks of many
        // lines (the readers look at 64 bytes at once).
        const std::size_t buffer = next() % 2 == 0 ? 1 + next() % 24 : 64 + next() % 1000;

        // Half of the rounds cap the lines low: then a reader either refuses
        // the file (and only when it has a line over the cap) or reads what
        // the plain reading gives.
        const std::size_t cap = next() % 2 == 0 ? kTextsLineCap : 8 + next() % 32;
        const bool overCap = ref.longestLine() > cap;
        const auto agrees = [&](ReadResult r, const auto& got, const auto& expected,
                                const char* what) {
            if (r == ReadResult::LineTooLong) {
                EXPECT_TRUE(overCap) << what << ", round " << round;
            } else if (bytes.empty()) {
                EXPECT_EQ(r, ReadResult::Empty) << what << ", round " << round;
            } else {
                EXPECT_EQ(r, ReadResult::Ok) << what << ", round " << round;
                EXPECT_EQ(got, expected) << what << ", round " << round;
            }
        };

        LineReader in = LineReader::openFile(path, buffer, cap);
        TitleStore titles;
        const ReadResult read = ReadTitleIndex(in, titles);
        const std::vector<std::string> refTitles =
            bytes.empty() ? std::vector<std::string>{} : ref.titles();
        agrees(read, titles.toVector(), refTitles, "titles");
        if (read != ReadResult::LineTooLong) {
            // The store keeps the titles byte for byte, and the list entries
            // built from it are the numbered entries, each found by its text.
            const SongListEntries names(std::make_shared<const TitleStore>(titles));
            ASSERT_EQ(names.size(), refTitles.size());
            for (std::size_t i = 0; i < refTitles.size(); ++i) {
                const std::string entry = std::to_string(i + 1) + ") " + refTitles[i];
                EXPECT_EQ(titles[i], refTitles[i]);
                EXPECT_EQ(names[i], entry);
                EXPECT_EQ(names.find(entry), i);
                EXPECT_EQ(titles.find(refTitles[i]),
                          static_cast<std::size_t>(
                              std::find(refTitles.begin(), refTitles.end(), refTitles[i]) -
                              refTitles.begin()));
            }
            EXPECT_EQ(names.find(std::to_string(refTitles.size() + 1) + ") Title"),
                      std::string_view::npos);
        }
        for (int song = 1; song <= 4; ++song) {
            LineReader again = LineReader::openFile(path, buffer, cap);
            std::vector<std::string> record;
            agrees(ReadSongRecord(again, song, record), record, ref.record(song), "record");
        }
        LineReader albums = LineReader::openFile(path, buffer, cap);
        std::vector<std::string> entries;
        const ReadResult albumRead = ReadAlbumOrder(albums, titles, groups, entries);
        // The album order reads the whole file: a line over the cap is always met.
        EXPECT_EQ(albumRead == ReadResult::LineTooLong, overCap) << "round " << round;
        agrees(albumRead, entries, ref.albums(titles.toVector(), groups), "albums");

        // Both in one pass: what the two readers give, one after the other.
        LineReader both = LineReader::openFile(path, buffer, cap);
        TitleStore bothTitles;
        AlbumRows bothRows;
        const ReadResult bothRead = ReadTitleIndexAndAlbumOrder(both, groups, bothTitles, bothRows);
        EXPECT_EQ(bothRead, albumRead) << "round " << round;
        if (bothRead == ReadResult::Ok) {
            EXPECT_TRUE(bothTitles == titles) << "round " << round;
            const auto shared = std::make_shared<const TitleStore>(bothTitles);
            EXPECT_EQ(SongListEntries(shared, std::move(bothRows)).toVector(), entries)
                << "round " << round;
        }
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace cantrix
