#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cantrix {

// The player follower's rules: which windows are a player's, which songs a
// player's title matches, and whether to offer them. Titles are 8-bit text;
// only the ASCII letters a to z are upper-cased.

// At most this many bytes of a window's title or class name are read.
inline constexpr std::size_t kWindowTextLimit = 127;

std::string UpperAscii(std::string_view s);

// A window whose class name contains "WINAMP", in any ASCII letter case.
bool IsPlayerClass(std::string_view className);

// The entry a song is offered as: its number, ") " and its title, the form of
// a song list entry in name order.
std::string CandidateEntry(std::size_t songNumber, std::string_view title);

// The part of a candidate after its first blank: the title.
std::string_view CandidateTitle(std::string_view candidate);

// The candidates for the player titles: for every title P, in order, every
// song j whose title occurs in P or in which P occurs (ASCII letters in any
// case) adds the entry of song j + 1. Duplicates are kept.
std::vector<std::string> MatchCandidates(
    const std::vector<std::string>& playerTitles, std::size_t titleCount,
    const std::function<std::string_view(std::size_t)>& titleAt);

enum class OfferDecision {
    NoCandidates,
    Dismissed,     // the user closed this offer while the same title plays
    AlreadyShown,  // the song list shows one of the candidates
    Offer,
};

// Whether to offer `candidates`. `selectedEntry` is the song list's selected
// entry, none when no row is selected (then nothing counts as shown).
OfferDecision DecideOffer(const std::vector<std::string>& candidates,
                          std::string_view dismissedCandidate, bool byNames,
                          std::optional<std::string_view> selectedEntry);

// Whether a song list entry is the one to select for `candidate`: in name
// order the entry itself, in album order an entry whose text without leading
// blanks is the candidate's title.
bool EntryIsCandidate(bool byNames, std::string_view entry, std::string_view candidate);

}  // namespace cantrix
