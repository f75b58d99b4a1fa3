/*
 * One thread of its own sleeps until the earliest entry of a time-ordered map is due, takes it out
 * and runs it. Post adds entries, and AdvanceTo moves the time and waits until nothing due is left
 * or running. One mutex guards all of this state; wake_ signals the loop and idle_ the waiting
 * callers.
 */
#include "services/service_thread.h"

namespace services {

ServiceThread::ServiceThread() : thread_([this] { Loop(); }) {}

ServiceThread::~ServiceThread() {
    Stop();
}

void ServiceThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        due_.clear();
    }
    wake_.notify_all();
    idle_.notify_all();
    if (thread_.joinable() && !OnThisThread()) thread_.join();
}

void ServiceThread::Post(double delay, Callback callback) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        // A negative delay counts as 0: posted at time 2.0 with delay -1, the callback is due at
        // 2.0. The counter in the key breaks ties in posting order.
        due_.emplace(std::pair{now_ + (delay > 0 ? delay : 0.0), next_++}, std::move(callback));
    }
    wake_.notify_all();
}

void ServiceThread::AdvanceTo(double now) {
    std::unique_lock lock(mutex_);
    if (now > now_) now_ = now;
    wake_.notify_all();
    if (OnThisThread()) return;  // a callback cannot wait for itself
    // The map alone is not enough: a callback leaves it before it runs, so running_ covers the
    // time until it returns.
    idle_.wait(lock, [&] {
        return stop_ || (!running_ && (due_.empty() || due_.begin()->first.first > now_));
    });
}

double ServiceThread::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

bool ServiceThread::OnThisThread() const {
    return std::this_thread::get_id() == thread_.get_id();
}

void ServiceThread::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] {
            return stop_ || (!due_.empty() && due_.begin()->first.first <= now_);
        });
        if (stop_) return;
        auto first = due_.begin();
        Callback callback = std::move(first->second);
        due_.erase(first);
        running_ = true;
        lock.unlock();
        if (callback) callback();  // never under our own lock
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
}

}  // namespace services
