/*
 * These tests pin down text search on a page held as separate lines, and the movement from one hit
 * to the next. Matches are start and length pairs in one running position count over the page, in
 * which a line break takes two positions. Case is ignored by mapping bytes through an upper-case
 * table that the caller supplies, so the result depends on the page's code page. The stepping
 * tests feed such match lists back in with a caret or selection, and the last one chains search
 * and stepping together.
 */
#include "core/library/pagefind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cantrix {
namespace {

using Lines = std::vector<std::string>;
using Matches = std::vector<PageMatch>;

// Upper case in Windows-1251 for the letters these tests use: the ASCII
// letters, a to ya (E0-FF) to A to YA (C0-DF), and yo (B8) to YO (A8).
UpperTable Windows1251UpperTable() {
    UpperTable t = AsciiUpperTable();
    // The counter is an int because an unsigned char could never exceed 0xFF, so the loop would
    // not end.
    for (int b = 0xE0; b <= 0xFF; ++b) {
        t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b - 0x20);
    }
    // This pair lies 0x10 apart and outside the run above, so the loop's 0x20 shift cannot produce
    // it.
    t[0xB8] = 0xA8;
    return t;
}

// "песня" (song), "Песня", "ПЕСНЯ" and "ёлка" / "ЁЛКА" in Windows-1251.
const std::string kSongLower = "\xEF\xE5\xF1\xED\xFF";
// Differs from the lower-case word in its first byte alone, CF for EF, so a case-sensitive search
// finds neither in the other.
const std::string kSongTitle = "\xCF\xE5\xF1\xED\xFF";
const std::string kSongUpper = "\xCF\xC5\xD1\xCD\xDF";
const std::string kFirLower = "\xB8\xEB\xEA\xE0";
const std::string kFirUpper = "\xA8\xCB\xCA\xC0";

