/*
 * Decides whether titles read from a player lead to an offer of songs. MatchCandidates turns the
 * titles into entries made by CandidateEntry, and DecideOffer weighs these against the dismissed
 * entry and the selected row, using EntryIsCandidate for the latter. No state is kept here; the
 * caller passes in the dismissed entry each time.
 */
#include "core/companions/follower.h"

namespace cantrix {

namespace {

std::string_view withoutLeadingBlanks(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    // A text of blanks only stays as it is.
    return first == std::string_view::npos ? s : s.substr(first);
}

}  // namespace

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

bool IsPlayerClass(std::string_view className) {
    return UpperAscii(className).find("WINAMP") != std::string::npos;
}

std::string CandidateEntry(std::size_t songNumber, std::string_view title) {
    std::string entry = std::to_string(songNumber);
    entry += ") ";
    entry += title;
    return entry;
}

std::string_view CandidateTitle(std::string_view candidate) {
    const std::size_t blank = candidate.find(' ');
    return blank == std::string_view::npos ? std::string_view() : candidate.substr(blank + 1);
}

std::vector<std::string> MatchCandidates(
    const std::vector<std::string>& playerTitles, std::size_t titleCount,
    const std::function<std::string_view(std::size_t)>& titleAt) {
    std::vector<std::string> candidates;
    if (playerTitles.empty()) {
        return candidates;
    }
    // Upper-case the song titles once for all player titles.
    std::string upperTitles;
    // Title j occupies the bytes from starts[j] up to starts[j + 1], hence one offset more than
    // titles: "Ab" and "Cde" give 0, 2, 5.
    std::vector<std::size_t> starts;
    starts.reserve(titleCount + 1);
    for (std::size_t j = 0; j < titleCount; ++j) {
        starts.push_back(upperTitles.size());
        upperTitles += UpperAscii(titleAt(j));
    }
    starts.push_back(upperTitles.size());
    // Taken only after the last append, since growth may move the string's buffer.
    const std::string_view all(upperTitles);
    for (const std::string& player : playerTitles) {
        const std::string p = UpperAscii(player);
        for (std::size_t j = 0; j < titleCount; ++j) {
            const std::string_view t = all.substr(starts[j], starts[j + 1] - starts[j]);
            // The shorter text is sought in the longer, and texts of equal length match only when
            // they are equal. An empty text occurs in any other, so an empty song title matches
            // every player title.
            const bool match = t.size() <= p.size() ? p.find(t) != std::string::npos
                                                    : t.find(p) != std::string_view::npos;
            if (match) {
                candidates.push_back(CandidateEntry(j + 1, titleAt(j)));
            }
        }
    }
    return candidates;
}

bool EntryIsCandidate(bool byNames, std::string_view entry, std::string_view candidate) {
    return byNames ? entry == candidate : withoutLeadingBlanks(entry) == CandidateTitle(candidate);
}

OfferDecision DecideOffer(const std::vector<std::string>& candidates,
                          std::string_view dismissedCandidate, bool byNames,
                          std::optional<std::string_view> selectedEntry) {
    if (candidates.empty()) {
        return OfferDecision::NoCandidates;
    }
    // One dismissed entry holds back the whole offer, and this is tested before the selection, so
    // Dismissed wins when both apply.
    for (const std::string& c : candidates) {
        if (c == dismissedCandidate) {
            return OfferDecision::Dismissed;
        }
    }
    if (selectedEntry) {
        for (const std::string& c : candidates) {
            if (EntryIsCandidate(byNames, *selectedEntry, c)) {
                return OfferDecision::AlreadyShown;
            }
        }
    }
    return OfferDecision::Offer;
}

}  // namespace cantrix
