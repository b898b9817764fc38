#pragma once

#include <sys/types.h>

#include <atomic>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "core/library/textsdb.h"
#include "core/library/titlestore.h"

namespace cantrix {

// The database read ahead at start-up, begun before the windows exist: the
// title index and, when the settings file lists the songs by albums, the
// album order, read on a thread of their own while the toolkit starts. The
// browser takes them when it loads the same file; anything else (a failed
// read, another file, a file changed since) leaves the browser to read as
// it always does.
class TextsPrefetch {
public:
    // Starts reading the database at `textsPath`; the album order too when
    // the settings file at `settingsPath` lists by albums.
    TextsPrefetch(std::string textsPath, std::string settingsPath);
    // Waits for the thread.
    ~TextsPrefetch();
    TextsPrefetch(const TextsPrefetch&) = delete;
    TextsPrefetch& operator=(const TextsPrefetch&) = delete;

    const std::string& textsPath() const { return textsPath_; }
    // Whether the read has ended.
    bool done() const { return done_.load(std::memory_order_acquire); }
    // Waits until the read has ended.
    void wait();

    // The titles, once: when the read succeeded and the file is still the
    // one read.
    std::optional<TitleStore> takeTitles();
    // The album rows, once, when they were read, over the titles that
    // takeTitles() gave (and only after it gave them).
    std::optional<AlbumRows> takeAlbumRows();

private:
    // What tells one version of the file from another.
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const FileStamp& o) const;
    };
    static std::optional<FileStamp> stampOf(const std::string& path);
    void read(const std::string& settingsPath);
    bool unchanged() const;

    std::string textsPath_;
    std::optional<FileStamp> stamp_;
    // What was read and not yet taken.
    std::optional<TitleStore> titles_;
    std::optional<AlbumRows> rows_;
    bool titlesTaken_ = false;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace cantrix
