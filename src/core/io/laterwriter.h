#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/io/filewriter.h"

namespace cantrix {

// Replaces one file on a thread of its own, so that the caller never waits
// for the disk. Each `write` hands over the file's whole new content; when
// several come while one is being written, only the last of them is written
// next (each is the whole file, so the ones between would be replaced at
// once anyway). Every write goes through WriteWholeFile: a crash at any
// moment leaves the old file or a new one, never a part of one.
class LaterFileWriter {
public:
    explicit LaterFileWriter(TemporaryName temporary = TemporaryName::Fixed);
    // Waits for the write in progress and the one waiting.
    ~LaterFileWriter();
    LaterFileWriter(const LaterFileWriter&) = delete;
    LaterFileWriter& operator=(const LaterFileWriter&) = delete;

    void write(std::string path, std::string bytes);
    // Waits until every write handed over has been done; returns the errno of
    // the last one that failed since the previous wait (0 when none did).
    int wait();

private:
    struct Job {
        std::string path;
        std::string bytes;
    };
    void run();

    const TemporaryName temporary_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Job> next_;
    bool busy_ = false;
    bool stopping_ = false;
    int lastError_ = 0;
    std::thread thread_;
};

}  // namespace cantrix
