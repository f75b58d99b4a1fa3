#include "engine/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/engine.h"

// The scheduler keeps its routines in a vector sorted by id (ids only grow and entries are
// only appended), so a handle is found by binary search. While any routine runs (a start, a
// resume pass) stopped entries are only marked; their frames are destroyed by the sweep once
// nothing runs any more, so a routine may stop itself, its parent or its owner safely.

namespace engine {

struct RoutineScheduler::Impl {
    struct Entry {
        std::uint64_t id = 0;
        Routine::Handle handle;
        const Component* owner = nullptr;    // identity, for stop_owned_by
        const GameObject* object = nullptr;  // identity, for stop_owned_by
        ObjectRef object_ref;                // liveness
        std::uint64_t parent = 0;            // routine waiting for this one, 0 = none
        bool dead = false;                   // stopped or finished: destroyed by the sweep
    };

    std::vector<Entry> entries;
    std::uint64_t next_id = 1;
    int busy = 0;  // routines running on the stack right now

    Entry* find(std::uint64_t id) {
        auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                   [](const Entry& e, std::uint64_t v) { return e.id < v; });
        return it != entries.end() && it->id == id ? &*it : nullptr;
    }

    static bool owner_alive(const Entry& e) {
        GameObject* o = e.object_ref.get();
        return o && o->active_in_hierarchy();
    }

    // Marks a routine stopped, with the child it waits for (a child is part of its work).
    void kill(std::uint64_t id) {
        while (Entry* e = find(id)) {
            if (e->dead) return;
            e->dead = true;
            const Wait& w = e->handle.promise().wait;
            if (e->handle.done() || w.kind != Wait::Kind::Routine) return;
            id = w.child;
        }
    }

    // Marks the chain of routines waiting for a failed routine stopped: the failure ends the
    // whole co_await chain, as an exception would end nested calls.
    void kill_waiting_parents(std::uint64_t parent) {
        while (Entry* e = find(parent)) {
            if (e->dead) return;
            e->dead = true;
            parent = e->parent;
        }
    }

    // Destroys the frames of stopped and finished routines. Destroying a frame runs the
    // destructors of its locals, which may stop more routines: loop until none is left.
    void sweep() {
        if (busy > 0) return;
        ++busy;
        std::vector<Routine::Handle> doomed;
        while (std::any_of(entries.begin(), entries.end(), [](auto& e) { return e.dead; })) {
            for (auto& e : entries)
                if (e.dead) doomed.push_back(e.handle);
            std::erase_if(entries, [](auto& e) { return e.dead; });
            for (auto h : doomed) h.destroy();
            doomed.clear();
        }
        --busy;
    }

    // Resumes one routine; when it finishes, the routine waiting for it resumes straight
    // after in the same pass, and so on up the chain.
    void resume_chain(std::uint64_t id) {
        while (true) {
            Entry* e = find(id);
            if (!e || e->dead) return;
            Routine::Handle h = e->handle;
            h.resume();  // may append entries: look the entry up again
            e = find(id);
            if (!e || e->dead || !h.done()) return;
            e->dead = true;
            const std::uint64_t parent = e->parent;
            if (h.promise().failed) {
                kill_waiting_parents(parent);
                return;
            }
            Entry* p = find(parent);
            if (!p || p->dead) return;
            if (!owner_alive(*p)) {
                kill(parent);
                return;
            }
            id = parent;
        }
    }

    // Runs a new routine up to its first wait. Returns its id; `finished` tells whether it
    // ended without waiting.
    std::uint64_t launch(const Component& owner, Routine::Handle h, std::uint64_t parent,
                         bool& finished) {
        finished = false;
        const std::uint64_t id = next_id++;
        h.promise().id = id;
        GameObject& object = owner.object();
        entries.push_back({id, h, &owner, &object, ObjectRef(object), parent, false});
        ++busy;
        h.resume();
        --busy;
        Entry* e = find(id);
        if (e && !e->dead && h.done()) {
            e->dead = true;
            finished = true;
            if (h.promise().failed) kill_waiting_parents(parent);
        }
        return id;
    }

    bool ready(Entry& e, const Time& time) {
        Wait& w = e.handle.promise().wait;
        if (w.kind == Wait::Kind::Routine) {
            const Entry* child = find(w.child);
            return !child || child->dead;
        }
        // No wait is over in the frame it began: a zero wait lasts until the next frame.
        if (time.frame <= w.frame) return false;
        switch (w.kind) {
            case Wait::Kind::NextFrame:
                return true;
            case Wait::Kind::GameTime:
                return time.time >= w.until;
            case Wait::Kind::RealTime:
                return time.real_time >= w.until;
            case Wait::Kind::Until:
                return !w.condition || w.condition();
            case Wait::Kind::While:
                return !w.condition || !w.condition();
            case Wait::Kind::Routine:
                break;
        }
        return true;
    }
};

