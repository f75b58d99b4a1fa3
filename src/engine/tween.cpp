/*
 * Gives tween handles and sequences their behaviour: each call looks up a pooled slot by index and
 * generation, and does nothing when that slot has ended or been reused. The creation functions
 * fill a slot with its kind, target and end value, and the chained setters then adjust it before
 * or during its run. Value tweens move into the value lane after their first step, so setters that
 * still work on a running tween write both the slot and its lane entry. Stepping, completion and
 * release happen in TweenSystem::Impl, to which TweenSystem forwards.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine/tween_pool.h"

namespace engine {

namespace {

// The current engine's tween state, or nullptr once no engine exists (handles go inert).
TweenSystem::Impl* system() {
    return Engine::exists() ? &Engine::current().tweens.impl() : nullptr;
}

// The zeros matter for speed-based tweens, whose distance is the length of to - from: 2 to 5 must
// give 3.
Vec4 scalar(float f) {
    return Vec4(f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

//------------------------------------------------------------------------------------------
// TweenHandle
//------------------------------------------------------------------------------------------
namespace {

// The slot of a live handle, or nullptr (stale, or no engine).
TweenSlot* slot_of(const TweenHandle& h) {
    auto* sys = system();
    return sys ? sys->tween(h) : nullptr;
}

// The slot of a handle that has not started yet: settings only make sense before that.
TweenSlot* settable(const TweenHandle& h) {
    // A tween still waiting out its delay counts as not started, so it can still be changed.
    TweenSlot* t = slot_of(h);
    return t && !t->started ? t : nullptr;
}

// The value lane's entry of a running value tween, or nullptr.
ValueLane* lane_of(const TweenSlot& t) {
    // Callers pass a slot found through slot_of, so an engine exists and system() is not null
    // here.
    return t.lane != kNoLane ? &system()->lane : nullptr;
}

}  // namespace

// Works on a running tween too. The lane steps from its own copy and hands it back to the slot on
// leaving, so a change to the slot alone would be lost.
TweenHandle& TweenHandle::set_ease(Ease ease) {
    if (TweenSlot* t = slot_of(*this)) {
        t->ease = ease;
        if (ValueLane* l = lane_of(*t)) l->entries[t->lane].ease = ease;
    }
    return *this;
}

// Replaces any earlier delay instead of adding to it.
TweenHandle& TweenHandle::set_delay(float seconds) {
    if (TweenSlot* t = settable(*this)) t->delay_left = std::max(seconds, 0.0f);
    return *this;
}

// begin_tween reads the flag once: a move over 10 units with duration argument 5 then takes 2
// seconds.
TweenHandle& TweenHandle::set_speed_based() {
    if (TweenSlot* t = settable(*this)) t->speed_based = true;
    return *this;
}

// Resolved once at the start: from 3 with an end value of 2 runs to 5. Rotations multiply the
// start by the given turn.
TweenHandle& TweenHandle::set_relative() {
    if (TweenSlot* t = settable(*this)) t->relative = true;
    return *this;
}

// Has no effect inside a sequence, which steps its tweens by the game step.
TweenHandle& TweenHandle::set_real_time() {
    if (TweenSlot* t = slot_of(*this)) {
        t->real_time = true;
        if (ValueLane* l = lane_of(*t)) l->entries[t->lane].flags |= ValueLane::kRealTime;
    }
    return *this;
}

// Any negative count becomes -1 and 0 becomes 1. An endless tween in a sequence keeps its group
// from ending.
TweenHandle& TweenHandle::set_loops(int loops) {
    if (TweenSlot* t = slot_of(*this)) {
        t->loops = loops < 0 ? -1 : std::max(loops, 1);
        if (ValueLane* l = lane_of(*t)) l->entries[t->lane].loops = t->loops;
    }
    return *this;
}

TweenHandle& TweenHandle::on_complete(std::function<void()> callback) {
    if (TweenSlot* t = slot_of(*this)) t->on_complete = std::move(callback);
    return *this;
}

bool TweenHandle::active() const {
    return slot_of(*this) != nullptr;
}

// The lookup must come first: release() takes a bare index and would otherwise end whichever tween
// holds the slot now. Completing skips any remaining loops, even endless ones.
void TweenHandle::kill(bool complete) {
    auto* sys = system();
    if (!sys || !sys->tween(*this)) return;
    if (complete)
        sys->complete(*this);
    else
        sys->release(index_);
}

// Before the start, a speed-based slot holds the speed in this field, hence 0. With loops this is
// the length of one pass.
float TweenHandle::duration() const {
    const TweenSlot* t = slot_of(*this);
    if (!t || (t->speed_based && !t->started)) return 0.0f;
    return t->duration;
}

// The total over all loops. While a value tween is in the lane, only the lane entry advances.
float TweenHandle::elapsed() const {
    const TweenSlot* t = slot_of(*this);
    if (!t) return 0.0f;
    if (ValueLane* l = lane_of(*t)) return l->entries[t->lane].elapsed;
    return t->elapsed;
}

//------------------------------------------------------------------------------------------
// Sequence
//------------------------------------------------------------------------------------------
namespace {

// Adds a step to a sequence; join = beside the last group instead of after it.
void add_step(Sequence s, SequenceStep step, bool join) {
    auto* sys = system();
    SequenceSlot* q = sys ? sys->sequence(s) : nullptr;
    if (!q) return;
    // Steps with the same group number run side by side: append, join, append gives groups 0, 0,
    // 1. A join on an empty sequence opens group 0.
    step.group = join && q->groups > 0 ? q->groups - 1 : q->groups++;
    q->steps.push_back(std::move(step));
}

void add_tween(Sequence s, TweenHandle h, bool join) {
    auto* sys = system();
    TweenSlot* t = sys ? sys->tween(h) : nullptr;
    if (!t || t->in_sequence || !sys->sequence(s)) return;  // gone, or in a sequence already
    // The sequence steps the tween through its slot, so progress and setter must come back from
    // the lane first.
    sys->leave_lane(*t);
    t->in_sequence = true;
    sys->tweens_dirty = true;  // it leaves the list of tweens that run on their own
    SequenceStep step;
    step.kind = SequenceStep::Kind::Tween;
    step.tween = h;
    add_step(s, std::move(step), join);
}

}  // namespace

Sequence& Sequence::append(TweenHandle tween) {
    add_tween(*this, tween, false);
    return *this;
}

Sequence& Sequence::join(TweenHandle tween) {
    add_tween(*this, tween, true);
    return *this;
}

// Time beyond the interval passes on: 0.5 s stepped by 0.2 ends on the third step with 0.1 left
// for the next group.
Sequence& Sequence::append_interval(float seconds) {
    SequenceStep step;
    step.kind = SequenceStep::Kind::Interval;
    step.length = std::max(seconds, 0.0f);
    add_step(*this, std::move(step), false);
    return *this;
}

// Takes no time, so the next group starts within the same step.
Sequence& Sequence::append_callback(std::function<void()> callback) {
    SequenceStep step;
    step.kind = SequenceStep::Kind::Callback;
    step.callback = std::move(callback);
    add_step(*this, std::move(step), false);
    return *this;
}

// Runs after the sequence is released, so active() is already false inside the callback.
Sequence& Sequence::on_complete(std::function<void()> callback) {
    auto* sys = system();
    if (SequenceSlot* q = sys ? sys->sequence(*this) : nullptr)
        q->on_complete = std::move(callback);
    return *this;
}

bool Sequence::active() const {
    auto* sys = system();
    return sys && sys->sequence(*this);
}

// Also releases the tweens in the sequence, without their callbacks; their targets stay where they
// are.
void Sequence::kill() {
    auto* sys = system();
    if (sys && sys->sequence(*this)) sys->release_sequence(index_);
}

//------------------------------------------------------------------------------------------
// Creating tweens
//------------------------------------------------------------------------------------------
namespace tween {

namespace {

TweenSlot& new_slot(TweenHandle& out, TweenKind kind, GameObject* target, float duration) {
    auto& sys = tweens().impl();
    out = sys.create(kind, target, duration);
    return *sys.tween(out);
}

// The start value is left unset here; begin_tween reads it from the target after any delay.
TweenHandle vector_tween(TweenKind kind, GameObject& target, Vec4 to, float duration,
                         int axis = 0) {
    TweenHandle h;
    TweenSlot& t = new_slot(h, kind, &target, duration);
    t.to = to;
    t.axis = std::uint8_t(axis);
    return h;
}

TweenHandle rotation_tween(TweenKind kind, GameObject& target, Quat to, float duration) {
    TweenHandle h;
    new_slot(h, kind, &target, duration).qto = glm::normalize(to);
    return h;
}

// Tied to the component's object, so it ends with that object and tween::kill finds it there. The
// kind must match the component's class, because the motion code casts by kind.
TweenHandle component_tween(TweenKind kind, Component& c, Vec4 to, float duration) {
    TweenHandle h;
    TweenSlot& t = new_slot(h, kind, &c.object(), duration);
    t.component = &c;
    t.to = to;
    return h;
}

}  // namespace

TweenHandle move(GameObject& target, Vec3 to, float duration) {
    return vector_tween(TweenKind::Move, target, Vec4(to, 0.0f), duration);
}
// Each step rereads the other axes, so move_x and move_y can run on one object together.
TweenHandle move_x(GameObject& target, float to, float duration) {
    return vector_tween(TweenKind::MoveAxis, target, scalar(to), duration, 0);
}
TweenHandle move_y(GameObject& target, float to, float duration) {
    return vector_tween(TweenKind::MoveAxis, target, scalar(to), duration, 1);
}
TweenHandle move_z(GameObject& target, float to, float duration) {
    return vector_tween(TweenKind::MoveAxis, target, scalar(to), duration, 2);
}
TweenHandle local_move(GameObject& target, Vec3 to, float duration) {
    return vector_tween(TweenKind::LocalMove, target, Vec4(to, 0.0f), duration);
}
TweenHandle local_move_x(GameObject& target, float to, float duration) {
    return vector_tween(TweenKind::LocalMoveAxis, target, scalar(to), duration, 0);
}
TweenHandle local_move_y(GameObject& target, float to, float duration) {
    return vector_tween(TweenKind::LocalMoveAxis, target, scalar(to), duration, 1);
}
TweenHandle local_move_z(GameObject& target, float to, float duration) {
    return vector_tween(TweenKind::LocalMoveAxis, target, scalar(to), duration, 2);
}

// The arc uses linear time while the path follows the ease. With 2 jumps it peaks at a quarter and
// three quarters of the duration and lands at half. With jumps at 0 or below it is a plain move.
TweenHandle jump(GameObject& target, Vec3 to, float height, int jumps, float duration) {
    TweenHandle h = vector_tween(TweenKind::Jump, target, Vec4(to, 0.0f), duration);
    TweenSlot& t = *tweens().impl().tween(h);
    t.height = height;
    t.jumps = jumps;
    return h;
}

TweenHandle rotate(GameObject& target, Quat to, float duration) {
    return rotation_tween(TweenKind::Rotate, target, to, duration);
}
TweenHandle local_rotate(GameObject& target, Quat to, float duration) {
    return rotation_tween(TweenKind::LocalRotate, target, to, duration);
}
TweenHandle scale(GameObject& target, Vec3 to, float duration) {
    return vector_tween(TweenKind::Scale, target, Vec4(to, 0.0f), duration);
}

TweenHandle field_of_view(Camera& camera, float to, float duration) {
    return component_tween(TweenKind::FieldOfView, camera, scalar(to), duration);
}
TweenHandle fill(Image& image, float to, float duration) {
    return component_tween(TweenKind::Fill, image, scalar(to), duration);
}
TweenHandle anchored_move(RectTransform& rect, Vec2 to, float duration) {
    return component_tween(TweenKind::AnchoredMove, rect, Vec4(to, 0.0f, 0.0f), duration);
}

// The start value is given here, so begin_tween leaves it alone. The setter must be callable, and
// its last call receives exactly the end value.
TweenHandle value(GameObject* owner, float from, float to, float duration,
                  std::function<void(float)> setter) {
    TweenHandle h;
    TweenSlot& t = new_slot(h, TweenKind::Value, owner, duration);
    t.from = scalar(from);
    t.to = scalar(to);
    t.setter = std::move(setter);
    return h;
}

// Add steps right away: a sequence without any completes the first time it is stepped.
Sequence sequence(GameObject* owner) {
    return tweens().impl().create_sequence(owner);
}

int kill(GameObject& target, bool complete) {
    auto& sys = tweens().impl();
    // Collect first: completion callbacks may create tweens on the same object, which live on.
    std::vector<TweenHandle> found;
    // Scans all slots because running_tweens leaves out tweens in the lane or in a sequence.
    for (std::uint32_t i = 0; i < sys.tweens.capacity(); ++i) {
        const TweenSlot& t = sys.tweens[i];
        if (t.in_use && t.has_target && t.target.get() == &target)
            found.emplace_back(i, t.generation);
    }
    int count = 0;
    for (TweenHandle h : found) {
        if (!h.active()) continue;  // an earlier callback killed it
        h.kill(complete);
        ++count;
    }
    return count;
}

}  // namespace tween

//------------------------------------------------------------------------------------------
// TweenSystem
//------------------------------------------------------------------------------------------
TweenSystem::TweenSystem() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as unique_ptr needs to delete it.
TweenSystem::~TweenSystem() = default;

// Both numbers are total capacities, not amounts to add.
void TweenSystem::reserve(std::size_t tweens, std::size_t sequences) {
    impl_->reserve(tweens, sequences);
}

void TweenSystem::advance(const Time& time) {
    impl_->advance(time);
}

// Includes tweens that are waiting out a delay or belong to a sequence.
std::size_t TweenSystem::active_tweens() const {
    return impl_->live_tweens;
}

std::size_t TweenSystem::active_sequences() const {
    return impl_->live_sequences;
}

void TweenSystem::clear() {
    impl_->clear();
}

}  // namespace engine
