/*
 * Builds pages of text in which every line ends in CR LF and fonts are laid over ranges of
 * positions. The two builders measure the parts before moving them, turn the lengths into font
 * ranges and hand both to the constructor, which works out the line starts and total length that
 * the lookups rely on. Ranges may overlap or leave gaps, so their order in the vector decides the
 * font.
 */
#include "core/library/songpage.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace cantrix {

namespace {

// Page positions are ints: a length or a sum beyond them is clamped.
int clamped(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

int lengthOf(const std::string& s) {
    return clamped(static_cast<long long>(s.size()));
}

// The lines joined with CR LF after every line, the last included.
long long joinedLength(const std::vector<std::string>& lines, std::size_t from) {
    long long n = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        n += static_cast<long long>(lines[i].size()) + 2;
    }
    return n;
}

}  // namespace

SongPage::SongPage(std::vector<std::string> lines, std::vector<PageFontRange> ranges, int align,
                   WinFont base)
    : lines_(std::move(lines)), ranges_(std::move(ranges)), align_(align), base_(std::move(base)) {
    // The running sum stays in long long and only the stored values are clamped, so starts_ never
    // decreases, as the binary search in lineAt requires.
    starts_.reserve(lines_.size());
    long long pos = 0;
    for (const std::string& l : lines_) {
        starts_.push_back(clamped(pos));
        pos += static_cast<long long>(l.size()) + 2;
    }
    length_ = clamped(pos);
}

int SongPage::lineAt(int pos) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return std::max(0, static_cast<int>(it - starts_.begin()) - 1);
}

std::string SongPage::wholeText() const {
    std::string text;
    text.reserve(static_cast<std::size_t>(length_));
    for (const std::string& l : lines_) {
        text.append(l).append("\r\n");
    }
    return text;
}

const WinFont& SongPage::fontAt(int pos) const {
    if (lines_.empty()) {
        return base_;
    }
    // At the end the last range's font applies even if that range has length 0, which the loop
    // below would skip.
    if (pos >= length_) {
        return ranges_.empty() ? base_ : ranges_.back().font;
    }
    pos = std::max(pos, 0);
    // Walks backwards so that the range applied last wins; the sum is widened because start +
    // length can exceed int.
    for (auto r = ranges_.rbegin(); r != ranges_.rend(); ++r) {
        if (r->length > 0 && pos >= r->start &&
            static_cast<long long>(pos) < static_cast<long long>(r->start) + r->length) {
            return r->font;
        }
    }
    return base_;
}

SongPage BuildSongPage(std::vector<std::string> record, const PageFonts& fonts, int align,
                       int songNumber, const WinFont& base) {
    std::vector<PageFontRange> ranges;
    const int l0 = record.size() >= 1 ? lengthOf(record[0]) : 0;
    const int l1 = record.size() >= 2 ? lengthOf(record[1]) : 0;
    const int l2 = record.size() >= 3 ? lengthOf(record[2]) : 0;
    if (record.size() >= 1) {
        ranges.push_back({0, l0, fonts.caption});
    }
    if (record.size() >= 2) {
        ranges.push_back({clamped(l0 + 1LL), clamped(l1 + 2LL), fonts.authors});
    }
    if (record.size() >= 3) {
        // With lengths 5, 3 and 4, authors covers 6 to 10, album 10 to 15 and text starts at 17.
        // Position 10, the second CR, is in two ranges and takes the album font; the CRs at 5 and
        // 16 are in none and take the base font.
        ranges.push_back(
            {clamped(static_cast<long long>(l0) + l1 + 2), clamped(l2 + 2LL), fonts.album});
        ranges.push_back({clamped(static_cast<long long>(l0) + l1 + l2 + 5),
                          clamped(joinedLength(record, 3)), fonts.text});
    }
    SongPage page(std::move(record), std::move(ranges), align, base);
    page.setShows(PageKind::Song, songNumber, -1);
    return page;
}

SongPage BuildAlbumPage(std::string header, std::vector<std::string> songs, const PageFonts& fonts,
                        int align, int headerRow, const WinFont& base) {
    const int lh = lengthOf(header);
    const long long songsLength = joinedLength(songs, 0);
    std::vector<std::string> lines;
    lines.reserve(songs.size() + 2);
    lines.push_back(std::move(header));
    lines.emplace_back("Songs:");
    std::move(songs.begin(), songs.end(), std::back_inserter(lines));
    SongPage page(std::move(lines),
                  {{0, lh, fonts.caption},
                   {clamped(lh + 1LL), 8, fonts.album},
                   {clamped(lh + 8LL), clamped(songsLength), fonts.text}},
                  align, base);
    page.setShows(PageKind::Album, 0, headerRow);
    return page;
}

}  // namespace cantrix
