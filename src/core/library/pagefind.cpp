/*
 * Lists the places where a text occurs on a page and moves between them. FindOnPage turns each hit
 * within a line into a page position and produces the list in ascending order. FirstMatchFrom and
 * StepToMatch then find their place in that list by binary search, so they need it in that order.
 * Positions are summed in 64 bits and narrowed to int only once they are known to fit.
 */
#include "core/library/pagefind.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace cantrix {

std::vector<PageMatch> FindOnPage(const std::vector<std::string>& lines, std::string_view needle,
                                  bool matchCase, const UpperTable& upper) {
    std::vector<PageMatch> matches;
    if (needle.empty() || needle.size() > static_cast<std::size_t>(INT_MAX)) {
        return matches;
    }
    // The needle is folded once here, because FindFolded folds only the text it searches.
    const std::string folded = matchCase ? std::string(needle) : FoldedNeedle(needle, upper);
    const UpperTable* fold = matchCase ? nullptr : &upper;
    const auto length = static_cast<std::int64_t>(needle.size());
    std::int64_t lineStart = 0;
    for (const std::string& line : lines) {
        if (lineStart > INT_MAX) {
            break;
        }
        for (std::size_t at = FindFolded(line, folded, 0, fold); at != std::string_view::npos;
             at = FindFolded(line, folded, at + needle.size(), fold)) {
            const std::int64_t start = lineStart + static_cast<std::int64_t>(at);
            // Later occurrences would end further on still, so the whole search can stop.
            if (start + length > INT_MAX) {
                return matches;
            }
            matches.push_back(PageMatch{static_cast<int>(start), static_cast<int>(length)});
        }
        // For the lines "ab" and "cd", the second starts at 0 + 2 + 2 = 4.
        lineStart += static_cast<std::int64_t>(line.size()) + 2;
    }
    return matches;
}

namespace {

// The first occurrence that starts at or after `position`.
std::vector<PageMatch>::const_iterator StartingFrom(const std::vector<PageMatch>& matches,
                                                    int position) {
    return std::lower_bound(matches.begin(), matches.end(), position,
                            [](const PageMatch& m, int p) { return m.start < p; });
}

}  // namespace

int FirstMatchFrom(const std::vector<PageMatch>& matches, int position) {
    if (matches.empty()) {
        return -1;
    }
    const auto it = StartingFrom(matches, position);
    // Past the last occurrence the index wraps to 0.
    return it == matches.end() ? 0 : static_cast<int>(it - matches.begin());
}

MatchStep StepToMatch(const std::vector<PageMatch>& matches, int selectionStart,
                      int selectionLength, bool forward) {
    if (matches.empty()) {
        return {};
    }
    const auto count = static_cast<int>(matches.size());
    if (forward) {
        // Added in 64 bits, as the sum may exceed an int. A negative length counts as a caret.
        const std::int64_t end =
            static_cast<std::int64_t>(selectionStart) + std::max(selectionLength, 0);
        const auto it =
            StartingFrom(matches, static_cast<int>(std::min<std::int64_t>(end, INT_MAX)));
        if (it == matches.end() || end > INT_MAX) {
            return {0, true};
        }
        return {static_cast<int>(it - matches.begin()), false};
    }
    // The occurrences before the first that starts at or after the selection.
    const int before = static_cast<int>(StartingFrom(matches, selectionStart) - matches.begin());
    // `before` is also the index of the first occurrence not before the selection. With
    // occurrences at 0 and 2, a selection at 2 gives 1 and moves to index 0; one at 0 gives 0 and
    // wraps to index 1.
    if (before == 0) {
        return {count - 1, true};
    }
    return {before - 1, false};
}

}  // namespace cantrix
