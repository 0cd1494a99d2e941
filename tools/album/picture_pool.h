// The album's PNG encoding on every core. The reader draws its screens one
// after another on the calling thread as before; each screen's RGB is handed
// to a pool of encoder threads, which compress it and write its file. The
// files come out byte for byte as one thread would write them: each is one
// independent libpng encode of the same pixels.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "album_folder.h"

class PicturePool {
public:
    // Threads for the cores this process may run on.
    PicturePool();
    // Stops the encoders, dropping what is still queued (after a failure).
    ~PicturePool();
    PicturePool(const PicturePool&) = delete;
    PicturePool& operator=(const PicturePool&) = delete;

    // Creates the picture's file and queues its encoding, and takes its
    // place in the folder's list of files now, between the files written
    // before and after it, as if it were written at once. Waits while the
    // queue is full, so the screens waiting for an encoder stay few. Throws
    // the first failure of an earlier picture or of this file's creation,
    // if any, or the stop a signal asked for.
    void Write(AlbumFolder& folder, const std::string& name, const ScreenFrame& frame);
    // Waits for every picture, then fills in their sizes and hashes. Throws
    // the first failure, as Write does.
    void Finish(AlbumFolder& folder);

    static size_t ThreadsForThisMachine();

private:
    struct Job {
        FILE* file;  // created by Write, closed by the encoder
        std::string path;
        std::string name;
        ScreenFrame frame;
        size_t order;
    };
    void Encode();
    void ThrowFailure();  // with the lock held

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable room_;
    std::deque<Job> queue_;
    struct Placed {
        size_t entry;  // in the folder's list
        std::string name;
    };
    std::vector<Placed> placed_;  // in the order queued
    size_t busy_ = 0;
    size_t capacity_;
    bool stopping_ = false;
    // The failure of the earliest picture that failed.
    size_t failed_order_ = 0;
    std::string failure_;
    std::vector<std::thread> threads_;
};