TEST(FindOnPage, TableOfPagesAndWords) {
    const UpperTable upper = Windows1251UpperTable();
    struct Case {
        const char* name;
        Lines lines;
        std::string needle;
        bool matchCase;
        Matches expected;
    };
    // Expected values are {start, length}. For "the end" after "first", the second line starts at
    // 5 + 2 = 7 and "end" is 4 further on, giving 11. In "aaaa", "aaa" the second line starts at 6
    // and yields one hit, because the single letter left after it is too short for another.
    const Case cases[] = {
        {"none", {"Over the hills", "and far away"}, "river", false, {}},
        {"empty needle", {"abc"}, "", false, {}},
        {"empty page", {}, "a", false, {}},
        {"one", {"Over the hills", "and far away"}, "far", false, {{20, 3}}},
        // Line 2 starts at 14 + 2: every line break counts two positions.
        {"several on one line", {"la la la"}, "la", false, {{0, 2}, {3, 2}, {6, 2}}},
        {"on several lines, case ignored",
         {"Rain", "", "rain, RAIN"},
         "rain",
         false,
         {{0, 4}, {8, 4}, {14, 4}}},
        {"match case", {"Rain", "", "rain, RAIN"}, "rain", true, {{8, 4}}},
        {"non-overlapping, as editors do", {"aaaa", "aaa"}, "aa", false, {{0, 2}, {2, 2}, {6, 2}}},
        {"at the very end of the page", {"first", "the end"}, "end", false, {{11, 3}}},
        {"the whole last line", {"x", "end"}, "end", false, {{3, 3}}},
        {"longer than every line", {"ab", "cd"}, "abcd", false, {}},
        {"never across a line break", {"ab", "cd"}, "b\r\nc", false, {}},
        {"Cyrillic, case ignored",
         {kSongTitle + " " + kSongLower, kSongUpper},
         kSongLower,
         false,
         {{0, 5}, {6, 5}, {13, 5}}},
        {"Cyrillic, match case",
         {kSongTitle + " " + kSongLower, kSongUpper},
         kSongUpper,
         true,
         {{13, 5}}},
        {"Cyrillic yo outside the alphabet's run", {"a " + kFirUpper}, kFirLower, false, {{2, 4}}},
        {"Latin and Cyrillic mixed",
         {"Love " + kSongLower},
         "LOVE " + kSongUpper,
         false,
         {{0, 10}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindOnPage(c.lines, c.needle, c.matchCase, upper), c.expected) << c.name;
    }
}

// A table that folds nothing outside ASCII leaves Cyrillic case apart: the
// page's own code page decides.
TEST(FindOnPage, CaseFollowsTheCodePagesTable) {
    const Lines page = {kSongUpper};
    // The needle keeps its bytes EF E5 ... under this table while the page holds CF C5 ..., so
    // nothing matches.
    EXPECT_TRUE(FindOnPage(page, kSongLower, false, AsciiUpperTable()).empty());
    EXPECT_EQ(FindOnPage(page, kSongLower, false, Windows1251UpperTable()), (Matches{{0, 5}}));
}

TEST(FindOnPage, SameFoldingAsTheSearchWindow) {
    const UpperTable upper = Windows1251UpperTable();
    const std::string text = "x " + kSongTitle + " y " + kSongUpper;
    // FindFolded takes a needle that is already folded; the table passed to it is applied to the
    // text.
    const std::string needle = FoldedNeedle(kSongLower, upper);
    EXPECT_EQ(needle, kSongUpper);
    EXPECT_EQ(FindFolded(text, needle, 0, &upper), 2u);
    // The text has the title-case word at 2 and the upper-case word at 10. Starting at 3 skips the
    // first, and starting at 11 is already past the start of the second.
    EXPECT_EQ(FindFolded(text, needle, 3, &upper), 10u);
    EXPECT_EQ(FindFolded(text, needle, 11, &upper), std::string::npos);
    // Without a table the bytes are compared as they are, so the title-case word at 2 no longer
    // matches.
    EXPECT_EQ(FindFolded(text, kSongUpper, 0, nullptr), 10u);
    // An empty needle is never found, unlike with std::string::find, which would return 0 here.
    EXPECT_EQ(FindFolded(text, "", 0, nullptr), std::string::npos);
    EXPECT_EQ(FindFolded(text, "x", text.size() + 1, nullptr), std::string::npos);
}

// Three occurrences: [2, 5), [10, 13), [20, 23).
const Matches kThree = {{2, 3}, {10, 3}, {20, 3}};

TEST(FindOnPage, FirstMatchFromTheCaret) {
    struct Case {
        int position;
        int expected;
    };
    // The first match starting at or after the position is chosen. Position 3 lies inside [2, 5)
    // and so gives index 1, while 21 is past the last start and goes round to 0.
    const Case cases[] = {
        {0, 0}, {2, 0}, {3, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 0}, {1000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstMatchFrom(kThree, c.position), c.expected) << c.position;
    }
    // With no matches there is no index to go round to, so the answer is -1.
    EXPECT_EQ(FirstMatchFrom({}, 0), -1);
}

TEST(FindOnPage, StepsForwardsAndBackwardsWithWrapAround) {
    struct Case {
        const char* name;
        int selectionStart;
        int selectionLength;
        bool forward;
        MatchStep expected;
    };
    // Forwards, the search begins at the selection's end: the selection 4 + 8 ends at 12, so the
    // match at 10 is passed over for the one at 20. Backwards, it takes the last match starting
    // before the selection's start: from 11 that is the one at 10, and from 2 there is none, so it
    // wraps to the last.
    const Case cases[] = {
        {"caret at the start, forwards", 0, 0, true, {0, false}},
        {"caret just before an occurrence takes it", 10, 0, true, {1, false}},
        {"from the first occurrence to the second", 2, 3, true, {1, false}},
        {"from the second to the third", 10, 3, true, {2, false}},
        {"from the last round to the first", 20, 3, true, {0, true}},
        {"caret after the last, forwards", 23, 0, true, {0, true}},
        {"caret inside an occurrence, forwards", 11, 0, true, {2, false}},
        {"from the third back to the second", 20, 3, false, {1, false}},
        {"from the second back to the first", 10, 3, false, {0, false}},
        {"from the first round to the last", 2, 3, false, {2, true}},
        {"caret at the start, backwards", 0, 0, false, {2, true}},
        {"caret inside an occurrence, backwards, takes it", 11, 0, false, {1, false}},
        {"caret at the end of the page, backwards", 1000, 0, false, {2, false}},
        {"a selection that is no occurrence", 4, 8, true, {2, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepToMatch(kThree, c.selectionStart, c.selectionLength, c.forward), c.expected)
            << c.name;
    }
}

// Going round: m steps in one direction from an occurrence come back to it,
// showing "1 of m", "2 of m", ... on the way, each wrap reported once.
TEST(FindOnPage, StepsVisitEveryOccurrenceOnce) {
    const Lines page = {"one two one", "two one", "one"};
    // The matches start at 0, 8, 17 and 22.
    const Matches matches = FindOnPage(page, "one", false, AsciiUpperTable());
    // ASSERT ends the test here on a wrong count, since the loop below indexes into the list.
    ASSERT_EQ(matches.size(), 4u);
    for (bool forward : {true, false}) {
        int index = FirstMatchFrom(matches, 0);
        int wraps = 0;
        std::vector<int> seen;
        for (std::size_t i = 0; i < matches.size(); ++i) {
            const PageMatch& at = matches[static_cast<std::size_t>(index)];
            // The current match is passed as the selection, so a step leaves it instead of finding
            // it again.
            const MatchStep step = StepToMatch(matches, at.start, at.length, forward);
            index = step.index;
            // Forwards the wrap comes on the fourth step, from index 3 to 0; backwards it comes on
            // the first, from 0 to 3.
            wraps += step.wrapped ? 1 : 0;
            seen.push_back(index + 1);
        }
        EXPECT_EQ(index, 0) << forward;
        EXPECT_EQ(wraps, 1) << forward;
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        EXPECT_EQ(seen, forward ? (std::vector<int>{2, 3, 4, 1}) : (std::vector<int>{4, 3, 2, 1}));
    }
    EXPECT_EQ(StepToMatch({}, 0, 0, true), MatchStep{});
}

}  // namespace
}  // namespace cantrix
