/*
 * Walks the bytes once, carrying the song number and the position at which the current lyric line
 * starts, and returns the first match that lies after the given song and position. The outcome
 * type holds the result for comparison with another search and prints itself when a test fails.
 */
#pragma once

// The text search's rules read plainly, for tests and the fuzzer to compare
// the fast search with: split the file into lines, drop every CR, count the
// separators, add up the lengths, look for the text in every lyric line.

#include <ostream>
#include <string>
#include <string_view>

#include "core/library/search.h"

namespace cantrix::test {

struct SearchOutcome {
    ReadResult result = ReadResult::Ok;
    bool found = false;
    TextMatch match;

    // The match counts only when both sides found something; without a find its numbers are
    // ignored.
    bool operator==(const SearchOutcome& o) const {
        return result == o.result && found == o.found &&
               (!found || (match.song == o.match.song && match.position == o.match.position));
    }
};

// GoogleTest finds this function by its name and argument type. The names are indexed by the
// enum's value, so they must stay in the order of ReadResult.
inline void PrintTo(const SearchOutcome& o, std::ostream* os) {
    static const char* const names[] = {"Ok", "CannotOpen", "Empty", "ReadError"};
    *os << names[static_cast<int>(o.result)];
    if (o.result == ReadResult::Ok) {
        if (o.found) {
            *os << " song " << o.match.song << " position " << o.match.position;
        } else {
            *os << " no match";
        }
    }
}

inline SearchOutcome ReferenceFindText(std::string_view bytes, std::string_view s, int startSong,
                                       int startPosition, bool matchCase, const UpperTable& upper) {
    if (bytes.empty()) {
        return {ReadResult::Empty, false, {}};
    }
    // An empty needle would be found at the start of any lyric line, so it is answered here with
    // no match.
    if (s.empty()) {
        return {};
    }
    // Folding swaps byte for byte, so an offset in the folded line is also the offset in the line
    // itself.
    const auto fold = [&](std::string_view text) {
        std::string out;
        for (char c : text) {
            out.push_back(matchCase ? c : static_cast<char>(upper[static_cast<unsigned char>(c)]));
        }
        return out;
    };
    const std::string needle = fold(s);
    long long song = 0;
    int lineInRecord = 0;
    long long header = 0;
    long long start = 0;
    std::size_t from = 0;
    while (from < bytes.size()) {
        const std::size_t lf = bytes.find('\n', from);
        const std::size_t to = lf == std::string_view::npos ? bytes.size() : lf;
        std::string line;
        for (char c : bytes.substr(from, to - from)) {
            if (c != '\r') {
                line.push_back(c);
            }
        }
        from = to + 1;
        if (line == "-") {
            ++song;
            lineInRecord = 0;
            header = 0;
            continue;
        }
        if (song == 0) {
            continue;  // nothing stands before the first separator
        }
        const auto length = static_cast<long long>(line.size());
        if (lineInRecord < 3) {
            header += length;
            if (++lineInRecord == 3) {
                // Each line counts two more than its length: header lines of 7, 8 and 19 bytes put
                // the first lyric line at 34 + 6 = 40, and if that has 2 bytes the next starts at
                // 44.
                start = header + 6;
            }
            continue;
        }
        const std::size_t p = fold(line).find(needle);
        if (p != std::string::npos) {
            const long long r = start + static_cast<long long>(p);
            // Strictly after the start, so passing the last match back in moves on from it.
            if (song > startSong || (song == startSong && r > startPosition)) {
                return {ReadResult::Ok, true, {static_cast<int>(song), static_cast<int>(r)}};
            }
        }
        start += length + 2;
    }
    return {};
}

}  // namespace cantrix::test