namespace {

std::string describe(std::exception_ptr ex) {
    try {
        std::rethrow_exception(ex);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

Wait wait_of(Wait::Kind kind) {
    Wait w;
    w.kind = kind;
    return w;
}

}  // namespace

//------------------------------------------------------------------------------------------
// Routine
//------------------------------------------------------------------------------------------
Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    failed = true;
    report("routine failed: " + describe(std::current_exception()));
}

//------------------------------------------------------------------------------------------
// Waits
//------------------------------------------------------------------------------------------
void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    // Every coroutine that can await these is a Routine (the scheduler only runs those).
    auto& promise = Routine::Handle::from_address(h.address()).promise();
    const Time& now = time();
    wait.frame = now.frame;
    if (wait.kind == Wait::Kind::GameTime) wait.until += now.time;
    if (wait.kind == Wait::Kind::RealTime) wait.until += now.real_time;
    promise.wait = std::move(wait);
}

WaitAwaiter next_frame() {
    return {wait_of(Wait::Kind::NextFrame)};
}

WaitAwaiter wait_seconds(float seconds) {
    Wait w = wait_of(Wait::Kind::GameTime);
    w.until = seconds;  // made absolute at suspension
    return {std::move(w)};
}

WaitAwaiter wait_real_seconds(float seconds) {
    Wait w = wait_of(Wait::Kind::RealTime);
    w.until = seconds;
    return {std::move(w)};
}

WaitAwaiter wait_until(std::function<bool()> condition) {
    Wait w = wait_of(Wait::Kind::Until);
    w.condition = std::move(condition);
    return {std::move(w)};
}

WaitAwaiter wait_while(std::function<bool()> condition) {
    Wait w = wait_of(Wait::Kind::While);
    w.condition = std::move(condition);
    return {std::move(w)};
}

bool Routine::await_suspend(std::coroutine_handle<> awaiting) {
    Handle child = release();
    if (!child) return false;
    auto& parent = Handle::from_address(awaiting.address()).promise();
    auto& impl = routines().impl();
    auto* entry = impl.find(parent.id);
    if (!entry || entry->dead || !RoutineScheduler::Impl::owner_alive(*entry)) {
        child.destroy();  // the parent is being stopped: the child never runs
        return true;
    }
    parent.wait = wait_of(Wait::Kind::Routine);
    bool finished = false;
    const Component& owner = *entry->owner;
    const std::uint64_t id = impl.launch(owner, child, parent.id, finished);
    parent.wait.child = id;
    if (!finished) return true;
    // The child ended without waiting; go on at once unless it failed or stopped us.
    auto* again = impl.find(parent.id);
    const bool failed = child.promise().failed;
    return failed || !again || again->dead;
}

//------------------------------------------------------------------------------------------
// Scheduler
//------------------------------------------------------------------------------------------
RoutineScheduler::RoutineScheduler() : impl_(std::make_unique<Impl>()) {}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : impl_->entries) e.dead = true;
    impl_->busy = 0;
    impl_->sweep();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    GameObject& object = owner.object();
    if (object.destroyed() || !object.active_in_hierarchy()) {
        h.destroy();
        return {};
    }
    bool finished = false;
    const std::uint64_t id = impl_->launch(owner, h, 0, finished);
    impl_->sweep();
    return {id};
}

void RoutineScheduler::stop(RoutineHandle handle) {
    if (!handle) return;
    impl_->kill(handle.id);
    impl_->sweep();
}

void RoutineScheduler::stop_owned_by(const Component& owner) {
    for (auto& e : impl_->entries)
        if (e.owner == &owner) e.dead = true;
    impl_->sweep();
}

void RoutineScheduler::stop_owned_by(const GameObject& object) {
    for (auto& e : impl_->entries)
        if (e.object == &object) e.dead = true;
    impl_->sweep();
}

bool RoutineScheduler::running(RoutineHandle handle) const {
    const Impl::Entry* e = impl_->find(handle.id);
    return e && !e->dead;
}

std::size_t RoutineScheduler::count() const {
    return std::size_t(std::count_if(impl_->entries.begin(), impl_->entries.end(),
                                     [](auto& e) { return !e.dead; }));
}

void RoutineScheduler::resume_ready(const Time& time) {
    Impl& impl = *impl_;
    ++impl.busy;
    // Routines started during this pass wait for the next one.
    const std::size_t n = impl.entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        Impl::Entry& e = impl.entries[i];
        if (e.dead) continue;
        if (!Impl::owner_alive(e)) {
            impl.kill(e.id);
            continue;
        }
        const std::uint64_t id = e.id;
        bool go = false;
        try {
            go = impl.ready(e, time);
        } catch (...) {
            report("routine failed: " + describe(std::current_exception()));
            if (Impl::Entry* again = impl.find(id)) {
                const std::uint64_t parent = again->parent;
                impl.kill(id);
                impl.kill_waiting_parents(parent);
            }
            continue;
        }
        if (go) impl.resume_chain(id);
    }
    --impl.busy;
    impl.sweep();
}

}  // namespace engine
