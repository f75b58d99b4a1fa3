// The tween system's storage and stepping. Callbacks and value setters may create and kill
// tweens and sequences at any point, so no reference into a vector is kept across a call
// out, and every slot is looked up again by (index, generation) afterwards.
#include "engine/tween_pool.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/tween_motion.h"

namespace engine {

namespace {

std::uint32_t next_generation(std::uint32_t g) {
    // The generation after the highest 32-bit value is 1, so a live slot cannot match a default
    // handle.
    return g + 1 == 0 ? 1 : g + 1;  // 0 means "no tween"
}

// Adds the indices of freshly grown slots to a free list (lowest index handed out first).
void add_free(std::vector<std::uint32_t>& free, std::uint32_t from, std::uint32_t to) {
    // Room for every index, so that handing a slot back does not allocate.
    free.reserve(to);
    // Slots are taken from the back: growing from 4 to 8 pushes 7, 6, 5, 4, and 4 is used first.
    for (std::uint32_t i = to; i > from; --i) free.push_back(i - 1);
}

}  // namespace

//------------------------------------------------------------------------------------------
// Storage
//------------------------------------------------------------------------------------------
void TweenSystem::Impl::reserve(std::size_t tween_count, std::size_t sequence_count) {
    const std::uint32_t old_tweens = tweens.capacity();
    tweens.grow_to(tween_count);
    add_free(free_tweens, old_tweens, tweens.capacity());
    running_tweens.reserve(tweens.capacity());
    lane.reserve(tweens.capacity());
    leaving_lane.reserve(tweens.capacity());

    const std::uint32_t old_sequences = sequences.capacity();
    sequences.grow_to(sequence_count);
    add_free(free_sequences, old_sequences, sequences.capacity());
    running_sequences.reserve(sequences.capacity());
}

// A handle is live only while its slot is in use under the same generation. If slot 3 is released
// at generation 5 it moves to 6, and the old handle (3, 5) finds nothing even after the slot is
// reused.
TweenSlot* TweenSystem::Impl::tween(TweenHandle h) {
    if (h.generation_ == 0 || h.index_ >= tweens.capacity()) return nullptr;
    TweenSlot& t = tweens[h.index_];
    return t.in_use && t.generation == h.generation_ ? &t : nullptr;
}

SequenceSlot* TweenSystem::Impl::sequence(Sequence s) {
    if (s.generation_ == 0 || s.index_ >= sequences.capacity()) return nullptr;
    SequenceSlot& q = sequences[s.index_];
    return q.in_use && q.generation == s.generation_ ? &q : nullptr;
}

TweenHandle TweenSystem::Impl::create(TweenKind kind, GameObject* target, float duration) {
    if (free_tweens.empty()) {
        if (!warned_growth)
            log_warning("tweens: more than " + std::to_string(tweens.capacity()) +
                        " at once; growing the pool (reserve more)");
        warned_growth = true;
        reserve(std::max<std::size_t>(tweens.capacity() * 2, StablePool<TweenSlot>::kChunk),
                sequences.capacity());
    }
    const std::uint32_t index = free_tweens.back();
    free_tweens.pop_back();
    TweenSlot& t = tweens[index];
    const std::uint32_t generation = t.generation;
    t = TweenSlot{};
    t.generation = generation;
    t.in_use = true;
    t.kind = kind;
    t.has_target = target != nullptr;
    t.target = ObjectRef(target);
    t.duration = duration;
    t.order = next_order++;
    running_tweens.push_back({index, generation});
    ++live_tweens;
    return TweenHandle(index, generation);
}

Sequence TweenSystem::Impl::create_sequence(GameObject* owner) {
    if (free_sequences.empty()) {
        if (!warned_growth)
            log_warning("tweens: more than " + std::to_string(sequences.capacity()) +
                        " sequences at once; growing the pool (reserve more)");
        warned_growth = true;
        reserve(tweens.capacity(),
                std::max<std::size_t>(sequences.capacity() * 2, StablePool<SequenceSlot>::kChunk));
    }
    const std::uint32_t index = free_sequences.back();
    free_sequences.pop_back();
    // Reset field by field, unlike a tween slot, so that the generation and the storage of steps
    // survive.
    SequenceSlot& s = sequences[index];
    s.in_use = true;
    s.has_owner = owner != nullptr;
    s.owner = ObjectRef(owner);
    s.steps.clear();  // keeps the capacity of earlier use
    s.groups = 0;
    s.current = 0;
    s.on_complete = nullptr;
    running_sequences.push_back({index, s.generation});
    ++live_sequences;
    return Sequence(index, s.generation);
}

void TweenSystem::Impl::release(std::uint32_t index) {
    TweenSlot& t = tweens[index];
    if (!t.in_use) return;
    std::function<void(float)> lane_setter;
    if (t.lane != kNoLane) {
        const std::uint32_t l = t.lane;
        t.lane = kNoLane;
        lane.entries[l].slot = ValueLane::kGone;
        ++lane.gone;
        // A setter that is running now stays where it is until it returns.
        if (l != lane_calling) lane_setter = std::move(lane.setter[l]);
    }
    t.in_use = false;
    t.generation = next_generation(t.generation);
    t.target.reset();
    t.component = nullptr;
    t.in_sequence = false;
    free_tweens.push_back(index);
    --live_tweens;
    tweens_dirty = true;
    // Last: destroying a callback may run destructors that call back into the system.
    auto done = std::move(t.on_complete);
    auto setter = std::move(t.setter);
}

void TweenSystem::Impl::release_sequence(std::uint32_t index) {
    SequenceSlot& s = sequences[index];
    if (!s.in_use) return;
    s.in_use = false;
    s.generation = next_generation(s.generation);
    s.owner.reset();
    free_sequences.push_back(index);
    --live_sequences;
    sequences_dirty = true;
    // Moved out first, because releasing tweens and destroying callbacks may run code that takes
    // this slot for a new sequence.
    auto steps = std::move(s.steps);
    auto done = std::move(s.on_complete);
    // Intervals and callbacks hold a default handle and finished tweens a stale one, so just the
    // tweens still alive are released.
    for (auto& step : steps)
        if (tween(step.tween)) release(step.tween.index_);
    steps.clear();
    // If the slot was taken again meanwhile, handing the storage back would wipe the new
    // sequence's steps.
    if (!s.in_use) s.steps = std::move(steps);  // keeps the storage for the slot's next use
}

//------------------------------------------------------------------------------------------
// Running
//------------------------------------------------------------------------------------------
void TweenSystem::Impl::advance(const Time& time) {
    step_lane(time);

    // Tweens created during this pass start in the next one. The lane's tweens that end in
    // this step take their turn among the others in creation order.
    std::sort(leaving_lane.begin(), leaving_lane.end(),
              [](const OrderedRef& a, const OrderedRef& b) { return a.order < b.order; });
    std::size_t k = 0;
    const auto step_leaving_before = [&](std::uint64_t order) {
        while (k < leaving_lane.size() && leaving_lane[k].order < order) {
            const SlotRef r = leaving_lane[k++].ref;
            TweenSlot& t = tweens[r.index];
            if (t.in_use && t.generation == r.generation && !t.in_sequence && t.lane == kNoLane)
                step_slot(t, r.index, t.real_time ? time.real_delta : time.delta);
        }
    };
    const std::size_t n = running_tweens.size();
    for (std::size_t i = 0; i < n && i < running_tweens.size(); ++i) {
        const SlotRef r = running_tweens[i];
        TweenSlot& t = tweens[r.index];
        if (!t.in_use || t.generation != r.generation || t.in_sequence)
            continue;  // gone, or run by its sequence
        if (k < leaving_lane.size()) {
            step_leaving_before(t.order);
            TweenSlot& again = tweens[r.index];  // the steps before may have ended it
            if (!again.in_use || again.generation != r.generation || again.in_sequence) continue;
        }
        step_slot(t, r.index, t.real_time ? time.real_delta : time.delta);
    }
    step_leaving_before(~std::uint64_t(0));
    leaving_lane.clear();
    const std::size_t m = running_sequences.size();
    for (std::size_t i = 0; i < m && i < running_sequences.size(); ++i)
        step_sequence(running_sequences[i], time.delta);

    if (tweens_dirty) {
        tweens_dirty = false;
        std::erase_if(running_tweens, [this](SlotRef r) {
            const TweenSlot* t = tween(TweenHandle(r.index, r.generation));
            return !t || t->in_sequence || t->lane != kNoLane;
        });
    }
    if (lane.gone > 0) lane.compact(tweens);
    if (sequences_dirty) {
        sequences_dirty = false;
        std::erase_if(running_sequences,
                      [this](SlotRef r) { return !sequence(Sequence(r.index, r.generation)); });
    }
}

float TweenSystem::Impl::step(TweenHandle h, float dt) {
    TweenSlot* t = tween(h);
    // A tween that is gone used no time, so its sequence goes on with the full step.
    return t ? step_slot(*t, h.index_, dt) : dt;
}

float TweenSystem::Impl::step_slot(TweenSlot& slot, std::uint32_t index, float dt) {
    TweenSlot* t = &slot;
    const std::uint32_t generation = t->generation;
    GameObject* target = t->has_target ? t->target.get() : nullptr;
    if (t->has_target && !target) {  // its object is gone: no callback
        release(index);
        return dt;
    }
    if (!t->started) {
        t->delay_left -= dt;
        if (t->delay_left > 0.0f) return -1.0f;
        dt = -t->delay_left;  // what is left of this step after the delay
        t->delay_left = 0.0f;
        begin_tween(*t, target);
    }
    t->elapsed += dt;
    t->loop_elapsed += dt;
    float leftover = 0.0f;
    if (t->duration <= 0.0f) {
        if (t->loops < 0) {  // endless and instant: sits on its end value
            apply_tween_end(*t, target);
            return -1.0f;
        }
        leftover = t->loop_elapsed;
    } else {
        bool finished = false;
        while (t->loop_elapsed >= t->duration) {
            if (t->loops >= 0 && t->loops_done + 1 >= t->loops) {
                finished = true;
                break;
            }
            ++t->loops_done;
            t->loop_elapsed -= t->duration;  // each loop restarts from the start
        }
        if (!finished) {
            apply_tween(*t, target, t->loop_elapsed / t->duration);
            if (t->kind == TweenKind::Value && !t->in_sequence && t->in_use &&
                t->generation == generation && t->lane == kNoLane)
                enter_lane(*t, index);
            return -1.0f;
        }
        leftover = t->loop_elapsed - t->duration;
    }
    apply_tween_end(*t, target);
    if (!t->in_use || t->generation != generation) return leftover;  // its setter killed it
    auto done = std::move(t->on_complete);
    release(index);
    if (done) done();
    return leftover;
}

void TweenSystem::Impl::complete(TweenHandle h) {
    TweenSlot* t = tween(h);
    if (!t) return;
    leave_lane(*t);
    GameObject* target = t->has_target ? t->target.get() : nullptr;
    if (t->has_target && !target) {
        release(h.index_);
        return;
    }
    if (!t->started) begin_tween(*t, target);
    apply_tween_end(*t, target);
    if (tween(h) != t) return;
    auto done = std::move(t->on_complete);
    release(h.index_);
    if (done) done();
}

void TweenSystem::Impl::step_sequence(SlotRef r, float dt) {
    const Sequence id(r.index, r.generation);
    // Each round runs one group, and a group that ends early hands its unused time to the next, so
    // one step can pass through several groups.
    while (true) {
        SequenceSlot* s = sequence(id);
        if (!s) return;
        if (s->has_owner && !s->owner.get()) {  // its owner is gone: no callbacks
            release_sequence(r.index);
            return;
        }
        // Also true at once for a sequence without steps, which therefore completes on its first
        // step.
        if (s->current >= s->groups) {
            auto done = std::move(s->on_complete);
            release_sequence(r.index);
            if (done) done();
            return;
        }
        // Run the steps of the current group side by side. The group ends when all of them
        // have; the time left after the last one ended goes on to the next group.
        const std::uint32_t group = s->current;
        // The slowest member decides. With a step of 0.5, an interval that leaves 0.3 and a tween
        // that leaves 0.1, the next group gets 0.1. Callbacks take no time.
        float left = dt;
        bool all_done = true;
        for (std::size_t j = 0;; ++j) {
            // Looked up again for each step, and the size is read again below, because a callback
            // may have killed the sequence or appended to it.
            s = sequence(id);
            if (!s) return;
            if (j >= s->steps.size()) break;
            SequenceStep& st = s->steps[j];
            if (st.group != group || st.done) continue;
            switch (st.kind) {
                case SequenceStep::Kind::Callback: {
                    // Marked before the call: the callback may append steps and reallocate the
                    // vector, which leaves st dangling.
                    st.done = true;
                    auto callback = std::move(st.callback);
                    if (callback) callback();
                    break;
                }
                case SequenceStep::Kind::Interval:
                    st.elapsed += dt;
                    if (st.elapsed >= st.length) {
                        st.done = true;
                        left = std::min(left, st.elapsed - st.length);
                    } else {
                        all_done = false;
                    }
                    break;
                case SequenceStep::Kind::Tween: {
                    const float tween_left = step(st.tween, dt);
                    s = sequence(id);
                    if (!s) return;
                    if (tween_left >= 0.0f) {
                        // Indexed again instead of using st, for the same reason: the tween's
                        // setter or callback may have grown the vector.
                        s->steps[j].done = true;
                        left = std::min(left, tween_left);
                    } else {
                        all_done = false;
                    }
                    break;
                }
            }
        }
        // Members that have ended keep their done mark, so later steps skip them and a callback
        // beside a long tween runs just once.
        if (!all_done) return;
        ++s->current;
        dt = left;
    }
}

void TweenSystem::Impl::clear() {
    for (std::uint32_t i = 0; i < sequences.capacity(); ++i) release_sequence(i);
    for (std::uint32_t i = 0; i < tweens.capacity(); ++i) release(i);
    running_tweens.clear();
    running_sequences.clear();
    lane.clear();
    leaving_lane.clear();
}

//------------------------------------------------------------------------------------------
// The value lane
//------------------------------------------------------------------------------------------
void ValueLane::reserve(std::size_t n) {
    entries.reserve(n);
    setter.reserve(n);
}

void ValueLane::push(std::uint32_t index, TweenSlot& t) {
    t.lane = std::uint32_t(entries.size());
    Entry& e = entries.emplace_back();
    e.slot = index;
    e.generation = t.generation;
    e.flags = std::uint8_t((t.has_target ? kHasOwner : 0) | (t.real_time ? kRealTime : 0));
    e.ease = t.ease;
    e.owner = t.target;
    e.loops = t.loops;
    e.loops_done = t.loops_done;
    e.elapsed = t.elapsed;
    e.loop_elapsed = t.loop_elapsed;
    e.duration = t.duration;
    e.from = t.from.x;
    e.span = t.to.x - t.from.x;
    setter.push_back(std::move(t.setter));
}

void ValueLane::pull(std::uint32_t i, TweenSlot& t, bool take_setter) {
    Entry& e = entries[i];
    t.elapsed = e.elapsed;
    t.loop_elapsed = e.loop_elapsed;
    t.loops = e.loops;
    t.loops_done = e.loops_done;
    t.ease = e.ease;
    t.real_time = (e.flags & kRealTime) != 0;
    if (take_setter) t.setter = std::move(setter[i]);
    t.lane = kNoLane;
    e.slot = kGone;
    ++gone;
}

void ValueLane::compact(StablePool<TweenSlot>& tweens) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].slot == kGone) continue;
        if (out != i) {
            entries[out] = entries[i];
            setter[out] = std::move(setter[i]);
            tweens[entries[out].slot].lane = std::uint32_t(out);
        }
        ++out;
    }
    entries.resize(out);
    setter.resize(out);
    gone = 0;
}

