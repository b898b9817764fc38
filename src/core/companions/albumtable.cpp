/*
 * Maps a song's album line to one row of a fixed table and turns that row into display data.
 * AlbumRowMatches holds the matching rule, FindAlbumRow applies it in table order, and both
 * LookUpAlbumInfo and AlbumOfSong start from the index it returns. When no row matches, the first
 * falls back to a fixed picture name and text, the second to the name written in the line itself.
 * The table never changes, so calls need no order, and the picture names handed out point at
 * string literals that last as long as the program.
 */
#include "core/companions/albumtable.h"

namespace cantrix {

// The header's extern declaration gives this const array external linkage. Index and picture
// number go together, index 21 holding PIC22, so a row inserted in the middle means renumbering
// those after it. kAlbumTableRows must equal the row count: too many rows do not compile, while
// too few leave rows with empty names at the end, which ReleaseInfo would find for an empty name.
const std::array<AlbumRow, kAlbumTableRows> AlbumTable = {{
    {"9 VOLT HEART", "PIC01",
     "Debut album, released in April 1984 on Gullwing Records.\r"
     "Recorded in nine nights at the Pier Street rehearsal rooms.\r"
     "Produced by the band with Otto Ferrand.\r"
     "First pressing: 1,000 copies on red vinyl."},
    {"ALLEY CATECHISM", "PIC02",
     "Second album, released in February 1986.\r"
     "Gullwing Records, cassette and LP.\r"
     "Produced by Otto Ferrand at Saltmarsh Studio, Callow Bay.\r"
     "The title song was banned by two local radio stations."},
    {"BACKSEAT ORACLE", "PIC03",
     "Released in October 1987.\r"
     "Recorded on the road in a borrowed mobile studio."},
    {"BLACKTOP SAINTS", "PIC04",
     "Released in June 1988 on Lodestar Music.\r"
     "Produced by Hedda Vance.\r"
     "Reached number 31 in the national album chart.\r"
     "Reissued on CD in 1998 with two demo recordings."},
    {"CHALK AND THUNDER", "PIC05",
     "Released in May 1989 on Lodestar Music.\r"
     "Recorded at Granary Lane, Wexmoor.\r"
     "Strings arranged by Philippa Morrow.\r"
     "Gold record in 1990.\r"
     "The band's first album on compact disc."},
    {"COLD WATER CHURCH", "PIC06",
     "Released in November 1990.\r"
     "Recorded live in the studio in eleven days."},
    {"DEAD CHANNEL", "PIC07",
     "Released in March 1992 on Lodestar Music.\r"
     "Produced by Hedda Vance and Dez Kolbeck.\r"
     "Mixed at Blue Shed, Portlow.\r"
     "Tamsin Creel's last album as lead singer."},
    {"EMBER YEARS", "PIC08", "Compilation of singles 1984-1992, released in December 1992."},
    {"FERRY TO NOWHERE", "PIC09",
     "Released in September 1993.\r"
     "The first album with Ros Quill on vocals.\r"
     "Recorded on a decommissioned car ferry moored at Callow Bay.\r"
     "Produced by Dez Kolbeck."},
    {"GLASS HIGHWAY", "PIC10",
     "Released in August 1994 on Lodestar Music.\r"
     "Produced by Marten Oyelaran.\r"
     "Recorded at Granary Lane, Wexmoor.\r"
     "Reached number 12 in the national album chart.\r"
     "Two singles: \"Glass Highway\" and \"Mile Marker\"."},
    {"HALF-LIT ROOMS", "PIC11",
     "Released in January 1996.\r"
     "A quiet album, recorded mostly at night.\r"
     "Produced by the band."},
    {"IRON LULLABY", "PIC12",
     "Released in October 1996 on Lodestar Music.\r"
     "Recorded at Foundry Hall with a brass section.\r"
     "Produced by Marten Oyelaran."},
    {"KEROSENE SUMMER", "PIC13",
     "Released in July 1997.\r"
     "Recorded in a barn outside Wexmoor in a heat wave.\r"
     "Produced by Dez Kolbeck and Ros Quill.\r"
     "Platinum record in 1998."},
    {"LIVE AT THE FOUNDRY", "PIC14",
     "Live album, recorded on 14 and 15 March 1998\r"
     "at the Old Foundry, Callow Bay.\r"
     "Released in October 1998 as a double CD.\r"
     "Mixed by Hedda Vance.\r"
     "Includes three songs never recorded in the studio."},
    {"MERCURY MILE", "PIC15",
     "Released in May 1999 on Lodestar Music.\r"
     "Produced by Ivo Brandt.\r"
     "Recorded at Blue Shed, Portlow."},
    {"NORTHBOUND", "PIC16",
     "Released in April 2000.\r"
     "Written during the band's tour of the northern coast.\r"
     "Produced by Ivo Brandt.\r"
     "Reached number 9 in the national album chart."},
    {"OPEN SEASON", "PIC17", "Released in March 2001 on Lodestar Music."},
    {"PAPER CROWNS", "PIC18",
     "Released in February 2002.\r"
     "Recorded at Saltmarsh Studio, Callow Bay,\r"
     "where the band made its second album.\r"
     "Produced by Otto Ferrand."},
    {"QUIET ENGINES", "PIC19",
     "Released in November 2002.\r"
     "Acoustic versions of older songs and four new ones.\r"
     "Recorded in two days."},
    {"RIVER OF SPARKS", "PIC20",
     "Released in September 2003 on Harrow Lane Records.\r"
     "The band's first album on its own label.\r"
     "Produced by Ros Quill.\r"
     "Recorded at Foundry Hall.\r"
     "Mixed by Ivo Brandt."},
    {"SLOW FIRE", "PIC21",
     "Released in June 2004 on Harrow Lane Records.\r"
     "Produced by Ros Quill and Dez Kolbeck."},
    {"STATIC", "PIC22",
     "Released in March 2005 on Harrow Lane Records.\r"
     "Recorded on old tape machines at Blue Shed, Portlow.\r"
     "Produced by Ivo Brandt."},
    {"STATIC BLOOM", "PIC23",
     "Remix album of \"Static\", released in January 2006.\r"
     "Remixes by friends of the band.\r"
     "Limited edition of 5,000 copies."},
    {"TIN CAN ROYALTY", "PIC24",
     "Compilation of singles 1993-2006, released in November 2006.\r"
     "Harrow Lane Records, CD and double LP.\r"
     "Remastered by Philippa Morrow."},
    {"UNDERTOW", "PIC25",
     "Released in April 2008 on Harrow Lane Records.\r"
     "Produced by Marten Oyelaran.\r"
     "Recorded at Granary Lane, Wexmoor.\r"
     "Reached number 7 in the national album chart."},
    {"WINTER HARBOUR", "PIC26",
     "Released in December 2009.\r"
     "Recorded in the harbour master's house, Callow Bay.\r"
     "Produced by the band."},
    {"YEARS OF SALT", "PIC27",
     "Released in October 2011 on Harrow Lane Records.\r"
     "Produced by Ros Quill.\r"
     "Twenty-fifth anniversary of the band's first tour.\r"
     "Booklet with photographs by Lena Ashdown."},
    {"ZERO HOUR GOSPEL", "PIC28",
     "Released in March 2014 on Harrow Lane Records.\r"
     "Produced by Ivo Brandt and Dez Kolbeck.\r"
     "Recorded at Saltmarsh Studio, Callow Bay.\r"
     "The band's most recent studio album."},
}};

namespace {

constexpr std::string_view kLinePrefix = "Album: ";

}  // namespace

bool AlbumRowMatches(std::string_view line, std::string_view name) {
    // substr clamps its length, so a line shorter than the prefix compares unequal instead of
    // throwing; past this check the line has at least seven bytes.
    if (line.substr(0, kLinePrefix.size()) != kLinePrefix) {
        return false;
    }
    // Only the first occurrence is tried. For "Album: STATIC BLOOM, STATIC" and the name STATIC it
    // is the one inside STATIC BLOOM; a blank follows it, so the row is refused although the name
    // stands again at the end.
    const std::size_t at = line.find(name);
    if (at == std::string_view::npos) {
        return false;
    }
    if (line.substr(kLinePrefix.size()) == name) {
        return true;  // the line names this album alone
    }
    // For "Album: STATIC, OPEN SEASON" and STATIC, at is 7 and after is 13, where the comma
    // stands. OPEN SEASON ends the line, so there after equals the size and the bounds test
    // prevents the read.
    const std::size_t after = at + name.size();
    return after < line.size() && line[after] == ',';
}

int FindAlbumRow(std::string_view line) {
    // Table order decides, not the order in the line: "Album: STATIC, BLACKTOP SAINTS, OPEN
    // SEASON" gives index 3, as BLACKTOP SAINTS stands before STATIC in the table.
    for (std::size_t i = 0; i < AlbumTable.size(); ++i) {
        if (AlbumRowMatches(line, AlbumTable[i].name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string ReleaseInfo(std::string_view name) {
    // Stays in place when the loop finds no equal name, as for the empty name.
    std::string_view text = kNoReleaseInfo;
    for (const AlbumRow& row : AlbumTable) {
        if (row.name == name) {
            text = row.release;
            break;
        }
    }
    std::string info(kAlbumInfoHeading);
    info.push_back('\r');
    info.append(text);
    return info;
}

AlbumInfo LookUpAlbumInfo(std::string_view line) {
    const int row = FindAlbumRow(line);
    // The test comes before the cast, which would turn -1 into a huge index. No row has an empty
    // name, so ReleaseInfo gives the heading and the text for unknown albums.
    if (row < 0) {
        return {kNoCoverPicture, ReleaseInfo({})};
    }
    const AlbumRow& r = AlbumTable[static_cast<std::size_t>(row)];
    return {r.picture, ReleaseInfo(r.name)};
}

SongAlbum AlbumOfSong(std::string_view line) {
    // Must stay equal to kLinePrefix, or the fallback below would accept other lines than the
    // table search does.
    constexpr std::string_view prefix = "Album: ";
    if (const int row = FindAlbumRow(line); row >= 0) {
        const AlbumRow& r = AlbumTable[static_cast<std::size_t>(row)];
        return {std::string(r.name), r.picture};
    }
    if (line.substr(0, prefix.size()) != prefix) {
        return {};
    }
    std::string_view first = line.substr(prefix.size());
    // Without a ", " find returns npos and substr keeps the whole rest. "Album: DEMO TAPE, STATIC"
    // matches no row, STATIC being last, and gives DEMO TAPE. A comma without a blank does not
    // split.
    first = first.substr(0, first.find(", "));
    // Trailing blanks go, so a line with only blanks after the prefix gives an empty name, meaning
    // no album.
    while (!first.empty() && first.back() == ' ') {
        first.remove_suffix(1);
    }
    return {std::string(first), {}};
}

}  // namespace cantrix
