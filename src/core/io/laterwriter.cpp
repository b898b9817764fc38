/*
 * Hands jobs from callers to one worker thread through a single slot under one mutex; the worker
 * looks at the slot before the stop flag, so a job still waiting at destruction is written before
 * the join returns.
 */
#include "core/io/laterwriter.h"

#include <utility>

namespace cantrix {

// thread_ is declared last, so the mutex, conditions and flags exist before run() touches them.
LaterFileWriter::LaterFileWriter(TemporaryName temporary)
    : temporary_(temporary), thread_([this] { run(); }) {}

LaterFileWriter::~LaterFileWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void LaterFileWriter::write(std::string path, std::string bytes) {
    {
        const std::lock_guard lock(mutex_);
        next_ = Job{std::move(path), std::move(bytes)};
    }
    wake_.notify_one();
}

int LaterFileWriter::wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_ && !next_; });
    return std::exchange(lastError_, 0);
}

void LaterFileWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || next_.has_value(); });
        if (!next_) {
            return;  // stopping, with nothing left to write
        }
        Job job = std::move(*next_);
        next_.reset();
        busy_ = true;
        // Unlocked during the disk work, so write() can fill the slot meanwhile.
        lock.unlock();
        const int error = WriteWholeFile(job.path, job.bytes, temporary_);
        lock.lock();
        busy_ = false;
        if (error != 0) {
            lastError_ = error;
        }
        if (!next_) {
            idle_.notify_all();
        }
    }
}

}  // namespace cantrix
