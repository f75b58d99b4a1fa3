#include "services/sandbox_clock.h"

#include <algorithm>

namespace services {

//------------------------------------------------------------------------------------------
// Worker
//------------------------------------------------------------------------------------------
#ifdef TT_INLINE_WORKERS
// No threads in this build: the job runs on the caller's thread (the driver's, at the clock's
// time), which is what waiting for it on another thread amounts to.
Worker::Worker(std::string name) : name_(std::move(name)) {}
#else
Worker::Worker(std::string name) : name_(std::move(name)), thread_([this] { loop(); }) {}
#endif

Worker::~Worker() {
    stop();
}

void Worker::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stop_ && !thread_.joinable()) return;
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool Worker::on_this_thread() const {
    return std::this_thread::get_id() == thread_.get_id();
}

void Worker::run_and_wait(const Job& job) {
#ifdef TT_INLINE_WORKERS
    if (stop_) return;
    try {
        job();
    } catch (...) {
        // As on a worker thread: a callback that throws does not take the service with it.
    }
    return;
#endif
    if (on_this_thread()) {  // a job of this worker runs a nested one: just run it
        job();
        return;
    }
    std::unique_lock lock(mutex_);
    if (stop_) return;
    job_ = &job;
    finished_ = false;
    wake_.notify_one();
    done_.wait(lock, [&] { return finished_; });
}

void Worker::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void Worker::loop() {
    auto run = [](const Job& job) {
        try {
            job();
        } catch (...) {
            // A callback that throws must not take the service's thread with it.
        }
    };
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || job_ || !queue_.empty(); });
        if (job_) {  // handed over by run_and_wait, which waits for it
            const Job* job = job_;
            lock.unlock();
            run(*job);
            lock.lock();
            job_ = nullptr;
            finished_ = true;
            done_.notify_all();
        } else if (!stop_) {
            Job job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            run(job);
            job = nullptr;  // what it holds goes outside the lock
            lock.lock();
        }
        if (stop_) {
            // Posted jobs not yet run are dropped, as the clock drops pending ones.
            std::deque<Job> dropped;
            dropped.swap(queue_);
            lock.unlock();
            return;
        }
    }
}

//------------------------------------------------------------------------------------------
// SandboxClock
//------------------------------------------------------------------------------------------
bool SandboxClock::earlier(const Entry& a, const Entry& b) {
    // With equal due times, service 1 request 7 goes before service 2 request 3.
    if (a.due != b.due) return a.due < b.due;
    if (a.service != b.service) return a.service < b.service;
    if (a.request != b.request) return a.request < b.request;
    return a.seq < b.seq;
}

void SandboxClock::refresh_next_due() {
    // Infinity on an empty heap keeps advance_to() on its lock-free path.
    next_due_.store(heap_.empty() ? std::numeric_limits<double>::infinity() : heap_.front().due,
                    std::memory_order_release);
}

void SandboxClock::schedule(double due, int service, std::uint64_t request, Worker& worker,
                            Job job) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    heap_.push_back({due, service, request, next_seq_++, &worker, std::move(job)});
    // std::push_heap keeps the largest on top: compare reversed for a min-heap.
    std::push_heap(heap_.begin(), heap_.end(),
                   [](const Entry& a, const Entry& b) { return earlier(b, a); });
    refresh_next_due();
}

void SandboxClock::advance_to(double t) {
    if (t < next_due_.load(std::memory_order_acquire)) {  // the common case: nothing due
        if (t > now()) now_.store(t, std::memory_order_release);
        return;
    }
    for (;;) {
        Entry entry{};
        {
            std::lock_guard lock(mutex_);
            if (heap_.empty() || heap_.front().due > t) break;
            std::pop_heap(heap_.begin(), heap_.end(),
                          [](const Entry& a, const Entry& b) { return earlier(b, a); });
            entry = std::move(heap_.back());
            heap_.pop_back();
            refresh_next_due();
            if (entry.due > now()) now_.store(entry.due, std::memory_order_release);
        }
        // Without the clock's lock: the job may schedule more.
        if (concurrent())
            entry.worker->post(std::move(entry.job));
        else
            entry.worker->run_and_wait(entry.job);
        delivered_.fetch_add(1, std::memory_order_relaxed);
    }
    if (t > now()) now_.store(t, std::memory_order_release);
}

void SandboxClock::close() {
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        // Destroying a job may run code that calls schedule(), which would deadlock on this mutex
        // if it were still held.
        dropped.swap(heap_);
        refresh_next_due();
    }
    // The jobs (and what they hold) go here, outside the lock.
}

std::size_t SandboxClock::pending() const {
    std::lock_guard lock(mutex_);
    return heap_.size();
}

}  // namespace services
