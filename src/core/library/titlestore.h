#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cantrix {

// The title index: the title of every song in database order, leading blanks
// removed; title k-1 is the title of song k. The titles are kept once, back to
// back in one buffer; the numbered list entries ("k) title") are built when
// asked for, never stored.
//
// Where a title starts is kept in little room: one byte of length per title
// (255 meaning "look in the list of long titles") and the start of every
// 64th title, so finding a title adds up at most 63 lengths. At 100,000
// titles of some 20 bytes this costs about a twentieth of the titles' bytes.
class TitleStore {
public:
    // The most titles and title bytes a store takes: song numbers and list
    // rows stay within int, and title ends within 32 bits.
    static constexpr std::size_t kMaxTitles = 0x7fffffff;
    static constexpr std::size_t kMaxBytes = 0xffffffff;

    TitleStore() = default;
    TitleStore(std::initializer_list<std::string_view> titles);

    std::size_t size() const { return lengths_.size(); }
    bool empty() const { return lengths_.empty(); }
    // The title of song `index` + 1; `index` < size().
    std::string_view operator[](std::size_t index) const;
    // Appends a title; false (and nothing appended) when the store is full.
    bool append(std::string_view title);
    void clear();
    // Makes room for titles of `bytes` bytes in all, so that reading them
    // does not move the titles read so far again and again.
    void reserveBytes(std::size_t bytes);
    // Gives back the room reserved for growth.
    void shrink();

    // The numbered list entry of song `index` + 1: "k) title".
    std::string entry(std::size_t index) const;
    // The index of the first title equal to `title`, or npos.
    std::size_t find(std::string_view title) const;
    // The bytes of all titles together.
    std::size_t bytes() const { return text_.size(); }

    std::vector<std::string> toVector() const;
    friend bool operator==(const TitleStore& a, const TitleStore& b) {
        return a.text_.view() == b.text_.view() && a.lengths_ == b.lengths_ && a.long_ == b.long_;
    }

private:
    static constexpr std::size_t kMarkEvery = 64;
    static constexpr std::uint8_t kLong = 255;
    // Titles shorter than this are looked for title by title.
    static constexpr std::size_t kShortestSearched = 6;

    // Bytes in one block from the C allocator. It grows and shrinks with
    // realloc, which moves a large block's pages rather than copying them
    // (glibc remaps them), so a store of some megabytes is not copied again
    // and again as it is read, nor once more when its spare room goes.
    class Bytes {
    public:
        Bytes() = default;
        Bytes(const Bytes& other);
        Bytes(Bytes&& other) noexcept;
        Bytes& operator=(Bytes other) noexcept;
        ~Bytes();

        std::string_view view() const { return {data_, size_}; }
        std::size_t size() const { return size_; }
        // Throws std::bad_alloc.
        void append(std::string_view bytes) {
            // Most titles fit the room made present (which lies within the
            // room kept).
            if (!bytes.empty() && size_ + bytes.size() <= present_) {
                std::memcpy(data_ + size_, bytes.data(), bytes.size());
                size_ += bytes.size();
            } else {
                appendGrowing(bytes);
            }
        }
        void reserve(std::size_t capacity);  // throws std::bad_alloc
        void clear() { size_ = 0; }
        void shrink();

    private:
        void appendGrowing(std::string_view bytes);
        void reallocate(std::size_t capacity);
        void makePresent(std::size_t upTo);

        char* data_ = nullptr;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
        std::size_t present_ = 0;  // the bytes made present in advance
    };

    std::size_t length(std::size_t index) const;
    void appendLong(std::string_view title);

    Bytes text_;                         // the titles back to back
    std::vector<std::uint8_t> lengths_;  // each title's length, kLong from 255 bytes on
    std::vector<std::pair<std::uint32_t, std::uint32_t>> long_;  // index and length, ascending
    std::vector<std::uint32_t> marks_;  // the start of titles 0, 64, 128, ...
};

inline bool TitleStore::append(std::string_view title) {
    if (lengths_.size() >= kMaxTitles || title.size() > kMaxBytes - text_.size()) {
        return false;
    }
    if (lengths_.size() % kMarkEvery == 0) {
        marks_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
    if (title.size() >= kLong) {
        appendLong(title);
    } else {
        lengths_.push_back(static_cast<std::uint8_t>(title.size()));
    }
    text_.append(title);
    return true;
}

// Album order's rows, kept small: the group headers once, and a number a
// row. A row is a header (kHeader + the header's index) or a song (its index
// in the title index, whose title the row shows after kAlbumEntryIndent).
inline constexpr std::string_view kAlbumEntryIndent = "   ";
struct AlbumRows {
    static constexpr std::uint32_t kHeader = 0x80000000u;
    std::vector<std::string> headers;  // "Album: " + value, one per group
    std::vector<std::uint32_t> rows;
};

// The rows of the song list. In name order the rows are the numbered entries
// of a title store; in album order, headers and indented titles over a title
// store. Either way a row's text is built when it is asked for. Rows can
// also be held as plain strings.
class SongListEntries {
public:
    SongListEntries() = default;
    // Name order over `titles` (which may be shared with the title index).
    explicit SongListEntries(std::shared_ptr<const TitleStore> titles);
    // Album order over `titles`; every song row indexes a title of it.
    SongListEntries(std::shared_ptr<const TitleStore> titles, AlbumRows album);
    // Rows held as they are.
    SongListEntries(std::vector<std::string> rows);  // NOLINT: implicit on purpose

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // The text of `row` (< size()).
    std::string operator[](std::size_t row) const;
    // The same as a view: of a held row or header, or of `scratch` where it
    // is built.
    std::string_view view(std::size_t row, std::string& scratch) const;
    // The row whose text equals `text`, first from the top; npos when none.
    std::size_t find(std::string_view text) const;
    std::vector<std::string> toVector() const;

private:
    std::shared_ptr<const TitleStore> titles_;
    bool albumOrder_ = false;
    // Shared by the copies: the list view holds one of the browser's rows.
    std::shared_ptr<const AlbumRows> album_;
    std::vector<std::string> rows_;
};

}  // namespace cantrix
