#include "core/library/titlestore.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace cantrix {

// Goes through append, so the copy is sized by the bytes held and not by the other buffer's spare
// capacity.
TitleStore::Bytes::Bytes(const Bytes& other) {
    append(other.view());
}

TitleStore::Bytes::Bytes(Bytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      present_(std::exchange(other.present_, 0)) {}

// The parameter is already a copy or a moved-in buffer, so the swap cannot fail, and the old block
// is freed with the parameter. Assigning an object to itself works for the same reason.
TitleStore::Bytes& TitleStore::Bytes::operator=(Bytes other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(present_, other.present_);
    return *this;
}

TitleStore::Bytes::~Bytes() {
    std::free(data_);
}

namespace {

// The size of a huge page on the machines the program runs on.
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

}  // namespace

void TitleStore::Bytes::reallocate(std::size_t capacity) {
    // A fresh block of a huge page or more starts on a huge page, so that
    // its first 2 MB can be one (see makePresent); the allocator would place
    // it anywhere, and a block of some 3 MB then seldom spans a whole one.
    // Only the address space is rounded up: the pages past `capacity` are
    // never touched. realloc and free take such a block as any other.
    void* grown =
        data_ == nullptr && capacity >= kHugePage
            ? std::aligned_alloc(kHugePage, (capacity + kHugePage - 1) / kHugePage * kHugePage)
            : std::realloc(data_, capacity);
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
    // The block may have moved: only the bytes it holds are surely present.
    present_ = std::min(size_, capacity_);
}

void TitleStore::Bytes::appendGrowing(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    if (bytes.size() > capacity_ - size_) {
        // The caller keeps the size within 32 bits, so this cannot overflow.
        reallocate(std::max({size_ + bytes.size(), 2 * capacity_, std::size_t{256}}));
    }
    if (size_ + bytes.size() > present_) {
        makePresent(size_ + bytes.size());
    }
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

// A large block is fresh memory from the system, whose pages would fault in
// one by one as the titles fill them, each fault a trap into the kernel (and
// on a virtual machine often out of it as well). They are made present a
// quarter of a megabyte at a time instead, and where the block spans a whole
// huge page (2 MB) the kernel is asked for one, which it then provides in a
// single step, far cheaper than faulting in and freeing its 512 pages one
// by one. Only the huge pages that lie wholly within the capacity asked for
// are advised, so that none is made present for the few bytes at a block's
// end. Only advice: where the kernel does not take it, the pages fault in as
// before.
void TitleStore::Bytes::makePresent(std::size_t upTo) {
    constexpr std::size_t kLargeBlock = 1024 * 1024;
    constexpr std::size_t kStep = 256 * 1024;
    if (capacity_ < kLargeBlock) {
        present_ = capacity_;
        return;
    }
    const std::size_t end = std::min(capacity_, std::max(upTo, present_ + kStep));
#if defined(MADV_POPULATE_WRITE)
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto base = reinterpret_cast<std::uintptr_t>(data_);
#if defined(MADV_HUGEPAGE)
    if (present_ == 0) {  // once, for a block just allocated
        const std::uintptr_t hugeFrom = (base + kHugePage - 1) / kHugePage * kHugePage;
        const std::uintptr_t hugeTo = (base + capacity_) / kHugePage * kHugePage;
        if (hugeFrom < hugeTo) {
            ::madvise(reinterpret_cast<void*>(hugeFrom), hugeTo - hugeFrom, MADV_HUGEPAGE);
        }
    }
#endif
    // Whole pages: the first may hold the allocator's own bytes before the
    // block, which making it present leaves as they are.
    const std::uintptr_t from = (base + present_) / page * page;
    const std::uintptr_t to = (base + end + page - 1) / page * page;
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
    present_ = end;
}

void TitleStore::Bytes::reserve(std::size_t capacity) {
    if (capacity > capacity_) {
        reallocate(capacity);
    }
}

void TitleStore::Bytes::shrink() {
    // An empty buffer is freed here, since realloc to zero bytes may return null, which reallocate
    // would take for a lack of memory.
    if (size_ == 0) {
        std::free(data_);
        data_ = nullptr;
        capacity_ = 0;
        present_ = 0;
    } else if (size_ < capacity_) {
        reallocate(size_);
    }
}

TitleStore::TitleStore(std::initializer_list<std::string_view> titles) {
    for (std::string_view t : titles) {
        append(t);
    }
}

std::size_t TitleStore::length(std::size_t index) const {
    if (lengths_[index] != kLong) {
        return lengths_[index];
    }
    // A length byte of kLong means that the real length is in long_. Its entries are sorted by
    // title index because append only adds at the end, so a binary search finds the one that
    // append stored with the marker.
    const auto it = std::lower_bound(long_.begin(), long_.end(), index,
                                     [](const std::pair<std::uint32_t, std::uint32_t>& e,
                                        std::size_t i) { return e.first < i; });
    return it->second;
}

std::string_view TitleStore::operator[](std::size_t index) const {
    // The index must be below size(). The walk adds fewer than kMarkEvery lengths: were that 16,
    // title 35 would start from mark 2 and add the lengths of titles 32, 33 and 34.
    std::size_t begin = marks_[index / kMarkEvery];
    for (std::size_t i = index - index % kMarkEvery; i < index; ++i) {
        begin += length(i);
    }
    return text_.view().substr(begin, length(index));
}

void TitleStore::appendLong(std::string_view title) {
    long_.emplace_back(static_cast<std::uint32_t>(lengths_.size()),
                       static_cast<std::uint32_t>(title.size()));
    lengths_.push_back(kLong);
}

void TitleStore::clear() {
    text_.clear();
    lengths_.clear();
    long_.clear();
    marks_.clear();
}

void TitleStore::reserveBytes(std::size_t bytes) {
    text_.reserve(std::min(bytes, kMaxBytes));
}

void TitleStore::shrink() {
    text_.shrink();
    lengths_.shrink_to_fit();
    long_.shrink_to_fit();
    marks_.shrink_to_fit();
}

std::string TitleStore::entry(std::size_t index) const {
    const std::string_view title = (*this)[index];
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, index + 1);
    std::string e;
    e.reserve(static_cast<std::size_t>(end - digits) + 2 + title.size());
    e.append(digits, end).append(") ").append(title);
    return e;
}

std::size_t TitleStore::find(std::string_view title) const {
    if (title.empty()) {
        const void* at = std::memchr(lengths_.data(), 0, lengths_.size());
        return at != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(at) -
                                                        lengths_.data())
                             : std::string_view::npos;
    }
    const std::string_view text = text_.view();
    if (title.size() < kShortestSearched) {
        // Bytes this few occur too often to be searched for: title by title.
        std::size_t begin = 0;
        for (std::size_t i = 0; i < lengths_.size(); ++i) {
            const std::size_t n = length(i);
            if (n == title.size() && text.substr(begin, n) == title) {
                return i;
            }
            begin += n;
        }
        return std::string_view::npos;
    }
    // The titles lie back to back: a title equal to `title` is a place where
    // its bytes occur and a title of its length starts. Such places are
    // searched for in the bytes, and each one's title is found by walking on
    // from the last, so that no place costs more than the titles between.
    std::size_t index = 0;
    std::size_t begin = 0;
    for (std::size_t from = 0; from + title.size() <= text.size();) {
        const void* hit =
            memmem(text.data() + from, text.size() - from, title.data(), title.size());
        if (hit == nullptr) {
            break;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        // The last marked title that starts at or before the place, if it
        // lies ahead of the walk.
        const auto mark = static_cast<std::size_t>(
            std::upper_bound(marks_.begin(), marks_.end(), at) - marks_.begin() - 1);
        if (mark * kMarkEvery > index) {
            index = mark * kMarkEvery;
            begin = marks_[mark];
        }
        while (index < lengths_.size() && begin < at) {
            begin += length(index++);
        }
        // Titles of no bytes start where the next one does.
        while (index < lengths_.size() && begin == at && lengths_[index] == 0) {
            ++index;
        }
        if (index < lengths_.size() && begin == at && length(index) == title.size()) {
            return index;
        }
        from = at + 1;
    }
    return std::string_view::npos;
}

std::vector<std::string> TitleStore::toVector() const {
    std::vector<std::string> out;
    out.reserve(size());
    std::size_t begin = 0;
    for (std::size_t i = 0; i < lengths_.size(); ++i) {
        const std::size_t n = length(i);
        out.emplace_back(text_.view().substr(begin, n));
        begin += n;
    }
    return out;
}

SongListEntries::SongListEntries(std::shared_ptr<const TitleStore> titles)
    : titles_(std::move(titles)) {}

SongListEntries::SongListEntries(std::shared_ptr<const TitleStore> titles, AlbumRows album)
    : titles_(std::move(titles)),
      albumOrder_(true),
      album_(std::make_shared<const AlbumRows>(std::move(album))) {}

SongListEntries::SongListEntries(std::vector<std::string> rows) : rows_(std::move(rows)) {}

std::size_t SongListEntries::size() const {
    if (albumOrder_) {
        return album_->rows.size();
    }
    return titles_ ? titles_->size() : rows_.size();
}

std::string SongListEntries::operator[](std::size_t row) const {
    std::string scratch;
    return std::string(view(row, scratch));
}

std::string_view SongListEntries::view(std::size_t row, std::string& scratch) const {
    if (albumOrder_) {
        const std::uint32_t r = album_->rows[row];
        if ((r & AlbumRows::kHeader) != 0) {
            return album_->headers[r & ~AlbumRows::kHeader];
        }
        const std::string_view title = (*titles_)[r];
        scratch.reserve(kAlbumEntryIndent.size() + title.size());
        scratch.assign(kAlbumEntryIndent).append(title);
        return scratch;
    }
    if (!titles_) {
        return rows_[row];
    }
    scratch = titles_->entry(row);
    return scratch;
}

std::size_t SongListEntries::find(std::string_view text) const {
    if (albumOrder_) {
        const bool indented = text.substr(0, kAlbumEntryIndent.size()) == kAlbumEntryIndent;
        const std::string_view title = text.substr(indented ? kAlbumEntryIndent.size() : 0);
        for (std::size_t row = 0; row < album_->rows.size(); ++row) {
            const std::uint32_t r = album_->rows[row];
            if ((r & AlbumRows::kHeader) != 0 ? album_->headers[r & ~AlbumRows::kHeader] == text
                                              : indented && (*titles_)[r] == title) {
                return row;
            }
        }
        return std::string_view::npos;
    }
    if (!titles_) {
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            if (rows_[row] == text) {
                return row;
            }
        }
        return std::string_view::npos;
    }
    // "k) title": the number (decimal, no leading zero) names the only row
    // that can hold the text.
    std::size_t k = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (k > titles_->size()) {
            return std::string_view::npos;
        }
        k = k * 10 + static_cast<std::size_t>(text[i] - '0');
        ++i;
    }
    if (i == 0 || text[0] == '0' || k > titles_->size() || text.substr(i, 2) != ") " ||
        (*titles_)[k - 1] != text.substr(i + 2)) {
        return std::string_view::npos;
    }
    return k - 1;
}

std::vector<std::string> SongListEntries::toVector() const {
    if (!titles_) {
        return rows_;
    }
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        out.push_back((*this)[i]);
    }
    return out;
}

}  // namespace cantrix
