#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "core/io/filereader.h"
#include "core/io/separators.h"

namespace cantrix {

// Reads 8-bit text line by line, or in blocks of whole lines, from a file or
// from bytes in memory. Both sources go through the same buffer: bytes in
// memory are taken `bufferBytes` at a time, as a file is read.
//
// A line ends at LF; its raw view excludes the LF but keeps any CR bytes (a
// CR LF ending leaves one trailing CR). Use `cleanLine` to get the line as the
// program's readers see it: every CR dropped. The last line of the input may
// end without LF. Reading never goes past the end of the input; at the end,
// `next` returns false and an empty view.
//
// Line cap: a line longer than `lineCap` bytes (its CRs counted, its LF not)
// is refused. The reader then stops as at a read error: `failed()` and
// `lineTooLong()` are true, and nothing of that line is handed out. The
// buffer grows beyond `bufferBytes` only up to the cap, so a reader never
// holds much more than one capped line.
//
// Stopping: a reader given a flag with `stopWhen` ends early once the flag is
// set, as at the end of the input, at its next refill of the buffer (every
// `bufferBytes`); `stopped()` then tells that it did. What reads it sees a
// shorter input, so the one who set the flag drops what came of it.
class LineReader {
public:
    static constexpr std::size_t kDefaultBufferBytes = 256 * 1024;
    // No cap: a reader that is given none takes lines of any length. Each
    // reader of a data file passes its own (kTextsLineCap, kLanguageLineCap).
    static constexpr std::size_t kNoLineCap = static_cast<std::size_t>(-1);

    // Opens `path` for reading. `isOpen()` tells whether that worked; when
    // not, `error()` and errno hold the reason.
    static LineReader openFile(const std::string& path,
                               std::size_t bufferBytes = kDefaultBufferBytes,
                               std::size_t lineCap = kNoLineCap);
    // Reads from `data`, which must outlive the reader.
    static LineReader fromBytes(std::string_view data,
                                std::size_t bufferBytes = kDefaultBufferBytes,
                                std::size_t lineCap = kNoLineCap);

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
    // Reading stopped after a successful open: a read error or a line over
    // the cap.
    bool failed() const { return open_ && (error_ != 0 || tooLong_); }
    // The errno of the failed open or read; 0 when none (also for a line
    // over the cap, which `lineTooLong` tells).
    int error() const { return error_; }
    bool lineTooLong() const { return tooLong_; }
    // The bytes of the whole input when known (a regular file, bytes in
    // memory), else 0: a hint for sizing what is built from it.
    std::size_t sizeHint() const { return sizeHint_; }
    std::size_t lineCap() const { return lineCap_; }
    // Ends the reading early once `flag` is set (it must outlive the reader).
    void stopWhen(const std::atomic<bool>& flag) { stop_ = &flag; }
    bool stopped() const { return stopped_; }

private:
    LineReader() = default;
    void allocate(std::size_t bufferBytes, std::size_t lineCap);
    bool fill();

    // The buffer starts on a page boundary: the file is read into whole pages
    // of it.
    static constexpr std::size_t kPageBytes = 4096;
    struct PageBytesDeleter {
        void operator()(char* bytes) const {
            ::operator delete[](bytes, std::align_val_t(kPageBytes));
        }
    };
    using PageBytes = std::unique_ptr<char[], PageBytesDeleter>;
    static PageBytes pageBytes(std::size_t size);

    FileReader file_;
    std::string_view memory_;  // the bytes of a reader from memory not read yet
    bool open_ = false;
    bool exhausted_ = false;  // the source has no more bytes to deliver
    bool tooLong_ = false;
    bool stopped_ = false;
    const std::atomic<bool>* stop_ = nullptr;
    int error_ = 0;
    std::size_t lineCap_ = kNoLineCap;
    std::size_t sizeHint_ = 0;
    PageBytes storage_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// The line as the readers see it: the raw line with every CR removed.
// Returns a view of `raw` itself when that needs no copy, otherwise of `scratch`.
std::string_view cleanLine(std::string_view raw, std::string& scratch);

// The line of `block` that starts at `at`, as `cleanLine` gives it, found in
// one pass over its bytes; `end` is set to the position of its LF, or the
// block's size for a last line without one.
std::string_view cleanLineAt(std::string_view block, std::size_t at, std::size_t& end,
                             std::string& scratch);

}  // namespace cantrix
