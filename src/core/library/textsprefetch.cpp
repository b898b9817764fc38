/*
 * Reads the song titles, and for album order the rows over them, on a background thread, and hands
 * each result out at most once. Until that thread ends it alone writes the stamp and the results;
 * the take methods join it first, so these plain members need no lock. A take gives nothing when
 * the file's present stamp differs from the one noted for the read.
 */
#include "core/library/textsprefetch.h"

#include <sys/stat.h>

#include <utility>

#include "core/library/albumgrouptable.h"
#include "core/settings/settingsfile.h"
#include "core/shell/workahead.h"

namespace cantrix {

bool TextsPrefetch::FileStamp::operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
}

std::optional<TextsPrefetch::FileStamp> TextsPrefetch::stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

TextsPrefetch::TextsPrefetch(std::string textsPath, std::string settingsPath)
    : textsPath_(std::move(textsPath)) {
    thread_ = StartThreadAhead([this, settings = std::move(settingsPath)] { read(settings); });
}

TextsPrefetch::~TextsPrefetch() {
    wait();
}

void TextsPrefetch::wait() {
    // False once joined, so repeated takes and the destructor pass straight through.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TextsPrefetch::read(const std::string& settingsPath) {
    PutThisThreadBehindStartUp();
    // The order the settings ask for; a missing or damaged file lists by
    // names, as the program's defaults do.
    const bool byAlbums = !ReadSettingsFile(settingsPath, SettingsSnapshot{}).values.sortByNames;
    // Stamped before the open, so a file replaced during the read fails the later comparison; a
    // stamp taken afterwards could match contents that were never read.
    stamp_ = stampOf(textsPath_);
    if (stamp_) {
        LineReader in = OpenTextsFile(textsPath_);
        TitleStore titles;
        if (!byAlbums) {
            if (ReadTitleIndex(in, titles) == ReadResult::Ok) {
                titles_ = std::move(titles);
            }
        } else {
            // Both from one reading of the file.
            AlbumRows rows;
            if (ReadTitleIndexAndAlbumOrder(in, kAlbumGroupTable, titles, rows) == ReadResult::Ok) {
                titles_ = std::move(titles);
                rows_ = std::move(rows);
            }
        }
    }
    done_.store(true, std::memory_order_release);
}

bool TextsPrefetch::unchanged() const {
    // Two empty optionals compare equal, so without the first test a file missing both times would
    // count as unchanged.
    return stamp_ && stampOf(textsPath_) == stamp_;
}

std::optional<TitleStore> TextsPrefetch::takeTitles() {
    wait();
    if (!titles_ || !unchanged()) {
        return std::nullopt;
    }
    titlesTaken_ = true;
    // A moved-from optional still holds a value; the exchange empties it, so a second call returns
    // nothing.
    return std::exchange(titles_, std::nullopt);
}

std::optional<AlbumRows> TextsPrefetch::takeAlbumRows() {
    wait();
    if (!rows_ || !titlesTaken_ || !unchanged()) {
        return std::nullopt;
    }
    return std::exchange(rows_, std::nullopt);
}

}  // namespace cantrix
