/*
 * Owns one POSIX file descriptor, from opening in the constructor to closing in the destructor,
 * and keeps the errno of a failed open or read. A descriptor of -1 means no open file, and the
 * methods check for it first.
 */
#include "core/io/filereader.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace cantrix {

FileReader::FileReader(const std::string& path) {
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor from passing to a program started by exec.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    fd_ = fd;
    error_ = fd < 0 ? errno : 0;
}

FileReader::FileReader(FileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::exchange(other.error_, 0)) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::exchange(other.error_, 0);
    }
    return *this;
}

FileReader::~FileReader() {
    close();
}

void FileReader::close() {
    if (fd_ >= 0) {
        // Keeps errno as the caller left it: a close never reports to the user.
        const int saved = errno;
        ::close(fd_);
        errno = saved;
        fd_ = -1;
    }
}

// May return fewer bytes than asked for, and 0 at the end of the file; a call interrupted by a
// signal is repeated.
std::ptrdiff_t FileReader::read(char* into, std::size_t size) {
    if (fd_ < 0) {
        return -1;
    }
    for (;;) {
        const ssize_t n = ::read(fd_, into, size);
        if (n >= 0) {
            return n;
        }
        if (errno != EINTR) {
            error_ = errno;
            return -1;
        }
    }
}

long long FileReader::regularFileSize() const {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        return -1;
    }
    return static_cast<long long>(st.st_size);
}

bool FileReader::isDirectory() const {
    struct stat st;
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode);
}

bool OpensForReading(const std::string& path) {
    const FileReader file(path);
    // Opening a directory read-only succeeds on POSIX systems, so it has to be ruled out
    // separately.
    return file.isOpen() && !file.isDirectory();
}

}  // namespace cantrix
