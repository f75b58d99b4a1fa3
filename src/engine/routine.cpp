#include "engine/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/engine.h"

// The scheduler keeps each routine in a slot of a table; a routine's id carries its start
// serial in the high bits (ids grow with every start) and its slot in the low bits, so a
// handle is found in constant time. The start order, which is the resume order, is a list
// of ids. Each component links the slots of its routines, so stopping an owner's routines
// touches only those. While any routine runs (a start, a resume pass) stopped routines are
// only marked; their frames are destroyed by the sweep once nothing runs any more, so a
// routine may stop itself, its parent or its owner safely.

namespace engine {

struct RoutineScheduler::Impl {
    static constexpr int kSlotBits = 24;
    static constexpr std::uint64_t kSlotMask = (std::uint64_t(1) << kSlotBits) - 1;
    static constexpr std::uint32_t kNone = ~std::uint32_t(0);

    struct Entry {
        std::uint64_t id = 0;  // 0 = a free slot
        Routine::Handle handle;
        Component* owner = nullptr;  // its routines are linked through next / prev
        ObjectRef object_ref;        // the owner's object, for liveness
        std::uint64_t parent = 0;    // routine waiting for this one, 0 = none
        std::uint32_t next = kNone, prev = kNone;
        std::size_t turn = 0;             // its place in `order`
        bool dead = false;                // stopped or finished: destroyed by the sweep
        std::function<bool()> condition;  // of its wait_until / wait_while
    };
    struct Turn {  // a routine in the resume order; its handle is cleared when swept
        std::uint64_t id;
        Routine::Handle handle;
    };

    std::vector<Entry> entries;         // by slot
    std::vector<std::uint32_t> free;    // free slots
    std::vector<Turn> order;            // start order; swept ones have no handle
    std::vector<std::uint64_t> doomed;  // dead, frames not destroyed yet
    std::uint64_t next_serial = 1;
    std::size_t live = 0;
    int busy = 0;  // routines running on the stack right now

    Entry* find(std::uint64_t id) {
        const std::uint64_t slot = id & kSlotMask;
        if (id == 0 || slot >= entries.size()) return nullptr;
        Entry& e = entries[slot];
        return e.id == id ? &e : nullptr;
    }

    static bool owner_alive(const Entry& e) {
        GameObject* o = e.object_ref.get();
        return o && o->active_in_hierarchy();
    }

    void mark_dead(Entry& e) {
        e.dead = true;
        e.handle.promise().dead = true;
        --live;
        doomed.push_back(e.id);
    }

    // Marks a routine stopped, with the child it waits for (a child is part of its work).
    void kill(std::uint64_t id) {
        while (Entry* e = find(id)) {
            if (e->dead) return;
            mark_dead(*e);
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
            mark_dead(*e);
            parent = e->parent;
        }
    }

    void kill_owned_by(const Component& owner) {
        for (std::uint32_t slot = owner.routines_; slot != kNone; slot = entries[slot].next)
            if (!entries[slot].dead) mark_dead(entries[slot]);
    }

    std::uint32_t take_slot(Component& owner) {
        std::uint32_t slot;
        if (!free.empty()) {
            slot = free.back();
            free.pop_back();
        } else {
            slot = std::uint32_t(entries.size());
            entries.emplace_back();
        }
        Entry& e = entries[slot];
        e.owner = &owner;
        e.prev = kNone;
        e.next = owner.routines_;
        if (e.next != kNone) entries[e.next].prev = slot;
        owner.routines_ = slot;
        return slot;
    }

    void give_back(std::uint32_t slot, bool unlink) {
        Entry& e = entries[slot];
        if (e.turn < order.size() && order[e.turn].id == e.id) order[e.turn].handle = {};
        if (unlink) {
            if (e.prev != kNone)
                entries[e.prev].next = e.next;
            else
                e.owner->routines_ = e.next;
            if (e.next != kNone) entries[e.next].prev = e.prev;
        }
        auto condition = std::move(e.condition);  // goes last: its captures may call back
        e = Entry{};
        free.push_back(slot);
    }

    // Destroys the frames of stopped and finished routines, in start order. Destroying a
    // frame runs the destructors of its locals, which may stop more routines: loop until
    // none is left. `unlink` is false only when the scheduler itself goes (owners may be
    // gone by then).
    void sweep(bool unlink = true) {
        if (busy > 0) return;
        ++busy;
        std::vector<Routine::Handle> frames;
        while (!doomed.empty()) {
            std::vector<std::uint64_t> batch = std::exchange(doomed, {});
            std::sort(batch.begin(), batch.end());
            for (std::uint64_t id : batch) {
                frames.push_back(entries[id & kSlotMask].handle);
                give_back(std::uint32_t(id & kSlotMask), unlink);
            }
            for (auto h : frames) h.destroy();
            frames.clear();
        }
        --busy;
    }

    // Resumes one routine; when it finishes, the routine waiting for it resumes straight
    // after in the same pass, and so on up the chain.
    // `h` is the handle of routine `id`, which is neither stopped nor finished.
    void resume_chain(std::uint64_t id, Routine::Handle h) {
        while (true) {
            h.resume();
            if (!h.done()) return;  // waiting again, the common case
            Entry* e = find(id);    // a resume may start routines: the table may have moved
            if (!e || e->dead) return;
            mark_dead(*e);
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
            h = p->handle;
        }
    }

