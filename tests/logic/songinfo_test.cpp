/*
 * Checks the way from a chosen list entry to the album cover shown for it. An entry gives a title,
 * the title a song number, the number a record in the database, and the last line read from that
 * record is matched against the album table. The first tests take these steps one by one on
 * literal input; the SongInfoFile tests run them together through ComputeSongInfo on a temporary
 * database. The last test runs the bundled data and ties it to the table, so a change to either
 * can break it.
 */
#include "core/companions/songinfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/companions/albumtable.h"
#include "core/library/albumgrouptable.h"

namespace cantrix {
namespace {

using Lines = std::vector<std::string>;

// Copies the name out of the temporary lookup result, so comparisons hold a string of their own.
std::string pictureOf(std::string_view line) {
    return std::string(LookUpAlbumInfo(line).picture);
}

TEST(AlbumTable, RowsFollowTheFirstAlbumGroupsInByteOrder) {
    for (std::size_t i = 0; i < AlbumTable.size(); ++i) {
        const AlbumRow& row = AlbumTable[i];
        SCOPED_TRACE(std::string(row.name));
        // Row i has to name group i, so kAlbumGroupTable needs at least as many entries as
        // AlbumTable.
        EXPECT_EQ(row.name, kAlbumGroupTable[i]);
        // Picture numbers count from one and have two digits: row 8 gives PIC09 and row 9 gives
        // PIC10. Inserting a row therefore renumbers the pictures after it.
        const std::string picture = (i < 9 ? "PIC0" : "PIC") + std::to_string(i + 1);
        EXPECT_EQ(row.picture, picture);
        // Strictly less also rules out duplicate names. In byte order digits come before letters,
        // which puts 9 VOLT HEART first.
        if (i > 0) {
            EXPECT_LT(AlbumTable[i - 1].name, row.name);
        }
        // One to eight lines, CR-separated, none of them empty.
        ASSERT_FALSE(row.release.empty());
        EXPECT_EQ(row.release.find('\n'), std::string_view::npos);
        EXPECT_EQ(row.release.find("\r\r"), std::string_view::npos);
        // back() needs a non-empty view, which the ASSERT above ensures.
        EXPECT_NE(row.release.back(), '\r');
        EXPECT_LE(std::count(row.release.begin(), row.release.end(), '\r'), 7);
    }
}

TEST(AlbumMatching, PrefixFirstOccurrenceAndComma) {
    struct Case {
        std::string_view line;
        std::string_view name;
        bool matches;
    };
    // Two forms match: the line is exactly the prefix plus the name, or the first occurrence of
    // the name is directly followed by a comma. Later occurrences are not tried, which is why
    // "STATIC BLOOM, STATIC" fails for STATIC: the first one is followed by a blank.
    const Case cases[] = {
        {"Album: STATIC", "STATIC", true},
        {"Album: STATIC, STATIC BLOOM", "STATIC", true},
        {"Album: STATIC,", "STATIC", true},
        // The first occurrence is inside a longer name and followed by a blank.
        {"Album: STATIC BLOOM", "STATIC", false},
        {"Album: STATIC BLOOM, STATIC", "STATIC", false},
        {"Album: STATIC BLOOM, SLOW FIRE", "STATIC BLOOM", true},
        // A name that ends a list never matches.
        {"Album: SLOW FIRE, STATIC", "STATIC", false},
        {"Album: STATIC ,SLOW FIRE", "STATIC", false},
        // The prefix is exact: letter case, colon and one blank.
        {"album: STATIC", "STATIC", false},
        {"ALBUM: STATIC", "STATIC", false},
        {"Album:STATIC", "STATIC", false},
        {"Album:  STATIC", "STATIC", false},
        {" Album: STATIC", "STATIC", false},
        {"Album: static", "STATIC", false},
        {"Album: STATIC\t", "STATIC", false},
        {"Words: STATIC", "STATIC", false},
        {"", "STATIC", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlbumRowMatches(c.line, c.name), c.matches) << c.line << " / " << c.name;
    }
}

TEST(AlbumLookup, TheFirstMatchingRowInTableOrderGivesTheCover) {
    struct Case {
        std::string_view line;
        std::string_view picture;
    };
    // The picture number is the row index plus one, so STATIC (PIC22) and STATIC BLOOM (PIC23) are
    // neighbours. In "STATIC, STATIC BLOOM" the first matches through its comma, while the second
    // ends the list and could not match at all. NOTAVAIL stands for no matching row.
    const Case cases[] = {
        {"Album: GLASS HIGHWAY", "PIC10"},
        {"Album: 9 VOLT HEART", "PIC01"},
        {"Album: ZERO HOUR GOSPEL", "PIC28"},
        // Two albums: the one before the comma.
        {"Album: 9 VOLT HEART, TIN CAN ROYALTY", "PIC01"},
        {"Album: DEAD CHANNEL, LIVE AT THE FOUNDRY", "PIC07"},
        // Table order, not line order: both names are followed by a comma.
        {"Album: TIN CAN ROYALTY, 9 VOLT HEART, SLOW FIRE", "PIC01"},
        // The table's album at the end of a list: no cover.
        {"Album: Single B-side 1987, TIN CAN ROYALTY", "NOTAVAIL"},
        {"Album: STATIC BLOOM, LIVE AT THE FOUNDRY", "PIC23"},
        {"Album: STATIC, STATIC BLOOM", "PIC22"},
        {"Album: STATIC BLOOM", "PIC23"},
        {"Album: Caf\xE9 Meridian", "NOTAVAIL"},
        {"Album: [no information]", "NOTAVAIL"},
        {"album: GLASS HIGHWAY", "NOTAVAIL"},
        {"Album: Glass Highway", "NOTAVAIL"},
        {"-", "NOTAVAIL"},
        {"", "NOTAVAIL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictureOf(c.line), c.picture) << c.line;
    }
}

TEST(AlbumLookup, ReleaseInformationOfTheMatchedRowOrTheMissingText) {
    // Index 21 is the row of PIC22, STATIC. The heading and the release text are joined by a CR,
    // the same separator the release lines use.
    EXPECT_EQ(LookUpAlbumInfo("Album: STATIC, STATIC BLOOM").releaseInfo,
              "Album Info:\r" + std::string(AlbumTable[21].release));
    EXPECT_EQ(LookUpAlbumInfo("Album: Lanterns at Low Tide").releaseInfo,
              "Album Info:\rNo additional information avaible");
    // ReleaseInfo takes the bare album name, without the "Album: " prefix that LookUpAlbumInfo
    // expects.
    EXPECT_EQ(ReleaseInfo("GLASS HIGHWAY"), "Album Info:\r" + std::string(AlbumTable[9].release));
    // Only an exact name has a release text.
    EXPECT_EQ(ReleaseInfo(""), "Album Info:\rNo additional information avaible");
    EXPECT_EQ(ReleaseInfo("GLASS HIGHWAY "), "Album Info:\rNo additional information avaible");
    EXPECT_EQ(ReleaseInfo("glass highway"), "Album Info:\rNo additional information avaible");
}

TEST(SongInfoEntry, TitleFromTheFirstBlankAndTheLastEqualIndexEntry) {
    struct Case {
        std::string_view entry;
        std::string_view title;
    };
    // The entry is cut at its first blank and further leading blanks are dropped, so "5)
    // Spaced" loses the number and all four blanks. An entry without a blank is taken whole.
    const Case cases[] = {
        {"12) Title With Blanks", "Title With Blanks"},
        {"   Indented Title", "Indented Title"},
        {"5)    Spaced", "Spaced"},
        {"NoBlank", "NoBlank"},
        {"7) ", " "},  // blanks only stay as they are
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SongInfoTitle(c.entry), c.title) << c.entry;
    }
    // Song numbers count from one. Twin stands at 2 and 4 and gives 4, and the comparison respects
    // letter case. A title that is not found gives 1, which a caller cannot tell from a real hit
    // on the first song.
    const TitleStore index = {"Alpha", "Twin", "Beta", "Twin", "twin"};
    EXPECT_EQ(SongInfoSongNumber("Alpha", index), 1);
    EXPECT_EQ(SongInfoSongNumber("Twin", index), 4);  // the later one
    EXPECT_EQ(SongInfoSongNumber("twin", index), 5);
    EXPECT_EQ(SongInfoSongNumber("Gamma", index), 1);  // not found: song 1
    EXPECT_EQ(SongInfoSongNumber("Alpha", {}), 1);
}

// A line holding just "-" opens a record, so song n follows the nth separator: Alpha, Twin, Short,
// Twin, Beta. Short has nothing but a title, and the second Twin has its known album at the end of
// the list, where it cannot match.
const std::string kDatabase =
    "-\r\n"
    "Alpha\r\n"
    "Words: A\r\n"
    "Album: GLASS HIGHWAY\r\n"
    "la la\r\n"
    "-\r\n"
    "Twin\r\n"
    "Words: B\r\n"
    "Album: SLOW FIRE\r\n"
    "-\r\n"
    "Short\r\n"
    "-\r\n"
    "Twin\r\n"
    "Words: C\r\n"
    "Album: Caf\xE9 Meridian, 9 VOLT HEART\r\n"
    "-\r\n"
    "Beta\r\n"
    "Words: D\r\n"
    "Album: 9 VOLT HEART, TIN CAN ROYALTY\r\n"
    "-\r\n";

// A new reader for each call starts at the first byte, so cases do not depend on one another.
SongInfoLines linesOf(std::string_view bytes, int song) {
    LineReader in = LineReader::fromBytes(bytes);
    return ReadSongInfoLines(in, song);
}

TEST(SongInfoRecord, UpToThreeLinesAndTheLastLineRead) {
    struct Case {
        std::string_view bytes;
        int song;
        std::string_view lines;
        std::string_view lastLine;
    };
    // Lines are joined by CR without one at the end. The last line read is kept apart from them
    // because it goes on to the album lookup, even when it is a separator: "A", "W", "-" shows two
    // lines but hands on "-".
    const Case cases[] = {
        {kDatabase, 1, "Alpha\rWords: A\rAlbum: GLASS HIGHWAY", "Album: GLASS HIGHWAY"},
        {kDatabase, 4, "Twin\rWords: C\rAlbum: Caf\xE9 Meridian, 9 VOLT HEART",
         "Album: Caf\xE9 Meridian, 9 VOLT HEART"},
        // The second line is a separator: the title only, and "-" is looked up.
        {kDatabase, 3, "Short", "-"},
        // Two separators in a row: no lines.
        {"-\r\n-\r\nA\r\n", 1, "", "-"},
        // A third line that is a separator is not shown.
        {"-\r\nA\r\nW\r\n-\r\n", 1, "A\rW", "-"},
        // The record is not there: the file's last line goes on.
        {kDatabase, 9, "", "-"},
        {"-\r\nA\r\nW\r\nAlbum: STATIC\r\n", 2, "", "Album: STATIC"},
        // The file ends inside the record.
        {"-\r\nA\r\nWords: W", 1, "A\rWords: W", "Words: W"},
        {"-\r\n", 1, "", "-"},
        // LF alone, and stray CRs, end lines as well.
        {"-\nA\nW\nAlbum: STATIC\n", 1, "A\rW\rAlbum: STATIC", "Album: STATIC"},
        {"-\r\r\nA\r\nW\r\nAlbum: STATIC\r\n", 1, "A\rW\rAlbum: STATIC", "Album: STATIC"},
    };
    for (const Case& c : cases) {
        SongInfoLines r = linesOf(c.bytes, c.song);
        // A missing or cut-off record still counts as Ok; the empty input checked below is what
        // gives Empty.
        EXPECT_EQ(r.result, ReadResult::Ok);
        EXPECT_EQ(r.lines, c.lines) << c.bytes << " song " << c.song;
        EXPECT_EQ(r.lastLine, c.lastLine) << c.bytes << " song " << c.song;
    }
    EXPECT_EQ(linesOf("", 1).result, ReadResult::Empty);
}

// Gives each test a database file of its own, filled with kDatabase, and a title index to go with
// it.
class SongInfoFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's directory.
        dir_ = std::filesystem::temp_directory_path() /
               ("songinfo_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "Texts.lrb").string();
        write(kDatabase);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Replaces the whole content, and creates the file again if a test has removed it. The
    // temporary stream closes at the end of the statement, so the bytes are written before
    // anything reads them.
    void write(const std::string& bytes) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    }
    // An empty optional stands for no selection in the list.
    SongInfoView show(std::optional<std::string_view> entry) {
        return ComputeSongInfo(entry, index_, path_);
    }

