/*
 * Turns rows of the song list or of the album-order reader into a plan of sections holding song
 * numbers from 1, and derives the rest of the book from it. BookItems flattens the plan into
 * headings and songs, whose page counts go in the same order to NumberBookPages, while
 * SongbookIndexHtml writes the plan as links to the song files. AddSongsWithoutAlbum looks at what
 * the sections already hold, so it has to run after they are filled. SongRecords stands apart and
 * keeps the lyrics in one string with offsets.
 */
#include "core/export/songbook.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "core/companions/albumtable.h"
#include "core/io/separators.h"

namespace cantrix {

namespace {

// An entry of nothing but spaces comes back whole, so it can still match a title of spaces: "
// Hello" gives "Hello", while "  " stays "  ".
std::string_view withoutIndent(std::string_view entry) {
    std::size_t i = 0;
    while (i < entry.size() && entry[i] == ' ') {
        ++i;
    }
    return i == entry.size() ? entry : entry.substr(i);
}

// The first song of every title, as a click on a row of that title finds it.
class FirstSongOfTitle {
public:
    // Since emplace leaves a key that is already there alone, the lowest number wins: titles A, B,
    // A give A = 1 and B = 2.
    explicit FirstSongOfTitle(const TitleStore& titles) {
        first_.reserve(titles.size());
        for (std::size_t i = 0; i < titles.size(); ++i) {
            first_.emplace(titles[i], static_cast<int>(i) + 1);
        }
    }
    int operator()(std::string_view title) const {
        const auto it = first_.find(title);
        return it == first_.end() ? 0 : it->second;
    }

private:
    // The keys are views of the titles, not copies, so the store has to outlive this object and
    // stay unchanged.
    std::unordered_map<std::string_view, int> first_;
};

void dropEmptySections(SongbookPlan& plan) {
    std::erase_if(plan.sections, [](const BookSection& s) { return s.songs.empty(); });
}

}  // namespace

int SongbookPlan::songCount() const {
    std::size_t n = 0;
    for (const BookSection& s : sections) {
        n += s.songs.size();
    }
    return static_cast<int>(n);
}

SongbookPlan PlanOfListRows(bool byNames, const SongListEntries& entries, std::size_t firstRow,
                            std::size_t endRow, const TitleStore& titleIndex) {
    SongbookPlan plan;
    // An end past the list is cut to its size: with 10 entries, rows [8, 20) become [8, 10).
    endRow = std::min(endRow, entries.size());
    if (firstRow >= endRow) {
        return plan;
    }
    if (byNames) {
        // Row k shows song k + 1.
        BookSection s;
        s.songs.reserve(endRow - firstRow);
        for (std::size_t row = firstRow; row < endRow; ++row) {
            s.songs.push_back(static_cast<int>(row) + 1);
        }
        plan.sections.push_back(std::move(s));
        return plan;
    }
    const FirstSongOfTitle songOf(titleIndex);
    std::string scratch;
    for (std::size_t row = firstRow; row < endRow; ++row) {
        const std::string_view entry = entries.view(row, scratch);
        if (IsAlbumHeader(entry)) {
            BookSection s;
            s.kind = BookSectionKind::Album;
            // substr throws when it starts past the end, so the start is capped; a header shorter
            // than the prefix gives an empty name.
            s.album = entry.substr(std::min(entry.size(), kAlbumPrefix.size()));
            plan.sections.push_back(std::move(s));
            continue;
        }
        const int song = songOf(withoutIndent(entry));
        if (song == 0) {
            continue;
        }
        if (plan.sections.empty()) {
            plan.sections.emplace_back();
        }
        plan.sections.back().songs.push_back(song);
    }
    dropEmptySections(plan);
    return plan;
}

SongbookPlan PlanOfAlbumRows(const AlbumRows& rows) {
    SongbookPlan plan;
    for (const std::uint32_t row : rows.rows) {
        // With kHeader set, the remaining bits index the headers; without it the value is a song
        // index from 0, hence the + 1 when it is stored.
        if ((row & AlbumRows::kHeader) != 0) {
            const std::size_t h = row & ~AlbumRows::kHeader;
            BookSection s;
            s.kind = BookSectionKind::Album;
            // A header index out of range still opens a section, with an empty name, so that the
            // songs after it do not slip into the album before.
            if (h < rows.headers.size()) {
                const std::string& header = rows.headers[h];
                s.album = header.substr(std::min(header.size(), kAlbumPrefix.size()));
            }
            plan.sections.push_back(std::move(s));
            continue;
        }
        if (plan.sections.empty()) {
            plan.sections.emplace_back();
        }
        plan.sections.back().songs.push_back(static_cast<int>(row) + 1);
    }
    dropEmptySections(plan);
    return plan;
}

// Walks up from the row, itself included, to the nearest header, then down to the next one. With
// headers at rows 0 and 4 of 7 rows, row 2 gives [0, 4) and row 4 gives [4, 7).
RowSpan AlbumGroupOfRow(const SongListEntries& entries, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= entries.size()) {
        return {};
    }
    std::string scratch;
    std::size_t first = static_cast<std::size_t>(row);
    for (;;) {
        if (IsAlbumHeader(entries.view(first, scratch))) {
            break;
        }
        if (first == 0) {
            return {};
        }
        --first;
    }
    std::size_t end = first + 1;
    while (end < entries.size() && !IsAlbumHeader(entries.view(end, scratch))) {
        ++end;
    }
    return {first, end};
}

