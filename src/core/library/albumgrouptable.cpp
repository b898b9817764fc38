#include "core/library/albumgrouptable.h"

namespace cantrix {

const std::array<std::string_view, kAlbumGroupCount> kAlbumGroupTable = {{
    // Rows 1-28: the albums that have a cover picture, in upper case and in
    // ascending byte order (the same names and order as the song info table).
    "9 VOLT HEART",
    "ALLEY CATECHISM",
    "BACKSEAT ORACLE",
    "BLACKTOP SAINTS",
    "CHALK AND THUNDER",
    "COLD WATER CHURCH",
    "DEAD CHANNEL",
    "EMBER YEARS",
    "FERRY TO NOWHERE",
    "GLASS HIGHWAY",
    "HALF-LIT ROOMS",
    "IRON LULLABY",
    "KEROSENE SUMMER",
    "LIVE AT THE FOUNDRY",
    "MERCURY MILE",
    "NORTHBOUND",
    "OPEN SEASON",
    "PAPER CROWNS",
    "QUIET ENGINES",
    "RIVER OF SPARKS",
    "SLOW FIRE",
    "STATIC",  // also the start of the next row: matched only when a comma or the line end follows
    "STATIC BLOOM",
    "TIN CAN ROYALTY",
    "UNDERTOW",
    "WINTER HARBOUR",
    "YEARS OF SALT",
    "ZERO HOUR GOSPEL",
    // Rows 29-30: the two late albums without a cover picture, in mixed case.
    "Caf\xE9 Meridian",
    "Lanterns at Low Tide",
    // Rows 31-50: release notes used as album values for songs issued
    // outside the albums.
    "Rehearsal demo 1985 (never released)",
    "Single B-side 1987",
    "Flexi disc with a fanzine 1988",
    "Split 7-inch with The Gravel Saints 1989",
    "Fan club cassette 1990",
    "Non-album single 1991",
    "Radio session 1992",
    "Single B-side 1993",
    "Unreleased; played live only 1994-1996",
    "Recorded by Mara Linde as a single 1995",
    "Christmas single 1996",
    "Film soundtrack 1997",
    "Charity compilation 1999",
    "B-side of a promo CD 2000",
    "Bonus track on a Japanese pressing 2001",
    "Radio session 2003",
    "Non-album single 2004",
    "Theatre music 2008",
    "Live bootleg tape; no studio recording known",
    "Written for another singer; never recorded by the band",
    // Row 51: songs whose release is not known.
    "[no information]",
}};

}  // namespace cantrix
