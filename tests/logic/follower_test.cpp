/*
 * Tests how the titles of media player windows are matched with a song list, and when the matches
 * are offered to the user. Window class names decide which windows belong to a player. Their
 * titles are compared with the song titles to give numbered entries such as "4) Slow Fire". The
 * offer decision then weighs these entries against the one dismissed before and the row selected
 * now.
 */
#include "core/companions/follower.h"

#include <gtest/gtest.h>

namespace cantrix {
namespace {

// The callback takes an index from 0, while the entries count from 1. The views it returns point
// into titles, which outlives the call.
std::vector<std::string> match(const std::vector<std::string>& players,
                               const std::vector<std::string>& titles) {
    return MatchCandidates(players, titles.size(),
                           [&titles](std::size_t j) -> std::string_view { return titles[j]; });
}

// "winamp" may stand anywhere in the class name and in any ASCII case, but must be unbroken.
TEST(Follower, PlayerWindowsByClassName) {
    EXPECT_TRUE(IsPlayerClass("Winamp v1.x"));
    EXPECT_TRUE(IsPlayerClass("BaseWindow_RootWnd winamp"));
    EXPECT_TRUE(IsPlayerClass("WINAMP"));
    EXPECT_FALSE(IsPlayerClass("Win amp"));
    EXPECT_FALSE(IsPlayerClass(""));
}

// A match needs one title to contain the other, in either direction and without regard to word
// limits: "Rain" is found inside "Brainstorm". Titles that occur twice give two entries, told
// apart by their numbers.
TEST(Follower, MatchingRules) {
    const std::vector<std::string> titles = {
        "Ghost in the Jukebox",          // 1
        "Rain",                          // 2
        "\xcf\xf0\xe8\xe7\xf0\xe0\xea",  // 3: Cyrillic capital first letter (1251)
        "Slow Fire",                     // 4
        "Ghost in the Jukebox",          // 5: the same title again
    };
    struct Case {
        std::vector<std::string> players;
        std::vector<std::string> candidates;
    };
    const Case cases[] = {
        // A song title inside the player's title, in another ASCII case.
        {{"12. The Cantrix - ghost IN the jukebox - Winamp"},
         {"1) Ghost in the Jukebox", "5) Ghost in the Jukebox"}},
        // The player's title is part of a song title.
        {{"slow"}, {"4) Slow Fire"}},
        // A single word inside other words.
        {{"Brainstorm"}, {"2) Rain"}},
        // Cyrillic letters are compared as they are: no match in other case.
        {{"\xef\xf0\xe8\xe7\xf0\xe0\xea"}, {}},
        {{"1. \xcf\xf0\xe8\xe7\xf0\xe0\xea"}, {"3) \xcf\xf0\xe8\xe7\xf0\xe0\xea"}},
        // Two player windows that both match: listed twice, in player order.
        {{"Rain - Winamp", "Slow Fire", "rain"}, {"2) Rain", "4) Slow Fire", "2) Rain"}},
        {{"Nothing here"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players.empty() ? std::string("(none)") : c.players[0]);
        EXPECT_EQ(match(c.players, titles), c.candidates);
    }
}

// A dismissed entry must equal a candidate in full: "12) Rain" is just the start of one, so the
// offer is still made. By names, the selected row is compared as a whole entry, where one trailing
// blank already makes a difference. Otherwise the title alone counts, after any indent.
TEST(Follower, OfferDecisions) {
    const std::vector<std::string> candidates = {"7) Rain", "12) Rain Again"};
    struct Case {
        const char* dismissed;
        bool byNames;
        std::optional<std::string_view> selected;
        OfferDecision decision;
    };
    const Case cases[] = {
        {"", true, "1) Other", OfferDecision::Offer},
        {"", true, std::nullopt, OfferDecision::Offer},
        {"12) Rain Again", true, "1) Other", OfferDecision::Dismissed},
        {"12) Rain", true, "1) Other", OfferDecision::Offer},
        {"", true, "7) Rain", OfferDecision::AlreadyShown},
        {"", true, "7) Rain ", OfferDecision::Offer},
        {"", false, "   Rain Again", OfferDecision::AlreadyShown},
        {"", false, "Rain", OfferDecision::AlreadyShown},
        {"", false, "Album: Rain", OfferDecision::Offer},
        {"", false, "   Other", OfferDecision::Offer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dismissed) + "|" + std::string(c.selected.value_or("-")));
        EXPECT_EQ(DecideOffer(candidates, c.dismissed, c.byNames, c.selected), c.decision);
    }
    // With no candidates there is nothing to offer, even though the selected row looks like one.
    EXPECT_EQ(DecideOffer({}, "", true, "7) Rain"), OfferDecision::NoCandidates);
}

// Cutting at the first blank removes the number and keeps later blanks, so "42) A Song" gives "A
// Song". An entry without a blank has an empty title.
TEST(Follower, CandidateTitleIsThePartAfterTheFirstBlank) {
    EXPECT_EQ(CandidateEntry(42, "A Song"), "42) A Song");
    EXPECT_EQ(CandidateTitle("42) A Song"), "A Song");
    EXPECT_EQ(CandidateTitle("42)"), "");
    EXPECT_TRUE(EntryIsCandidate(false, "   A Song", "42) A Song"));
    EXPECT_FALSE(EntryIsCandidate(true, "   A Song", "42) A Song"));
}

}  // namespace
}  // namespace cantrix