// With 5 songs and sections holding 2, 4 and 2, the new section gets 1, 3 and 5. A second call
// with the same count adds nothing.
void AddSongsWithoutAlbum(SongbookPlan& plan, int songCount) {
    if (songCount <= 0) {
        return;
    }
    std::vector<bool> held(static_cast<std::size_t>(songCount) + 1, false);
    for (const BookSection& s : plan.sections) {
        for (int n : s.songs) {
            if (n >= 1 && n <= songCount) {
                held[static_cast<std::size_t>(n)] = true;
            }
        }
    }
    BookSection rest;
    rest.kind = BookSectionKind::NoAlbum;
    for (int n = 1; n <= songCount; ++n) {
        if (!held[static_cast<std::size_t>(n)]) {
            rest.songs.push_back(n);
        }
    }
    if (!rest.songs.empty()) {
        plan.sections.push_back(std::move(rest));
    }
}

AlbumCover CoverOfAlbum(std::string_view album) {
    AlbumCover cover;
    cover.picture = kNoCoverPicture;
    std::string_view text = kNoReleaseInfo;
    for (const AlbumRow& row : AlbumTable) {
        if (row.name == album) {
            cover.picture = row.picture;
            text = row.release;
            break;
        }
    }
    std::size_t from = 0;
    // The <= lets a text that ends in CR give a last empty line, and an empty text one empty line:
    // "A\rB" gives "A" and "B", "A\r" gives "A" and "".
    while (from <= text.size()) {
        std::size_t cr = text.find('\r', from);
        if (cr == std::string_view::npos) {
            cr = text.size();
        }
        cover.releaseLines.emplace_back(text.substr(from, cr - from));
        from = cr + 1;
    }
    return cover;
}

std::vector<BookItem> BookItems(const SongbookPlan& plan) {
    std::vector<BookItem> items;
    items.reserve(static_cast<std::size_t>(plan.songCount()) + plan.sections.size());
    for (std::size_t s = 0; s < plan.sections.size(); ++s) {
        const BookSection& section = plan.sections[s];
        if (section.kind != BookSectionKind::Plain) {
            items.push_back({BookItemKind::Heading, static_cast<int>(s), 0});
        }
        for (int n : section.songs) {
            items.push_back({BookItemKind::Song, static_cast<int>(s), n});
        }
    }
    return items;
}

int ContentsPageCount(std::size_t entries, ContentsPageLines lines) {
    // Limits below 1 count as 1, which keeps the division below from dividing by zero.
    // ContentsPlaceOf has to apply the same floor, or its places would not fit this page count.
    const auto first = static_cast<std::size_t>(std::max(1, lines.first));
    const auto other = static_cast<std::size_t>(std::max(1, lines.other));
    if (entries <= first) {
        return 1;
    }
    // Rounds up: with 20 lines on the first page and 25 on the others, 46 entries leave 26, and
    // (26 + 24) / 25 = 2 more pages make 3.
    return 1 + static_cast<int>((entries - first + other - 1) / other);
}

ContentsPlace ContentsPlaceOf(std::size_t entry, ContentsPageLines lines) {
    const auto first = static_cast<std::size_t>(std::max(1, lines.first));
    const auto other = static_cast<std::size_t>(std::max(1, lines.other));
    if (entry < first) {
        return {0, static_cast<int>(entry)};
    }
    const std::size_t rest = entry - first;
    return {1 + static_cast<int>(rest / other), static_cast<int>(rest % other)};
}

// Items of 1, 3 and 1 pages after one page of contents start at pages 3, 4 and 7, and the total is
// 7. Without items the total is 2.
BookPages NumberBookPages(const std::vector<int>& itemPages, ContentsPageLines lines) {
    BookPages pages;
    pages.contentsFirst = 2;
    pages.contentsPages = ContentsPageCount(itemPages.size(), lines);
    int next = pages.contentsFirst + pages.contentsPages;
    pages.itemFirst.reserve(itemPages.size());
    for (int n : itemPages) {
        pages.itemFirst.push_back(next);
        next += std::max(1, n);
    }
    pages.total = next - 1;
    return pages;
}

