#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/companions/albumtable.h"

namespace cantrix {
namespace {

// The album a media player names for a song, and the cover it shows with it:
// always the same album as the song info window's picture.
TEST(AlbumOfSong, TheCoversAlbumElseTheFirstListed) {
    struct Case {
        std::string_view line;
        std::string_view album;
        std::string_view picture;
    };
    const Case cases[] = {
        {"Album: 9 VOLT HEART", "9 VOLT HEART", "PIC01"},
        // Listed first and matched through its comma.
        {"Album: ALLEY CATECHISM, LIVE AT THE FOUNDRY, TIN CAN ROYALTY", "ALLEY CATECHISM",
         "PIC02"},
        // The cover is that of the earliest table row, not of the first listed
        // album; the album named goes with the cover.
        {"Album: LIVE AT THE FOUNDRY, ALLEY CATECHISM, X", "ALLEY CATECHISM", "PIC02"},
        // No cover: the first album the line lists, however many follow.
        {"Album: Rehearsal demo 1985 (never released)", "Rehearsal demo 1985 (never released)", ""},
        {"Album: Single B-side 1987, TIN CAN ROYALTY", "Single B-side 1987", ""},
        {"Album: B-SIDES ,  9 VOLT HEART", "B-SIDES", ""},
        // Not an album line, or one that names nothing.
        {"album: 9 VOLT HEART", "", ""},
        {"Album:9 VOLT HEART", "", ""},
        {"Album: ", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        const SongAlbum album = AlbumOfSong(c.line);
        EXPECT_EQ(album.name, c.album);
        EXPECT_EQ(album.picture, c.picture);
        EXPECT_EQ(album.picture.empty() ? std::string_view("NOTAVAIL") : album.picture,
                  LookUpAlbumInfo(c.line).picture);
    }
}

}  // namespace
}  // namespace cantrix
