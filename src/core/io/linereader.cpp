#include "core/io/linereader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cantrix {

namespace {
// Keeps `cap + 1` from overflowing.
constexpr std::size_t kLargestCap = static_cast<std::size_t>(-1) / 4;
}  // namespace

LineReader::PageBytes LineReader::pageBytes(std::size_t size) {
    return PageBytes(static_cast<char*>(::operator new[](size, std::align_val_t(kPageBytes))));
}

void LineReader::allocate(std::size_t bufferBytes, std::size_t lineCap) {
    lineCap_ = std::min(lineCap, kLargestCap);
    // A buffer of at most cap + 1 bytes holds only lines within the cap
    // together with their LF: a line over the cap shows as a full buffer
    // without LF.
    capacity_ = std::clamp<std::size_t>(bufferBytes, 1, lineCap_ + 1);
    storage_ = pageBytes(capacity_);
}

LineReader LineReader::openFile(const std::string& path, std::size_t bufferBytes,
                                std::size_t lineCap) {
    LineReader r;
    r.file_ = FileReader(path);
    if (!r.file_.isOpen()) {
        r.error_ = r.file_.error();
        return r;
    }
    r.open_ = true;
    // A small file needs no more than its size (and one byte to see its end):
    // a language file does not take a buffer made for the lyrics database.
    const long long size = r.file_.regularFileSize();
    r.sizeHint_ = size > 0 ? static_cast<std::size_t>(size) : 0;
    if (size >= 0 && static_cast<std::uint64_t>(size) < bufferBytes) {
        bufferBytes = static_cast<std::size_t>(size) + 1;
    }
    r.allocate(bufferBytes, lineCap);
    return r;
}

LineReader LineReader::fromBytes(std::string_view data, std::size_t bufferBytes,
                                 std::size_t lineCap) {
    LineReader r;
    r.open_ = true;
    r.memory_ = data;
    r.sizeHint_ = data.size();
    // No buffer needs to be larger than the bytes themselves.
    r.allocate(std::min(bufferBytes, data.size() + 1), lineCap);
    return r;
}

LineReader::LineReader(LineReader&& o) noexcept {
    *this = std::move(o);
}

LineReader& LineReader::operator=(LineReader&& o) noexcept {
    if (this != &o) {
        file_ = std::move(o.file_);
        memory_ = std::exchange(o.memory_, {});
        open_ = std::exchange(o.open_, false);
        exhausted_ = o.exhausted_;
        tooLong_ = o.tooLong_;
        stopped_ = o.stopped_;
        stop_ = std::exchange(o.stop_, nullptr);
        error_ = o.error_;
        lineCap_ = o.lineCap_;
        sizeHint_ = o.sizeHint_;
        storage_ = std::move(o.storage_);
        capacity_ = std::exchange(o.capacity_, 0);
        begin_ = std::exchange(o.begin_, 0);
        end_ = std::exchange(o.end_, 0);
    }
    return *this;
}

LineReader::~LineReader() = default;

// Moves the unread bytes to the front of the buffer and reads more. It is
// called only when the unread bytes hold no LF: when they fill the buffer,
// they are the start of a line at least as long as the buffer, which then
// grows, up to the cap. False when nothing more came.
bool LineReader::fill() {
    if (exhausted_) {
        return false;
    }
    if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) {
        stopped_ = true;
        exhausted_ = true;
        return false;
    }
    char* buf = storage_.get();
    const std::size_t pending = end_ - begin_;
    // The kernel copies a file's pages fastest to page boundaries, a page at a
    // time: the unread bytes go just before a boundary, and whole pages are
    // read from there, which keeps the file's offset on a page boundary too.
    // Unread bytes that leave no page after them go to the front.
    std::size_t to = (pending + kPageBytes - 1) / kPageBytes * kPageBytes;
    if (to + kPageBytes > capacity_) {
        to = pending;
    }
    if (begin_ != to - pending) {
        std::memmove(buf + to - pending, buf + begin_, pending);
        begin_ = to - pending;
        end_ = to;
    }
    if (end_ == capacity_) {
        if (capacity_ > lineCap_) {
            tooLong_ = true;
            exhausted_ = true;
            return false;
        }
        const std::size_t grown = std::min(capacity_ * 2, lineCap_ + 1);
        PageBytes bigger = pageBytes(grown);
        std::memcpy(bigger.get(), buf, end_);
        storage_ = std::move(bigger);
        capacity_ = grown;
        buf = storage_.get();
    }
    std::size_t room = capacity_ - end_;
    if (end_ % kPageBytes == 0 && room >= kPageBytes) {
        room -= room % kPageBytes;
    }
    if (!file_.isOpen()) {
        const std::size_t n = std::min(room, memory_.size());
        if (n == 0) {
            exhausted_ = true;
            return false;
        }
        std::memcpy(buf + end_, memory_.data(), n);
        memory_.remove_prefix(n);
        end_ += n;
        return true;
    }
    const std::ptrdiff_t n = file_.read(buf + end_, room);
    if (n > 0) {
        end_ += static_cast<std::size_t>(n);
        return true;
    }
    if (n < 0) {
        error_ = file_.error();
    }
    exhausted_ = true;
    return false;
}