std::string SongbookSongFileName(int songNumber) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04d", songNumber);
    return std::string("song") + digits + ".htm";
}

std::string SongbookCoverFileName(std::string_view picture) {
    return std::string(picture) + ".jpg";
}

// Goes over the input once, so an ampersand it writes is not escaped again. An apostrophe passes
// unchanged, so attribute values need double quotes around them.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Calls albumName and releaseLine for album sections and songTitle for each listed song; an empty
// std::function throws when called, so the caller has to set them.
std::string SongbookIndexHtml(const SongbookPlan& plan, const SongbookIndexTexts& texts) {
    std::string h;
    h += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
    h += "<title>" + EscapeHtml(texts.bandName) + "</title>\n";
    h += "<style>\n.album { overflow: auto; margin-bottom: 2em; }\n"
         ".album img { float: left; margin: 0 1em 1em 0; }\n</style>\n";
    h += "</head>\n<body>\n";
    h += "<h1>" + EscapeHtml(texts.bandName) + "</h1>\n";
    h += "<h2>" + EscapeHtml(texts.contents) + "</h2>\n";
    for (const BookSection& s : plan.sections) {
        h += "<div class=\"album\">\n";
        if (s.kind == BookSectionKind::Album) {
            const AlbumCover cover = CoverOfAlbum(s.album);
            const std::string name = EscapeHtml(texts.albumName(s.album));
            h += "<h3>" + name + "</h3>\n";
            h += "<img src=\"" + SongbookCoverFileName(cover.picture) + "\" alt=\"" + name +
                 "\">\n<p>";
            for (std::size_t i = 0; i < cover.releaseLines.size(); ++i) {
                if (i > 0) {
                    h += "<br>\n";
                }
                h += EscapeHtml(texts.releaseLine(cover.releaseLines[i]));
            }
            h += "</p>\n";
        } else if (s.kind == BookSectionKind::NoAlbum) {
            h += "<h3>" + EscapeHtml(texts.noAlbum) + "</h3>\n";
        }
        h += "<ol>\n";
        for (int n : s.songs) {
            h += "<li><a href=\"" + SongbookSongFileName(n) + "\">" +
                 EscapeHtml(texts.songTitle(n)) + "</a></li>\n";
        }
        h += "</ol>\n</div>\n";
    }
    h += "</body>\n</html>\n";
    return h;
}

// A separator line ends the record before it and starts the next. Separator, A, B, separator, C
// give the text "A\nB\nC\n" with starts 0 and 4 and ends 4 and 6. Lines above the first separator
// are dropped, and two separators in a row make an empty record that still takes a song number.
ReadResult SongRecords::read(LineReader& in) {
    text_.clear();
    records_.clear();
    ends_.clear();
    if (!in.isOpen()) {
        return ReadResult::CannotOpen;
    }
    if (in.atEnd()) {
        return in.failed() ? FailureOf(in) : ReadResult::Empty;
    }
    std::string_view raw;
    std::string scratch;
    bool inRecord = false;
    while (in.next(raw)) {
        if (isSeparator(raw)) {
            if (inRecord) {
                ends_.push_back(text_.size());
            }
            records_.push_back(text_.size());
            inRecord = true;
            continue;
        }
        if (inRecord) {
            text_ += cleanLine(raw, scratch);
            text_ += '\n';
        }
    }
    // No separator follows the last record, so it is closed here; record() relies on ends_ having
    // an entry for each one in records_.
    if (inRecord) {
        ends_.push_back(text_.size());
    }
    // A read that breaks off leaves nothing behind, so no half-read record can be handed out.
    if (in.failed()) {
        const ReadResult r = FailureOf(in);
        text_.clear();
        records_.clear();
        ends_.clear();
        return r;
    }
    return ReadResult::Ok;
}

std::vector<std::string> SongRecords::record(int songNumber) const {
    std::vector<std::string> lines;
    if (songNumber < 1 || songNumber > count()) {
        return lines;
    }
    const std::size_t i = static_cast<std::size_t>(songNumber) - 1;
    std::size_t from = records_[i];
    const std::size_t end = ends_[i];
    while (from < end) {
        // Each stored line has its LF and end lies just past one, so the search succeeds while
        // from is below end.
        const std::size_t lf = text_.find('\n', from);
        lines.emplace_back(text_, from, lf - from);
        from = lf + 1;
    }
    return lines;
}

}  // namespace cantrix
