#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/library/search.h"

namespace cantrix {

// Finding words on the page that is shown (the find bar under the page), as
// opposed to the search window, which finds songs.
//
// The page is its lines as bytes, without line ends, in the page's code page.
// Positions are page positions: every line break counts two (CR and LF), so
// line i starts at the sum of (length + 2) over the lines before it, the
// same positions the page's fonts and selections use.

// One occurrence on the page.
struct PageMatch {
    int start = 0;   // page position of its first byte
    int length = 0;  // its length in bytes (the needle's length)

    int end() const { return start + length; }
    bool operator==(const PageMatch&) const = default;
};

// Every occurrence of `needle` on the page, in page order. With `matchCase`
// off both sides compare through `upper` (the page code page's upper-case
// table), the comparison of the search window's searches.
//
// Occurrences do not overlap, as in text editors: after an occurrence the
// search goes on from its end, so "aa" in "aaaa" is found twice, at 0 and 2.
// An occurrence never spans a line break (the lines hold none), so a needle
// holding CR or LF is found nowhere. An empty needle is found nowhere.
// Occurrences whose end would lie beyond the largest int are not listed.
std::vector<PageMatch> FindOnPage(const std::vector<std::string>& lines, std::string_view needle,
                                  bool matchCase, const UpperTable& upper);

// Where the find bar stands while the user types: the index of the first
// occurrence that starts at or after `position` (the start of the caret or
// selection), else the first occurrence (wrapping round); -1 when there is
// none. So typing more letters keeps the occurrence under the caret when it
// still matches, and moves on to the next one when it no longer does.
int FirstMatchFrom(const std::vector<PageMatch>& matches, int position);

// A move between occurrences: the occurrence to select, and whether the move
// went round the end (or the start) of the page to get there.
struct MatchStep {
    int index = -1;  // -1: there are no occurrences
    bool wrapped = false;

    bool operator==(const MatchStep&) const = default;
};

// Enter, F3 (forwards) and Shift+Enter, Shift+F3 (backwards) from the
// selection [selectionStart, selectionStart + selectionLength), a length of 0
// being the caret:
// - forwards: the first occurrence that starts at or after the selection's
//   end; with the selection on an occurrence that is the next one, with the
//   caret just before an occurrence that is this one;
// - backwards: the last occurrence that starts before the selection's start.
// When there is none in that direction, the move wraps round to the first
// (forwards) or the last (backwards) occurrence. The find bar shows
// "index + 1 of matches.size()".
MatchStep StepToMatch(const std::vector<PageMatch>& matches, int selectionStart,
                      int selectionLength, bool forward);

}  // namespace cantrix
