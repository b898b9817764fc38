#include "io/linereader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace cantrix {

LineReader LineReader::openFile(const std::string& path, std::size_t bufferBytes) {
    LineReader r;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return r;
    }
    r.fd_ = fd;
    r.open_ = true;
    // A small file needs no more than its size (and one byte to see its end):
    // a language file does not take a buffer made for the lyrics database.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
        static_cast<std::uint64_t>(st.st_size) < bufferBytes) {
        bufferBytes = static_cast<std::size_t>(st.st_size) + 1;
    }
    r.capacity_ = std::max<std::size_t>(1, bufferBytes);
    r.storage_ = std::make_unique_for_overwrite<char[]>(r.capacity_);
    r.data_ = r.storage_.get();
    return r;
}

LineReader LineReader::fromBytes(std::string_view data) {
    LineReader r;
    r.open_ = true;
    r.exhausted_ = true;
    r.data_ = data.data();
    r.end_ = data.size();
    return r;
}

LineReader::LineReader(LineReader&& o) noexcept {
    *this = std::move(o);
}

LineReader& LineReader::operator=(LineReader&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(o.fd_, -1);
        open_ = std::exchange(o.open_, false);
        exhausted_ = o.exhausted_;
        error_ = o.error_;
        storage_ = std::move(o.storage_);
        capacity_ = std::exchange(o.capacity_, 0);
        data_ = std::exchange(o.data_, nullptr);
        begin_ = std::exchange(o.begin_, 0);
        end_ = std::exchange(o.end_, 0);
    }
    return *this;
}

LineReader::~LineReader() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// Moves the unread bytes to the front of the buffer (growing it when a single
// line fills it completely) and reads more. False when nothing more came.
bool LineReader::fill() {
    if (exhausted_) {
        return false;
    }
    char* buf = storage_.get();
    std::size_t pending = end_ - begin_;
    if (begin_ > 0) {
        std::memmove(buf, buf + begin_, pending);
        begin_ = 0;
        end_ = pending;
    }
    if (end_ == capacity_) {
        std::size_t grown = capacity_ * 2;
        auto bigger = std::make_unique_for_overwrite<char[]>(grown);
        std::memcpy(bigger.get(), buf, end_);
        storage_ = std::move(bigger);
        capacity_ = grown;
        buf = storage_.get();
    }
    data_ = buf;
    for (;;) {
        ssize_t n = ::read(fd_, buf + end_, capacity_ - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error_ = errno;
        }
        exhausted_ = true;
        return false;
    }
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
    if (!open_) {
        raw = {};
        return false;
    }
    std::size_t scanned = begin_;
    for (;;) {
        const void* lf = std::memchr(data_ + scanned, '\n', end_ - scanned);
        if (lf != nullptr) {
            const char* p = static_cast<const char*>(lf);
            raw = std::string_view(data_ + begin_, static_cast<std::size_t>(p - (data_ + begin_)));
            begin_ = static_cast<std::size_t>(p - data_) + 1;
            return true;
        }
        std::size_t before = end_ - begin_;
        if (!fill()) {
            break;
        }
        // After a refill the unread bytes start at the front of the buffer.
        scanned = begin_ + before;
    }
    if (begin_ < end_) {
        raw = std::string_view(data_ + begin_, end_ - begin_);
        begin_ = end_;
        return true;
    }
    raw = {};
    return false;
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
            const char* first = data_ + begin_;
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
    if (begin_ < end_) {
        block = std::string_view(data_ + begin_, end_ - begin_);
        begin_ = end_;
        return true;
    }
    return false;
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

bool isSeparator(std::string_view raw) {
    if (raw.empty() || (raw[0] != '-' && raw[0] != '\r')) {
        return false;
    }
    if (raw.size() == 1 || (raw.size() == 2 && raw[0] == '-' && raw[1] == '\r')) {
        return raw[0] == '-';
    }
    int hyphens = 0;
    for (char c : raw) {
        if (c == '-') {
            ++hyphens;
        } else if (c != '\r') {
            return false;
        }
    }
    return hyphens == 1;
}

}  // namespace cantrix
