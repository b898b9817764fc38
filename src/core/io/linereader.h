#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace cantrix {

// Reads 8-bit text line by line, from a file or from bytes in memory.
//
// A line ends at LF; its raw view excludes the LF but keeps any CR bytes (a
// CR LF ending leaves one trailing CR). Use `cleanLine` to get the line as the
// program's readers see it: every CR dropped. The last line of the input may
// end without LF. Reading never goes past the end of the input; at the end,
// `next` returns false and an empty view.
class LineReader {
public:
    static constexpr std::size_t kDefaultBufferBytes = 256 * 1024;
    // Opens `path` for reading. `isOpen()` tells whether that worked. The
    // buffer grows beyond `bufferBytes` when a single line needs it.
    static LineReader openFile(const std::string& path,
                               std::size_t bufferBytes = kDefaultBufferBytes);
    // Reads from `data`, which must outlive the reader.
    static LineReader fromBytes(std::string_view data);

    LineReader(LineReader&&) noexcept;
    LineReader& operator=(LineReader&&) noexcept;
    ~LineReader();

    bool isOpen() const { return open_; }
    // True when no byte remains to be read (or the input failed).
    bool atEnd();
    // The next raw line; valid until the next call. False at the end.
    bool next(std::string_view& raw);
    // The unread input up to and including the last LF that the buffer
    // holds (at the end of the input, all that is left): whole lines, to be
    // scanned in one go. Valid until the next call. False at the end.
    bool nextBlock(std::string_view& block);
    // A read error happened after a successful open; errno-style code.
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

private:
    LineReader() = default;
    bool fill();

    int fd_ = -1;
    bool open_ = false;
    bool exhausted_ = false;  // the source has no more bytes to deliver
    int error_ = 0;
    std::unique_ptr<char[]> storage_;
    std::size_t capacity_ = 0;
    const char* data_ = nullptr;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// The line as the readers see it: the raw line with every CR removed.
// Returns a view of `raw` itself when that needs no copy, otherwise of `scratch`.
std::string_view cleanLine(std::string_view raw, std::string& scratch);

// A separator line is exactly "-" (CR bytes do not count).
bool isSeparator(std::string_view raw);

}  // namespace cantrix
