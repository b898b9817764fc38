#include "core/io/filewriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>

namespace cantrix {

namespace {

// Writes every byte; 0 or the errno of the failed write.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int SyncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // Some file systems cannot sync a folder; the rename is then as durable
    // as they make it.
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

// The file that `path` names, through symbolic links; `path` itself when it
// names nothing yet.
std::string FileNamedBy(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return path;
    }
    std::string file(real);
    std::free(real);
    return file;
}

int OpenNew(const std::string& temp) {
    int fd;
    do {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Creates the temporary beside `file`: its name, and the descriptor (or -1
// with errno set).
std::pair<std::string, int> CreateTemporary(const std::string& file, TemporaryName naming) {
    if (naming == TemporaryName::Fixed) {
        // A temporary left by an interrupted save is replaced, never written
        // through (it might be a link or carry other permissions).
        std::string temp = file + ".tmp";
        if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
            return {temp, -1};
        }
        return {temp, OpenNew(temp)};
    }
    const std::size_t slash = file.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    static std::atomic<unsigned> counter{0};
    unsigned long long seed = static_cast<unsigned long long>(
                                  std::chrono::steady_clock::now().time_since_epoch().count()) ^
                              (static_cast<unsigned long long>(::getpid()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL + counter++;
        std::string temp = folder + "." + name + ".";
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        unsigned long long bits = seed >> 16;
        for (int i = 0; i < 6; ++i) {
            temp += kLetters[bits % 36];
            bits /= 36;
        }
        const int fd = OpenNew(temp);
        if (fd >= 0 || errno != EEXIST) {
            return {temp, fd};
        }
    }
    return {std::string(), -1};
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

int WriteWholeFile(const std::string& path, std::string_view bytes, TemporaryName temporary) {
    if (path.empty()) {
        return ENOENT;
    }
    const std::string file = FileNamedBy(path);
    std::optional<mode_t> keepMode;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        keepMode = st.st_mode & 07777;
    }
    const auto [temp, fd] = CreateTemporary(file, temporary);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    if (keepMode && ::fchmod(fd, *keepMode) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = WriteAll(fd, bytes);
    }
    // A full disk or quota may show only when the data reaches it.
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return error;
    }
    return SyncFolder(FolderOf(file));
}

}  // namespace cantrix
