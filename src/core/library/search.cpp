#include "core/library/search.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cantrix {

UpperTable AsciiUpperTable() {
    UpperTable table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        table[b] = static_cast<unsigned char>(b >= 'a' && b <= 'z' ? b - ('a' - 'A') : b);
    }
    return table;
}

bool BeginsWith(std::string_view text, std::string_view prefix, bool matchCase,
                const UpperTable& upper) {
    if (text.size() < prefix.size()) {
        return false;
    }
    if (matchCase) {
        return text.substr(0, prefix.size()) == prefix;
    }
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [&upper](char a, char b) {
        return upper[static_cast<unsigned char>(a)] == upper[static_cast<unsigned char>(b)];
    });
}

std::string FoldedNeedle(std::string_view s, const UpperTable& upper) {
    std::string folded(s);
    for (char& c : folded) {
        c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
    }
    return folded;
}

std::size_t FindFolded(std::string_view text, std::string_view needle, std::size_t from,
                       const UpperTable* fold) {
    if (needle.empty() || from > text.size() || text.size() - from < needle.size()) {
        return std::string_view::npos;
    }
    if (fold == nullptr) {
        return text.find(needle, from);
    }
    const UpperTable& table = *fold;
    const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                needle.begin(), needle.end(), [&table](char a, char b) {
                                    return table[static_cast<unsigned char>(a)] ==
                                           static_cast<unsigned char>(b);
                                });
    return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

int FindTitle(const TitleStore& titleIndex, std::string_view s, int startSong, bool matchCase,
              const UpperTable& upper) {
    if (s.empty()) {
        return -1;
    }
    for (std::size_t i = startSong > 0 ? static_cast<std::size_t>(startSong) : 0;
         i < titleIndex.size(); ++i) {
        if (BeginsWith(titleIndex[i], s, matchCase, upper)) {
            return i < INT_MAX ? static_cast<int>(i) : -1;
        }
    }
    return -1;
}