bool LineReader::atEnd() {
    if (!open_) {
        return true;
    }
    while (begin_ == end_) {
        if (!fill()) {
            return true;
        }
    }
    return false;
}

bool LineReader::next(std::string_view& raw) {
    raw = {};
    if (!open_) {
        return false;
    }
    std::size_t scanned = begin_;
    for (;;) {
        const char* data = storage_.get();
        const void* lf = std::memchr(data + scanned, '\n', end_ - scanned);
        if (lf != nullptr) {
            const char* p = static_cast<const char*>(lf);
            raw = std::string_view(data + begin_, static_cast<std::size_t>(p - (data + begin_)));
            begin_ = static_cast<std::size_t>(p - data) + 1;
            return true;
        }
        const std::size_t before = end_ - begin_;
        if (!fill()) {
            break;
        }
        // A refill may have moved the unread bytes; those already looked at
        // hold no LF.
        scanned = begin_ + before;
    }
    if (tooLong_ || begin_ == end_) {
        return false;
    }
    raw = std::string_view(storage_.get() + begin_, end_ - begin_);
    begin_ = end_;
    return true;
}

bool LineReader::nextBlock(std::string_view& block) {
    block = {};
    if (!open_) {
        return false;
    }
    for (;;) {
        const std::size_t pending = end_ - begin_;
        if (pending > 0) {
            // The last LF of what is buffered ends the block.
            const char* first = storage_.get() + begin_;
            const void* lf = ::memrchr(first, '\n', pending);
            if (lf != nullptr) {
                const char* p = static_cast<const char*>(lf) + 1;
                block = std::string_view(first, static_cast<std::size_t>(p - first));
                begin_ += block.size();
                return true;
            }
        }
        if (!fill()) {
            break;
        }
    }
    if (tooLong_ || begin_ == end_) {
        return false;
    }
    block = std::string_view(storage_.get() + begin_, end_ - begin_);
    begin_ = end_;
    return true;
}

std::string_view cleanLine(std::string_view raw, std::string& scratch) {
    std::size_t n = raw.size();
    if (n > 0 && raw[n - 1] == '\r') {
        --n;
    }
    if (n == 0 || std::memchr(raw.data(), '\r', n) == nullptr) {
        return raw.substr(0, n);
    }
    scratch.clear();
    scratch.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (raw[i] != '\r') {
            scratch.push_back(raw[i]);
        }
    }
    return scratch;
}

std::string_view cleanLineAt(std::string_view block, std::size_t at, std::size_t& end,
                             std::string& scratch) {
    const char* const data = block.data();
    const std::size_t n = block.size();
#if defined(__SSE2__)
    // Sixteen bytes at a time: the line ends at the first LF, and it needs
    // cleaning when a CR comes before it other than the one right before.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    bool crInside = false;
    bool crLast = false;  // the byte before these sixteen is a CR
    for (std::size_t i = at; n - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        if (lfs != 0) {
            const auto k = static_cast<unsigned>(__builtin_ctz(lfs));
            end = i + k;
            const unsigned before = crs & ((1u << k) - 1);  // the CRs before the LF
            // The CR right before the LF is its line end's; any other is
            // inside the line.
            const unsigned endCr = k > 0 ? (1u << (k - 1)) : 0;
            crInside = crInside || (k > 0 && crLast) || (before & ~endCr) != 0;
            if (crInside) {
                return cleanLine(block.substr(at, end - at), scratch);
            }
            const bool endsWithCr = k > 0 ? (before & endCr) != 0 : crLast;
            return block.substr(at, end - at - (endsWithCr ? 1 : 0));
        }
        crInside = crInside || crLast || (crs & 0x7fffu) != 0;
        crLast = (crs & 0x8000u) != 0;
    }
#endif
    const void* p = std::memchr(data + at, '\n', n - at);
    end = p == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(p) - data);
    return cleanLine(block.substr(at, end - at), scratch);
}

}  // namespace cantrix