    std::filesystem::path dir_;
    std::string path_;
    // Must keep the record order of kDatabase, because a position found here selects the record
    // there: Beta is entry 5 and song 5.
    const TitleStore index_ = {"Alpha", "Twin", "Short", "Twin", "Beta"};
};

TEST_F(SongInfoFile, SongEntriesInEitherOrder) {
    struct Case {
        std::string_view entry;
        std::string_view title;
        std::string_view lines;
        std::string_view picture;
    };
    // A number or three blanks in front of the title lead to the same song. For Twin, NOTAVAIL and
    // "Words: C" prove that song 4 was read: song 2 would have shown "Words: B" and the SLOW FIRE
    // album.
    const Case cases[] = {
        {"1) Alpha", "Alpha", "Alpha\rWords: A\rAlbum: GLASS HIGHWAY", "PIC10"},
        {"   Alpha", "Alpha", "Alpha\rWords: A\rAlbum: GLASS HIGHWAY", "PIC10"},
        // Two songs with one title: the later one, whichever entry was chosen.
        {"2) Twin", "Twin", "Twin\rWords: C\rAlbum: Caf\xE9 Meridian, 9 VOLT HEART", "NOTAVAIL"},
        {"   Twin", "Twin", "Twin\rWords: C\rAlbum: Caf\xE9 Meridian, 9 VOLT HEART", "NOTAVAIL"},
        {"3) Short", "Short", "Short", "NOTAVAIL"},
        {"5) Beta", "Beta", "Beta\rWords: D\rAlbum: 9 VOLT HEART, TIN CAN ROYALTY", "PIC01"},
        // A title the index does not hold shows song 1's lines.
        {"9) Gone", "Gone", "Alpha\rWords: A\rAlbum: GLASS HIGHWAY", "PIC10"},
    };
    for (const Case& c : cases) {
        const SongInfoView v = show(c.entry);
        EXPECT_EQ(v.result, ReadResult::Ok);
        EXPECT_EQ(v.title, c.title) << c.entry;
        EXPECT_EQ(v.lines, c.lines) << c.entry;
        // Stops here when there is no album line, since the next statement dereferences it.
        ASSERT_TRUE(v.albumLine.has_value());
        EXPECT_EQ(pictureOf(*v.albumLine), c.picture) << c.entry;
    }
}

TEST_F(SongInfoFile, AlbumHeadersAndNoSelectionReadNoRecord) {
    // With the file gone, an attempt to read a record would fail and leave no album line, so the
    // checks below show that none is made.
    std::filesystem::remove(path_);
    SongInfoView v = show("Album: STATIC BLOOM");
    // A header is cut after its colon and keeps the blank, unlike the title of a song entry.
    EXPECT_EQ(v.title, " STATIC BLOOM");
    EXPECT_EQ(v.lines, "");
    ASSERT_TRUE(v.albumLine.has_value());
    EXPECT_EQ(pictureOf(*v.albumLine), "PIC23");
    EXPECT_EQ(pictureOf(*show("Album: Lanterns at Low Tide").albumLine), "NOTAVAIL");

    // No selection still hands on an album line, one that matches no row, so the cover changes to
    // NOTAVAIL. This differs from a failed read, which gives no line at all.
    v = show(std::nullopt);
    EXPECT_EQ(v.title, "");
    EXPECT_EQ(v.lines, "");
    ASSERT_TRUE(v.albumLine.has_value());
    EXPECT_EQ(pictureOf(*v.albumLine), "NOTAVAIL");
}

TEST_F(SongInfoFile, MissingOrEmptyDatabaseKeepsTheAlbumShown) {
    std::filesystem::remove(path_);
    // The title comes from the entry itself and is set even when the read fails. The absent album
    // line is the sign to leave the shown cover alone.
    SongInfoView v = show("1) Alpha");
    EXPECT_EQ(v.result, ReadResult::CannotOpen);
    EXPECT_EQ(v.title, "Alpha");
    EXPECT_EQ(v.lines, "");
    EXPECT_FALSE(v.albumLine.has_value());

    // Puts back a file of zero length, which opens but holds no line.
    write("");
    v = show("   Beta");
    EXPECT_EQ(v.result, ReadResult::Empty);
    EXPECT_EQ(v.title, "Beta");
    EXPECT_FALSE(v.albumLine.has_value());

    // A directory in the database's place opens but cannot be read.
    std::filesystem::remove(path_);
    // The path must be free before a directory can take it. TearDown removes the directory along
    // with the rest.
    std::filesystem::create_directory(path_);
    v = show("1) Alpha");
    // Which failure is reported is left open; it just must not be Ok.
    EXPECT_NE(v.result, ReadResult::Ok);
    EXPECT_EQ(v.lines, "");
    EXPECT_FALSE(v.albumLine.has_value());
}

TEST(SongInfoBundled, EveryCoverIsShownBySomeSong) {
    LineReader titles = LineReader::openFile(CANTRIX_DATA_DIR "/Texts.lrb");
    TitleStore list;
    ASSERT_EQ(ReadTitleIndex(titles, list), ReadResult::Ok);
    // Collects the distinct rows reached, with -1 for songs whose album line matches no row.
    std::set<int> rows;
    for (std::size_t song = 1; song <= list.size(); ++song) {
        // Songs count from one but entries from zero. The string is held in a local because the
        // call below takes a view of it.
        const std::string entry = list.entry(song - 1);
        const SongInfoView v =
            ComputeSongInfo(std::string_view(entry), list, CANTRIX_DATA_DIR "/Texts.lrb");
        ASSERT_TRUE(v.albumLine.has_value());
        rows.insert(FindAlbumRow(*v.albumLine));
    }
    // Starting at -1 means the data must also hold at least one song without a cover.
    for (int row = -1; row < kAlbumTableRows; ++row) {
        EXPECT_TRUE(rows.count(row)) << "row " << row;
    }
}

}  // namespace
}  // namespace cantrix