namespace {

// How the text search works
//
// The straightforward search reads the file line by line, counts separators,
// adds up line lengths and looks for the text in every lyric line. Nearly all
// of that work is wasted: most searches find nothing, or find it late. So the
// file is read in large blocks of whole lines, and a block is searched as a
// whole for the text. Separators are counted, and the lines of the current
// record walked, only up to where the text shows up, and once at the end of
// each block so that the next block knows which record it continues.
//
// The lines are searched as stored, with at most one CR before each LF. A CR
// anywhere else changes the line the user sees (CRs are dropped from it), and
// the text may span it; the block scan reports such a CR too, and its line is
// cleaned and searched on its own. A text that contains a byte that compares
// equal to LF or CR is searched one line at a time, as is a text whose first
// or last byte has more than four case variants.

using Pos = std::int64_t;

int clampToInt(Pos v) {
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

std::size_t countCr(const char* p, const char* end) {
    std::size_t n = 0;
    while (p < end) {
        const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
        if (cr == nullptr) {
            break;
        }
        ++n;
        p = static_cast<const char*>(cr) + 1;
    }
    return n;
}

// Where a line stands in its record.
struct LineState {
    Pos song = 0;          // separators read so far: the song number (0 before the first)
    int line = 0;          // the line's index within the record; 3 for every lyric line
    Pos headerLength = 0;  // lengths of the title, authors and album lines read so far
    Pos start = 0;         // page position of the line when it is a lyric line
};

LineState firstLineOfRecord(Pos song) {
    LineState st;
    st.song = song;
    return st;
}

// Moves past a line of `length` visible bytes that is not a separator.
void passLine(LineState& st, Pos length) {
    if (st.line < 3) {
        st.headerLength += length;
        if (++st.line == 3) {
            // The three lines and their three line breaks.
            st.start = st.headerLength + 6;
        }
    } else {
        st.start += length + 2;
    }
}

// Something the block scan stops at: an occurrence of the text in the stored
// bytes, or a CR that is not directly followed by LF.
struct Hit {
    const char* at = nullptr;
    bool strayCr = false;
};

// The text to find, prepared for the block scan. It is never empty.
class Pattern {
public:
    Pattern(std::string_view s, bool matchCase, const UpperTable& upper)
        : needle_(matchCase ? std::string(s) : FoldedNeedle(s, upper)),
          fold_(matchCase ? nullptr : &upper) {
        const unsigned char lf = key('\n');
        const unsigned char cr = key('\r');
        for (char c : needle_) {
            auto u = static_cast<unsigned char>(c);
            if (u == lf || u == cr) {
                blockSearch_ = false;
            }
        }
        int firsts = 0;
        int lasts = 0;
        const auto head = static_cast<unsigned char>(needle_.front());
        const auto tail = static_cast<unsigned char>(needle_.back());
        for (unsigned b = 0; b < 256; ++b) {
            const unsigned char k = key(static_cast<unsigned char>(b));
            if (k == head) {
                firstSet_[b] = true;
                if (firsts < 4) {
                    first_[static_cast<std::size_t>(firsts)] = static_cast<unsigned char>(b);
                }
                ++firsts;
            }
            if (k == tail) {
                if (lasts < 4) {
                    last_[static_cast<std::size_t>(lasts)] = static_cast<unsigned char>(b);
                }
                ++lasts;
            }
        }
        if (firsts > 4 || lasts > 4) {
            blockSearch_ = false;
        }
        // Unused comparison slots repeat a variant, which changes nothing.
        for (int k = firsts; k < 4; ++k) {
            first_[static_cast<std::size_t>(k)] = first_[0];
        }
        for (int k = lasts; k < 4; ++k) {
            last_[static_cast<std::size_t>(k)] = last_[0];
        }
        const int most = std::max(firsts, lasts);
        variants_ = most <= 1 ? 1 : most <= 2 ? 2 : 4;
    }

    // Whether blocks of stored lines may be searched as a whole.
    bool searchesBlocks() const { return blockSearch_; }

    // The first occurrence in a line without CR bytes, or npos.
    std::size_t findInLine(std::string_view line) const {
        return FindFolded(line, needle_, 0, fold_);
    }

    // The first occurrence or stray CR in [from, end).
    Hit next(const char* from, const char* end) const {
#if defined(__SSE2__)
        switch (variants_) {
            case 1:
                return nextInBlocks<1>(from, end);
            case 2:
                return nextInBlocks<2>(from, end);
            default:
                return nextInBlocks<4>(from, end);
        }
#else
        return nextByBytes(from, end);
#endif
    }

private:
    unsigned char key(unsigned char b) const {
        return fold_ == nullptr ? b : (*fold_)[b];
    }

    // Whether the text occurs at `at`; the caller guarantees the bytes.
    bool occursAt(const char* at) const {
        if (fold_ == nullptr) {
            return std::memcmp(at, needle_.data(), needle_.size()) == 0;
        }
        const UpperTable& fold = *fold_;
        for (std::size_t i = 0; i < needle_.size(); ++i) {
            if (fold[static_cast<unsigned char>(at[i])] != static_cast<unsigned char>(needle_[i])) {
                return false;
            }
        }
        return true;
    }

    Hit nextByBytes(const char* from, const char* end) const {
        const std::size_t m = needle_.size();
        for (const char* p = from; p < end; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '\r' && end - p > 1 && p[1] != '\n') {
                return {p, true};
            }
            if (firstSet_[c] && static_cast<std::size_t>(end - p) >= m && occursAt(p)) {
                return {p, false};
            }
        }
        return {};
    }

#if defined(__SSE2__)
    // Sixteen start positions at a time: a position is looked at closely only
    // when its byte is a variant of the text's first byte and the byte where
    // the text would end is a variant of its last one.
    template <int N>
    Hit nextInBlocks(const char* from, const char* end) const {
        const std::size_t m = needle_.size();
        const std::size_t reach = std::max<std::size_t>(m - 1, 1) + 16;
        __m128i firsts[N];
        __m128i lasts[N];
        for (int k = 0; k < N; ++k) {
            firsts[k] = _mm_set1_epi8(static_cast<char>(first_[static_cast<std::size_t>(k)]));
            lasts[k] = _mm_set1_epi8(static_cast<char>(last_[static_cast<std::size_t>(k)]));
        }
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        const char* p = from;
        if (static_cast<std::size_t>(end - from) >= reach) {
            for (const char* stop = end - reach; p <= stop; p += 16) {
                const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
                const __m128i there =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + (m - 1)));
                __m128i head = _mm_cmpeq_epi8(here, firsts[0]);
                __m128i tail = _mm_cmpeq_epi8(there, lasts[0]);
                for (int k = 1; k < N; ++k) {
                    head = _mm_or_si128(head, _mm_cmpeq_epi8(here, firsts[k]));
                    tail = _mm_or_si128(tail, _mm_cmpeq_epi8(there, lasts[k]));
                }
                const __m128i stray =
                    _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(here, cr));
                const auto candidates =
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(head, tail)));
                const auto strays = static_cast<unsigned>(_mm_movemask_epi8(stray));
                unsigned bits = candidates | strays;
                while (bits != 0) {
                    const int t = __builtin_ctz(bits);
                    bits &= bits - 1;
                    if ((strays >> t) & 1u) {
                        return {p + t, true};
                    }
                    if (occursAt(p + t)) {
                        return {p + t, false};
                    }
                }
            }
        }
        return nextByBytes(p, end);
    }
