/*
 * Checks how a songbook is built from a song database, in three stages. Songs are first grouped
 * into sections, either from the rows of a list or from album rows read out of the file, and songs
 * without an album are then added. The plan is next flattened into items that get page numbers, or
 * turned into an HTML index. Small fixtures shared by the planning and record tests keep the
 * expected song numbers readable, and the last test repeats the album planning on the bundled data
 * file.
 */
#include "core/export/songbook.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/companions/albumtable.h"
#include "core/library/albumgrouptable.h"

namespace cantrix {
namespace {

// Song numbers are one-based record positions: 1 Alpha, 2 Beta, 3 Gamma, 4 the second Alpha, 5
// Lone. Gamma names two albums on one line and Lone has no album line, so changing a record shifts
// the numbers expected in several tests.
const std::string kDb =
    "-\r\nAlpha\r\nby A\r\nAlbum: FIRST\r\na1\r\n"
    "-\r\nBeta\r\nby B\r\nAlbum: SECOND\r\nb1\r\nb2\r\n"
    "-\r\nGamma\r\nby C\r\nAlbum: FIRST, SECOND\r\n"
    "-\r\nAlpha\r\nby D\r\nAlbum: NONE\r\nd1\r\n"
    "-\r\nLone\r\n"
    "-\r\n";

// Must list the titles of kDb in record order, because a song's number is its index plus one. The
// repeated "Alpha" is what tells title lookup apart from reading the records.
std::shared_ptr<const TitleStore> titles() {
    return std::make_shared<const TitleStore>(
        TitleStore{"Alpha", "Beta", "Gamma", "Alpha", "Lone"});
}

// Headers start at the left edge and songs are indented by three spaces. Headers sit at rows 0, 3
// and 4, and "Missing" is in no title list.
SongListEntries albumEntries() {
    return SongListEntries(std::vector<std::string>{"Album: FIRST", "   Alpha", "   Gamma",
                                                    "Album: EMPTY", "Album: SECOND", "   Beta",
                                                    "   Gamma", "   Missing"});
}

TEST(SongbookPlan, ListRowsInBothOrders) {
    const auto t = titles();
    // Name order: one plain section of every row's song, no headings.
    const SongbookPlan byNames = PlanOfListRows(true, SongListEntries(t), 0, 5, *t);
    ASSERT_EQ(byNames.sections.size(), 1u);
    EXPECT_EQ(byNames.sections[0].kind, BookSectionKind::Plain);
    EXPECT_EQ(byNames.sections[0].songs, (std::vector<int>{1, 2, 3, 4, 5}));

    // Album order: a section per header with songs; a title names its first
    // song (as a click shows it); an unknown title and an empty album drop out.
    const SongbookPlan albums = PlanOfListRows(false, albumEntries(), 0, 100, *t);
    // The end of 100 lies far past the eight rows, so the span is cut to the list. Alpha resolves
    // to 1, never 4, since only the title is known here.
    ASSERT_EQ(albums.sections.size(), 2u);
    EXPECT_EQ(albums.sections[0],
              (BookSection{BookSectionKind::Album, "FIRST", std::vector<int>{1, 3}}));
    EXPECT_EQ(albums.sections[1],
              (BookSection{BookSectionKind::Album, "SECOND", std::vector<int>{2, 3}}));
    // Counts places in the book, not distinct songs: Gamma stands under both albums and counts
    // twice.
    EXPECT_EQ(albums.songCount(), 4);

    // Rows below the list's end and an empty span give nothing.
    EXPECT_TRUE(PlanOfListRows(false, albumEntries(), 3, 3, *t).empty());
    EXPECT_TRUE(PlanOfListRows(true, SongListEntries(t), 9, 12, *t).sections.empty());
}

TEST(SongbookPlan, AlbumRowsKeepEachSongOfASharedTitle) {
    // Songs 1 and 4 share the title "Alpha"; the reader found song 4 in NONE.
    const auto t = titles();
    const std::vector<std::string_view> groups{"FIRST", "NONE", "EMPTY"};
    LineReader in = LineReader::fromBytes(kDb);
    AlbumRows rows;
    ASSERT_EQ(ReadAlbumOrder(in, *t, groups, rows), ReadResult::Ok);
    SongbookPlan plan = PlanOfAlbumRows(rows);
    // EMPTY gets no section as no record names it. SECOND was not among the groups asked for, so
    // Gamma appears under FIRST alone.
    ASSERT_EQ(plan.sections.size(), 2u);
    EXPECT_EQ(plan.sections[0],
              (BookSection{BookSectionKind::Album, "FIRST", std::vector<int>{1, 3}}));
    EXPECT_EQ(plan.sections[1], (BookSection{BookSectionKind::Album, "NONE", std::vector<int>{4}}));
    AddSongsWithoutAlbum(plan, 5);
    // Beta is left over because its album was not requested, Lone because it has none. Song 4 is
    // already placed under NONE, which counts as an album like the others.
    EXPECT_EQ(plan.sections.back().songs, (std::vector<int>{2, 5}));
}

TEST(SongbookPlan, AlbumGroupOfAnyRowAndSongsWithoutAlbum) {
    const auto t = titles();
    const SongListEntries e = albumEntries();
    struct Case {
        int row;
        std::size_t first, end;
    };
    // A header row and the song rows below it give the same half-open span: rows 4 and 7 both give
    // 4 to 8. EMPTY spans just its own header, and a row outside the list gives 0 to 0.
    for (const Case c : {Case{0, 0, 3}, Case{2, 0, 3}, Case{3, 3, 4}, Case{4, 4, 8}, Case{7, 4, 8},
                         Case{8, 0, 0}, Case{-1, 0, 0}}) {
        const RowSpan span = AlbumGroupOfRow(e, c.row);
        EXPECT_EQ(span.first, c.first) << c.row;
        EXPECT_EQ(span.end, c.end) << c.row;
    }
    // Rows above every header belong to no album.
    EXPECT_EQ(AlbumGroupOfRow(SongListEntries(std::vector<std::string>{"   A", "Album: X"}), 0).end,
              0u);

    SongbookPlan plan = PlanOfListRows(false, e, 0, e.size(), *t);
    AddSongsWithoutAlbum(plan, 5);
    ASSERT_EQ(plan.sections.size(), 3u);
    EXPECT_EQ(plan.sections[2].kind, BookSectionKind::NoAlbum);
    // The list could only place the first Alpha, so song 4 ends up here although its record names
    // an album.
    EXPECT_EQ(plan.sections[2].songs, (std::vector<int>{4, 5}));
    // Nothing left over: no section is added.
    SongbookPlan all = PlanOfListRows(true, SongListEntries(t), 0, 5, *t);
    AddSongsWithoutAlbum(all, 5);
    EXPECT_EQ(all.sections.size(), 1u);
}

TEST(SongbookPlan, CoverAndReleaseOfAnAlbum) {
    const AlbumRow& first = AlbumTable[0];
    const AlbumCover known = CoverOfAlbum(first.name);
    EXPECT_EQ(known.picture, first.picture);
    // Joining the lines with "\r" again must give back the table's release text, which shows that
    // splitting lost nothing.
    std::string joined;
    for (const std::string& l : known.releaseLines) {
        joined += (joined.empty() ? "" : "\r") + l;
    }
    EXPECT_EQ(joined, first.release);
    // Only the exact name has the row's cover; others have none.
    for (const std::string& other : {std::string("NO SUCH ALBUM"), std::string(first.name) + " "}) {
        const AlbumCover none = CoverOfAlbum(other);
        EXPECT_EQ(none.picture, kNoCoverPicture);
        // An unknown album still yields one line, the placeholder text, rather than an empty list.
        EXPECT_EQ(none.releaseLines, std::vector<std::string>{std::string(kNoReleaseInfo)});
    }
}

TEST(SongbookPages, ContentsPagesAndPlaces) {
    // The first contents page holds 3 entries and each later one 5. So 8 entries fill two pages (3
    // + 5) and the ninth opens a third; no entries still take one page.
    const ContentsPageLines lines{3, 5};
    struct Case {
        std::size_t entries;
        int pages;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{8, 2}, Case{9, 3},
                         Case{13, 3}, Case{14, 4}}) {
        EXPECT_EQ(ContentsPageCount(c.entries, lines), c.pages) << c.entries;
    }
    // Every entry lies on a page the count has, lines filled in order.
    for (std::size_t n = 1; n < 30; ++n) {
        const ContentsPlace last = ContentsPlaceOf(n - 1, lines);
        // Places count pages from zero, hence the plus one. This ties the two functions together:
        // the last entry must fall on the last counted page.
        EXPECT_EQ(last.page + 1, ContentsPageCount(n, lines)) << n;
    }
    EXPECT_EQ(ContentsPlaceOf(2, lines).line, 2);
    EXPECT_EQ(ContentsPlaceOf(3, lines).page, 1);
    EXPECT_EQ(ContentsPlaceOf(3, lines).line, 0);
    EXPECT_EQ(ContentsPlaceOf(8, lines).page, 2);
    // Lines of zero (a page too small for one) still make progress.
    EXPECT_EQ(ContentsPageCount(3, {0, 0}), 3);
}

TEST(SongbookPages, ItemsFollowTitleAndContents) {
    SongbookPlan plan;
    plan.sections.push_back({BookSectionKind::Album, "FIRST", {1, 3}});
    plan.sections.push_back({BookSectionKind::NoAlbum, "", {4}});
    const std::vector<BookItem> items = BookItems(plan);
    // Two headings plus three songs, with each heading directly before the songs of its section.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].kind, BookItemKind::Heading);
    EXPECT_EQ(items[1].songNumber, 1);
    EXPECT_EQ(items[3].kind, BookItemKind::Heading);
    EXPECT_EQ(items[3].section, 1);
    EXPECT_EQ(items[4].songNumber, 4);

    // Title page 1, contents from 2 (two pages of 3 lines for 5 entries),
    // then each item where the previous ended; a zero-page item takes one.
    const BookPages pages = NumberBookPages({1, 2, 0, 1, 3}, {3, 3});
    EXPECT_EQ(pages.contentsFirst, 2);
    EXPECT_EQ(pages.contentsPages, 2);
    EXPECT_EQ(pages.itemFirst, (std::vector<int>{4, 5, 7, 8, 9}));
    EXPECT_EQ(pages.total, 11);
    // Without items there remain the title page and one contents page.
    EXPECT_EQ(NumberBookPages({}, {3, 3}).total, 2);
}

TEST(SongbookHtml, IndexLinksEscapesAndFileNames) {
    EXPECT_EQ(SongbookSongFileName(7), "song0007.htm");
    // Four digits are a minimum width, so longer numbers are not cut.
    EXPECT_EQ(SongbookSongFileName(123456), "song123456.htm");
    EXPECT_EQ(SongbookCoverFileName("PIC01"), "PIC01.jpg");
    EXPECT_EQ(EscapeHtml("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d'");

    SongbookPlan plan;
    plan.sections.push_back({BookSectionKind::Album, std::string(AlbumTable[0].name), {2}});
    plan.sections.push_back({BookSectionKind::NoAlbum, "", {5}});
    SongbookIndexTexts texts;
    texts.bandName = "The Cantrix";
    texts.contents = "Contents";
    texts.noAlbum = "Songs <without> an album";
    // The callbacks return raw text. Escaping is left to the index, so a callback that escaped its
    // result would get it escaped twice.
    texts.songTitle = [](int n) { return n == 2 ? std::string("R&B") : std::string("Five"); };
    texts.albumName = [](std::string_view a) { return std::string(a); };
    texts.releaseLine = [](std::string_view l) { return std::string(l); };
    const std::string html = SongbookIndexHtml(plan, texts);
    EXPECT_NE(html.find("<a href=\"song0002.htm\">R&amp;B</a>"), std::string::npos);
    EXPECT_NE(html.find("<a href=\"song0005.htm\">Five</a>"), std::string::npos);
    EXPECT_NE(html.find("<img src=\"" + std::string(AlbumTable[0].picture) + ".jpg\""),
              std::string::npos);
    EXPECT_NE(html.find("Songs &lt;without&gt; an album"), std::string::npos);
    // Links must stay relative to the index, so that the folder can be moved as a whole.
    EXPECT_EQ(html.find("src=\"/"), std::string::npos);
    EXPECT_EQ(html.find("href=\"/"), std::string::npos);
}

TEST(SongRecords, EveryRecordAsTheSingleReaderGivesIt) {
    SongRecords records;
    LineReader in = LineReader::fromBytes(kDb, 7);
    ASSERT_EQ(records.read(in), ReadResult::Ok);
    // Runs past the five songs on purpose: numbers 6 and 7 must also match the single reader,
    // which still returns Ok for them. Each round needs a fresh reader, since reading uses it up.
    for (int n = 0; n <= 7; ++n) {
        LineReader one = LineReader::fromBytes(kDb);
        std::vector<std::string> expected;
        ASSERT_EQ(ReadSongRecord(one, n, expected), ReadResult::Ok);
        if (n == 0) {
            EXPECT_TRUE(records.record(0).empty());
            continue;
        }
        EXPECT_EQ(records.record(n), expected) << n;
    }
    EXPECT_EQ(records.record(2),
              (std::vector<std::string>{"Beta", "by B", "Album: SECOND", "b1", "b2"}));
    // The last record may end at the end of the file.
    LineReader open = LineReader::fromBytes("-\nA\nb\n-\nC\nd");
    // The same object is read into again, and the new records replace the old ones: record 2 is no
    // longer Beta.
    ASSERT_EQ(records.read(open), ReadResult::Ok);
    EXPECT_EQ(records.record(2), (std::vector<std::string>{"C", "d"}));

    LineReader empty = LineReader::fromBytes("");
    EXPECT_EQ(records.read(empty), ReadResult::Empty);
    const std::string longLine = "-\n" + std::string(100, 'x') + "\n";
    LineReader tooLong = LineReader::fromBytes(longLine, 16, 50);
    EXPECT_EQ(records.read(tooLong), ReadResult::LineTooLong);
    // A failed read leaves no records behind, neither earlier ones nor a partial one.
    EXPECT_EQ(records.count(), 0);
}

TEST(SongbookPlan, TheBundledDatabaseInAlbumOrderLeavesNoSongOut) {
    LineReader titlesIn = OpenTextsFile(std::string(CANTRIX_DATA_DIR) + "/Texts.lrb");
    TitleStore index;
    ASSERT_EQ(ReadTitleIndex(titlesIn, index), ReadResult::Ok);
    std::vector<std::string_view> groups(kAlbumGroupTable.begin(), kAlbumGroupTable.end());
    LineReader albumIn = OpenTextsFile(std::string(CANTRIX_DATA_DIR) + "/Texts.lrb");
    AlbumRows rows;
    ASSERT_EQ(ReadAlbumOrder(albumIn, index, groups, rows), ReadResult::Ok);
    SongbookPlan plan = PlanOfAlbumRows(rows);
    AddSongsWithoutAlbum(plan, static_cast<int>(index.size()));
    // One slot more than there are songs, because song numbers start at 1 and index them directly.
    std::vector<bool> seen(index.size() + 1, false);
    for (const BookSection& s : plan.sections) {
        for (int n : s.songs) {
            seen[static_cast<std::size_t>(n)] = true;
        }
    }
    for (std::size_t n = 1; n <= index.size(); ++n) {
        EXPECT_TRUE(seen[n]) << n;
    }
    // A song of an album is in its album's section, not among the songs of
    // none, even when another song has its title.
    const std::vector<int> none = plan.sections.back().kind == BookSectionKind::NoAlbum
                                      ? plan.sections.back().songs
                                      : std::vector<int>{};
    for (int n : none) {
        LineReader rec = OpenTextsFile(std::string(CANTRIX_DATA_DIR) + "/Texts.lrb");
        std::vector<std::string> record;
        ASSERT_EQ(ReadSongRecord(rec, n, record), ReadResult::Ok);
        // The album line is the third line of a record, so a shorter one must stop the test before
        // record[2] is read.
        ASSERT_GE(record.size(), 3u);
        for (std::string_view g : groups) {
            EXPECT_FALSE(AlbumLineMatches(record[2], g)) << n << " is in " << g;
        }
    }
}

}  // namespace
}  // namespace cantrix