    // Runs a new routine up to its first wait. Returns its id; `finished` tells whether it
    // ended without waiting.
    std::uint64_t launch(Component& owner, Routine::Handle h, std::uint64_t parent,
                         bool& finished) {
        finished = false;
        const std::uint32_t slot = take_slot(owner);
        const std::uint64_t id = (next_serial++ << kSlotBits) | slot;
        h.promise().id = id;
        Entry& e = entries[slot];
        e.id = id;
        e.handle = h;
        e.object_ref = ObjectRef(owner.object());
        e.parent = parent;
        e.turn = order.size();
        order.push_back({id, h});
        ++live;
        ++busy;
        h.resume();
        --busy;
        Entry* again = find(id);
        if (again && !again->dead && h.done()) {
            mark_dead(*again);
            finished = true;
            if (h.promise().failed) kill_waiting_parents(parent);
        }
        return id;
    }

    bool ready(std::uint64_t id, const Wait& w, const Time& time) {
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
            case Wait::Kind::While: {
                // Called from a local: it may start or stop routines, and the table may move.
                Entry* e = w.has_condition ? find(id) : nullptr;
                if (!e || !e->condition) return true;
                const Wait::Kind kind = w.kind;
                auto condition = std::move(e->condition);
                const bool holds = condition();
                if (Entry* again = find(id); again && !again->condition)
                    again->condition = std::move(condition);
                return kind == Wait::Kind::Until ? holds : !holds;
            }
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
WaitAwaiter wait_until(std::function<bool()> condition) {
    WaitAwaiter a;
    a.wait.kind = Wait::Kind::Until;
    a.condition = std::move(condition);
    return a;
}

WaitAwaiter wait_while(std::function<bool()> condition) {
    WaitAwaiter a;
    a.wait.kind = Wait::Kind::While;
    a.condition = std::move(condition);
    return a;
}

void detail::keep_condition(Routine::promise_type& promise, std::function<bool()> condition) {
    auto* e = routines().impl().find(promise.id);
    promise.wait.has_condition = e && condition;
    if (!e) return;
    auto old = std::exchange(e->condition, std::move(condition));  // goes after the swap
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
    if (parent.wait.has_condition) detail::keep_condition(parent, nullptr);
    parent.wait = wait_of(Wait::Kind::Routine);
    bool finished = false;
    Component& owner = *entry->owner;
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
namespace detail {
const Time* g_routine_clock = nullptr;
}

RoutineScheduler::RoutineScheduler() : impl_(std::make_unique<Impl>()) {}

void RoutineScheduler::set_clock(const Time* clock) {
    detail::g_routine_clock = clock;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : impl_->entries)
        if (e.id != 0 && !e.dead) impl_->mark_dead(e);
    impl_->busy = 0;
    impl_->sweep(false);
    detail::g_routine_clock = nullptr;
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
    impl_->kill_owned_by(owner);
    impl_->sweep();
}

void RoutineScheduler::stop_owned_by(const GameObject& object) {
    for (const auto& c : object.components()) impl_->kill_owned_by(*c);
    impl_->sweep();
}

bool RoutineScheduler::running(RoutineHandle handle) const {
    const Impl::Entry* e = impl_->find(handle.id);
    return e && !e->dead;
}

std::size_t RoutineScheduler::count() const {
    return impl_->live;
}

void RoutineScheduler::resume_ready(const Time& time) {
    Impl& impl = *impl_;
    ++impl.busy;
    // Routines started during this pass wait for the next one.
    const std::size_t n = impl.order.size();
    constexpr std::size_t kAhead = 16;  // frames are fetched this many turns ahead
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
            if (void* ahead = impl.order[i + kAhead].handle.address()) __builtin_prefetch(ahead);
        // A copy: routines started by a resume may move the list.
        const Impl::Turn turn = impl.order[i];
        if (!turn.handle) continue;
        Routine::promise_type& promise = turn.handle.promise();
        if (promise.dead) continue;
        // Deactivating or destroying an object stops its routines at once (World), and so
        // does freeing one that was never destroyed (GameObject's destructor): a routine
        // still running here has a live, active owner.
        bool go = false;
        try {
            go = impl.ready(turn.id, promise.wait, time);
        } catch (...) {
            report("routine failed: " + describe(std::current_exception()));
            if (Impl::Entry* again = impl.find(turn.id)) {
                const std::uint64_t parent = again->parent;
                impl.kill(turn.id);
                impl.kill_waiting_parents(parent);
            }
            continue;
        }
        if (go) impl.resume_chain(turn.id, turn.handle);
    }
    --impl.busy;
    impl.sweep();
    if (impl.busy == 0 && impl.order.size() > impl.live) {
        std::erase_if(impl.order, [](const Impl::Turn& t) { return !t.handle; });
        for (std::size_t i = 0; i < impl.order.size(); ++i)
            impl.entries[impl.order[i].id & Impl::kSlotMask].turn = i;
    }
}

}  // namespace engine