#endif

    std::string needle_;  // the text; folded through the table when case is ignored
    const UpperTable* fold_;
    bool blockSearch_ = true;
    std::array<bool, 256> firstSet_{};
    std::array<unsigned char, 4> first_{};
    std::array<unsigned char, 4> last_{};
    int variants_ = 1;
};

// The search state carried from block to block.
class TextScanner {
public:
    TextScanner(const Pattern& pattern, int startSong, int startPosition)
        : pattern_(pattern), startSong_(startSong), startPosition_(startPosition) {}

    // Searches the lines in [data, data + size). Every block but the last
    // ends with LF. True when an occurrence was taken.
    bool scan(const char* data, std::size_t size) {
        return pattern_.searchesBlocks() ? scanBlock(data, data + size)
                                         : scanLines(data, data + size);
    }

    const TextMatch& match() const { return match_; }

private:
    // Tests a line that is not a separator. `at` is an occurrence found in the
    // stored line, or null to search the cleaned line.
    bool takes(const LineState& st, std::string_view raw, const char* at) {
        if (st.song < 1 || st.line < 3 || st.song < startSong_) {
            return false;
        }
        Pos offset;
        if (at != nullptr) {
            offset = at - raw.data();
        } else {
            const std::size_t found = pattern_.findInLine(cleanLine(raw, scratch_));
            if (found == std::string_view::npos) {
                return false;
            }
            offset = static_cast<Pos>(found);
        }
        const Pos position = st.start + offset;
        if (st.song > startSong_ || position > startPosition_) {
            match_.song = clampToInt(st.song);
            match_.position = clampToInt(position);
            return true;
        }
        return false;
    }

    // The plain way: one line after the other.
    bool scanLines(const char* begin, const char* end) {
        const char* p = begin;
        while (p < end) {
            const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            const char* lineEnd = lf != nullptr ? static_cast<const char*>(lf) : end;
            const std::string_view raw(p, static_cast<std::size_t>(lineEnd - p));
            if (isSeparator(raw)) {
                state_ = firstLineOfRecord(state_.song + 1);
            } else if (state_.song > 0) {
                if (takes(state_, raw, nullptr)) {
                    return true;
                }
                passLine(state_, static_cast<Pos>(raw.size() - countCr(p, lineEnd)));
            }
            if (lf == nullptr) {
                break;
            }
            p = lineEnd + 1;
        }
        return false;
    }