void ValueLane::clear() {
    entries.clear();
    setter.clear();
    gone = 0;
}

void TweenSystem::Impl::enter_lane(TweenSlot& t, std::uint32_t index) {
    lane.push(index, t);
    tweens_dirty = true;  // it leaves the general list
}

void TweenSystem::Impl::leave_lane(TweenSlot& t) {
    if (t.lane == kNoLane) return;
    const std::uint32_t l = t.lane;
    // A setter that is running now stays where it is until it returns (see step_lane).
    lane.pull(l, t, l != lane_calling);
}

// The same arithmetic as step_slot for a started value tween with a duration, in one loop.
void TweenSystem::Impl::step_lane(const Time& time) {
    const std::size_t n = lane.size();
    for (std::size_t i = 0; i < n; ++i) {
        ValueLane::Entry& e = lane.entries[i];
        const std::uint32_t index = e.slot;
        if (index == ValueLane::kGone) continue;
        if ((e.flags & ValueLane::kHasOwner) && !e.owner.get()) {  // gone: no callback
            release(index);
            continue;
        }
        const float dt = (e.flags & ValueLane::kRealTime) ? time.real_delta : time.delta;
        float loop_elapsed = e.loop_elapsed + dt;
        int loops_done = e.loops_done;
        bool ends = false;
        while (loop_elapsed >= e.duration) {
            if (e.loops >= 0 && loops_done + 1 >= e.loops) {
                ends = true;
                break;
            }
            ++loops_done;
            loop_elapsed -= e.duration;  // each loop restarts from the start
        }
        if (ends) {  // its last step runs in the general pass, in creation order
            TweenSlot& t = tweens[index];
            lane.pull(std::uint32_t(i), t, true);
            leaving_lane.push_back({{index, t.generation}, t.order});
            continue;
        }
        e.elapsed += dt;
        e.loop_elapsed = loop_elapsed;
        e.loops_done = loops_done;
        const float v = e.from + e.span * apply_ease(e.ease, loop_elapsed / e.duration);
        const std::uint32_t generation = e.generation;
        lane_calling = std::uint32_t(i);
        lane.setter[i](v);  // may release, create or complete tweens; e may be stale after
        lane_calling = ValueLane::kGone;
        if (lane.entries[i].slot == ValueLane::kGone && lane.setter[i]) {
            // It left the lane from inside its own setter: killed or completed (the setter
            // goes), or put in a sequence (the setter goes back to its slot).
            auto setter = std::move(lane.setter[i]);
            TweenSlot& t = tweens[index];
            if (t.in_use && t.generation == generation && !t.setter) t.setter = std::move(setter);
        }
    }
}

}  // namespace engine
