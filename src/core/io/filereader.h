#pragma once

#include <cstddef>
#include <string>

namespace cantrix {

// A file opened for reading. Every reader of the program's data files goes
// through it: the open and every read are retried when a signal interrupts
// them, the errno of a failure is kept, and the descriptor is closed when the
// object goes, on every path.
class FileReader {
public:
    FileReader() = default;
    // Opens `path` read-only. `isOpen()` tells whether that worked; when it
    // did not, `error()` (and errno) hold the reason.
    explicit FileReader(const std::string& path);
    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&& other) noexcept;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    bool isOpen() const { return fd_ >= 0; }
    // The errno of the failed open or of the last failed read; 0 when none.
    int error() const { return error_; }

    // The size of a regular file; -1 for anything else or when unknown.
    long long regularFileSize() const;
    // Whether what opened is a folder: it opens for reading, but every read
    // of it fails (EISDIR).
    bool isDirectory() const;

    // Reads up to `size` bytes into `into`. Returns how many came (0 at the
    // end of the file), or -1 when the read failed (then `error()` tells).
    std::ptrdiff_t read(char* into, std::size_t size);

private:
    void close();

    int fd_ = -1;
    int error_ = 0;
};

// Whether `path` opens for reading as something that can be read: a folder
// does not count. Opens it and closes it again at once.
bool OpensForReading(const std::string& path);

}  // namespace cantrix