    bool scanBlock(const char* begin, const char* end) {
        begin_ = begin;
        end_ = end;
        counted_ = begin;
        walked_ = begin;
        walk_ = state_;
        const char* p = begin;
        while (p < end) {
            const Hit hit = pattern_.next(p, end);
            if (hit.at == nullptr) {
                break;
            }
            const void* before = memrchr(p, '\n', static_cast<std::size_t>(hit.at - p));
            const char* lineStart = before != nullptr ? static_cast<const char*>(before) + 1 : p;
            const void* lf = std::memchr(hit.at, '\n', static_cast<std::size_t>(end - hit.at));
            const char* lineEnd = lf != nullptr ? static_cast<const char*>(lf) : end;
            const std::string_view raw(lineStart, static_cast<std::size_t>(lineEnd - lineStart));
            const LineState& st = stateAt(lineStart);
            if (!isSeparator(raw) && takes(st, raw, hit.strayCr ? nullptr : hit.at)) {
                return true;
            }
            if (lf == nullptr) {
                break;
            }
            p = lineEnd + 1;
        }
        state_ = stateAt(end);
        return false;
    }

    // The state of the line that starts at `x` (or of the block's end): counts
    // the separators not counted yet and walks the current record's lines.
    const LineState& stateAt(const char* x) {
        const SeparatorScanner scan(
            std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)));
        const auto to = static_cast<std::size_t>(x - begin_);
        for (std::size_t q = static_cast<std::size_t>(counted_ - begin_); q < to;) {
            const std::size_t d = scan.find(q, to);
            if (d == std::string_view::npos) {
                break;
            }
            walk_ = firstLineOfRecord(walk_.song + 1);
            walked_ = begin_ + scan.nextLine(d);
            q = d + 1;
        }
        counted_ = x;
        if (walk_.song < 1 || walk_.song < startSong_) {
            // No line of this record can be taken: its state is never used.
            walked_ = std::max(walked_, x);
        }
        while (walked_ < x) {
            const void* lf = std::memchr(walked_, '\n', static_cast<std::size_t>(x - walked_));
            const char* lineEnd = lf != nullptr ? static_cast<const char*>(lf) : x;
            passLine(walk_, static_cast<Pos>((lineEnd - walked_) -
                                             static_cast<Pos>(countCr(walked_, lineEnd))));
            walked_ = lf != nullptr ? lineEnd + 1 : x;
        }
        return walk_;
    }

    const Pattern& pattern_;
    const Pos startSong_;
    const Pos startPosition_;
    LineState state_;  // at the start of the next block
    TextMatch match_;
    std::string scratch_;

    // Within the block being scanned.
    const char* begin_ = nullptr;
    const char* end_ = nullptr;
    const char* counted_ = nullptr;  // separators are counted up to here
    const char* walked_ = nullptr;   // `walk_` is the state of the line starting here
    LineState walk_;
};

}  // namespace

ReadResult FindText(LineReader& in, std::string_view s, int startSong, int startPosition,
                    bool matchCase, const UpperTable& upper, bool& found, TextMatch& match) {
    if (!in.isOpen()) {
        return ReadResult::CannotOpen;
    }
    if (in.atEnd()) {
        return in.failed() ? FailureOf(in) : ReadResult::Empty;
    }
    found = false;
    if (s.empty()) {
        return ReadResult::Ok;
    }
    const Pattern pattern(s, matchCase, upper);
    TextScanner scanner(pattern, startSong, startPosition);
    std::string_view block;
    while (in.nextBlock(block)) {
        if (scanner.scan(block.data(), block.size())) {
            found = true;
            match = scanner.match();
            return ReadResult::Ok;
        }
    }
    return in.failed() ? FailureOf(in) : ReadResult::Ok;
}

ReadResult FindTextInFile(const std::string& path, std::string_view s, int startSong,
                          int startPosition, bool matchCase, const UpperTable& upper, bool& found,
                          TextMatch& match, std::size_t bufferBytes) {
    LineReader in = OpenTextsFile(path, bufferBytes);
    return FindText(in, s, startSong, startPosition, matchCase, upper, found, match);
}

ReadResult FindTextInBytes(std::string_view bytes, std::string_view s, int startSong,
                           int startPosition, bool matchCase, const UpperTable& upper, bool& found,
                           TextMatch& match, std::size_t bufferBytes) {
    LineReader in = LineReader::fromBytes(bytes, bufferBytes, kTextsLineCap);
    return FindText(in, s, startSong, startPosition, matchCase, upper, found, match);
}

}  // namespace cantrix
