#include "picture_pool.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "album_manifest.h"
#include "machine/host/png_writer.h"
#include "stop_signals.h"

size_t PicturePool::ThreadsForThisMachine() {
    // The cores this process may use (taskset, a container's cpuset), not
    // all the machine has.
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return size_t(CPU_COUNT(&cores));
    return std::max(1u, std::thread::hardware_concurrency());
}

PicturePool::PicturePool() : capacity_(2 * ThreadsForThisMachine()) {
    const size_t count = ThreadsForThisMachine();
    threads_.reserve(count);
    for (size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Encode(); });
}

PicturePool::~PicturePool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        for (Job& job : queue_) std::fclose(job.file);
        queue_.clear();
    }
    work_.notify_all();
    room_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void PicturePool::ThrowFailure() {
    if (!failure_.empty()) throw std::runtime_error("cannot write a picture: " + failure_);
}

void PicturePool::Write(AlbumFolder& folder, const std::string& name, const ScreenFrame& frame) {
    ThrowIfStopped();
    // The file is created here, on the reader's thread, and only its
    // encoding waits for the pool: the files then take their places on the
    // disk (an inode, a directory entry) in the order one thread would make
    // them, and a disk that fills fails the same file on every run.
    const std::string path = (folder.work / name).string();
    FILE* file = CreateNewFile(path);
    const int openError = errno;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!file) {
        // Any failure already known is of an earlier picture, and one queued
        // before this may still fail: the earliest is said.
        if (failure_.empty()) {
            failure_ = path + ": " + std::strerror(openError);
            failed_order_ = placed_.size();
        }
        room_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
        ThrowFailure();
    }
    room_.wait(lock, [this] { return queue_.size() < capacity_ || !failure_.empty(); });
    if (!failure_.empty()) {
        std::fclose(file);
        ThrowFailure();
    }
    queue_.push_back({file, path, name, frame, placed_.size()});
    placed_.push_back({folder.written.size(), name});
    folder.written.push_back({name, 0, 0});
    lock.unlock();
    work_.notify_one();
}

void PicturePool::Finish(AlbumFolder& folder) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
        ThrowFailure();
    }
    for (const Placed& p : placed_) {
        ThrowIfStopped();
        ManifestEntry& entry = folder.written[p.entry];
        const std::filesystem::path path = folder.work / p.name;
        if (!HashFile(path, entry.size, entry.hash))
            throw std::runtime_error("cannot read " + path.string() + ": " + std::strerror(errno));
        folder.bytes += entry.size;
        ++folder.files;
    }
    placed_.clear();
}

void PicturePool::Encode() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
        }
        room_.notify_one();
        std::string error;
        const bool written =
            machine::WritePngRgb(job.file, job.path, job.frame.width, job.frame.height, job.frame.rgb.data(), error);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --busy_;
            if (!written && (failure_.empty() || job.order < failed_order_)) {
                failure_ = error;
                failed_order_ = job.order;
            }
        }
        room_.notify_all();
    }
}
