// A scratch file in memory for the fuzzers whose readers open a path: an
// anonymous memfd, named by "/proc/self/fd/N". Every open of that path starts
// at offset 0 of the same bytes, and nothing touches the disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace cantrix::fuzz {

class MemFile {
public:
    explicit MemFile(const char* label) : fd_(memfd_create(label, MFD_CLOEXEC)) {
        if (fd_ < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        name_ = std::to_string(fd_);
    }
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;
    ~MemFile() { close(fd_); }

    // Replaces the file's bytes with `bytes`.
    void write(std::string_view bytes) {
        if (ftruncate(fd_, 0) != 0) {
            std::perror("ftruncate");
            std::abort();
        }
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (n <= 0) {
                std::perror("pwrite");
                std::abort();
            }
            done += static_cast<std::size_t>(n);
        }
    }

    // The folder and the name within it, for readers that take them apart.
    static std::string dir() { return "/proc/self/fd/"; }
    const std::string& name() const { return name_; }
    std::string path() const { return dir() + name_; }

private:
    int fd_;
    std::string name_;
};

}  // namespace cantrix::fuzz
