// tween_pool.h - the tween system's storage and stepping (private to the engine).
//
// Tweens and sequences live in fixed-size chunks that never move, so a slot stays where it is
// while a callback creates more tweens. A slot is addressed by (index, generation); releasing
// it bumps the generation, which turns every old handle inert.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween.h"

namespace engine {

//------------------------------------------------------------------------------------------
// One tween
//------------------------------------------------------------------------------------------
enum class TweenKind : std::uint8_t {
    Move,
    MoveAxis,
    LocalMove,
    LocalMoveAxis,
    Jump,
    Rotate,
    LocalRotate,
    Scale,
    FieldOfView,
    Fill,
    AnchoredMove,
    Value
};

inline constexpr std::uint32_t kNoLane = ~std::uint32_t(0);

// What a running tween's step reads fills the slot's first cache line; what only starting,
// looping, ending and settings read comes after.
struct alignas(64) TweenSlot {
    std::uint32_t generation = 1;
    ObjectRef target;      // killed silently once this reads as empty
    float elapsed = 0.0f;  // since the delay ended, over every loop
    float loop_elapsed = 0.0f;
    float duration = 0.0f;      // seconds, or a speed until started when speed-based
    Vec4 from{0.0f}, to{0.0f};  // vector and float kinds (float in x)
    TweenKind kind = TweenKind::Move;
    Ease ease = Ease::OutQuad;
    std::uint8_t axis = 0;  // one-axis moves: 0 x, 1 y, 2 z
    bool in_use = false;
    bool has_target = false;  // false only for value tweens without an owner
    bool started = false;
    bool real_time = false;
    bool in_sequence = false;      // run by its sequence, not on its own
    std::uint32_t lane = kNoLane;  // its entry in the value lane while it runs there
    std::uint64_t order = 0;       // creation order: steps that end a tween keep it

    std::function<void(float)> setter;  // value tweens (in the lane's entry while there)
    float delay_left = 0.0f;
    int loops = 1;  // -1 = forever
    int loops_done = 0;
    Component* component = nullptr;  // Camera, Image or RectTransform of the target
    Quat qfrom{1, 0, 0, 0}, qto{1, 0, 0, 0};
    float height = 0.0f;  // jump
    int jumps = 0;
    bool speed_based = false;
    bool relative = false;
    std::function<void()> on_complete;
};

//------------------------------------------------------------------------------------------
// One sequence
//------------------------------------------------------------------------------------------
struct SequenceStep {
    enum class Kind { Tween, Interval, Callback } kind = Kind::Tween;
    std::uint32_t group = 0;  // steps of one group run side by side
    TweenHandle tween;
    float length = 0.0f;  // interval
    float elapsed = 0.0f;
    bool done = false;
    std::function<void()> callback;
};

struct SequenceSlot {
    std::uint32_t generation = 1;
    bool in_use = false;
    bool has_owner = false;
    ObjectRef owner;
    std::vector<SequenceStep> steps;  // in group order
    std::uint32_t groups = 0;
    std::uint32_t current = 0;  // group running now
    std::function<void()> on_complete;
};

//------------------------------------------------------------------------------------------
// Chunked storage whose elements never move
//------------------------------------------------------------------------------------------
template <class T>
class StablePool {
  public:
    static constexpr std::uint32_t kChunk = 512;
    std::uint32_t capacity() const { return std::uint32_t(chunks_.size()) * kChunk; }
    T& operator[](std::uint32_t i) { return (*chunks_[i / kChunk])[i % kChunk]; }
    void grow_to(std::size_t n) {  // rounds up to whole chunks
        while (capacity() < n) chunks_.push_back(std::make_unique<std::array<T, kChunk>>());
    }

  private:
    std::vector<std::unique_ptr<std::array<T, kChunk>>> chunks_;
};

struct SlotRef {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

struct OrderedRef {  // a slot and its creation order
    SlotRef ref;
    std::uint64_t order = 0;
};

//------------------------------------------------------------------------------------------
// The value lane: started value tweens that run on their own, one array per field, so that
// their step is one tight loop. A tween leaves the lane (its state copied back to its slot)
// for the step that ends it, which runs in the general pass in creation order, and when it
// is completed early or joins a sequence.
//------------------------------------------------------------------------------------------
struct ValueLane {
    static constexpr std::uint32_t kGone = ~std::uint32_t(0);  // entry released or evicted
    static constexpr std::uint8_t kHasOwner = 1, kRealTime = 2;

    // What one step reads and writes, packed in 48 bytes.
    struct Entry {
        std::uint32_t slot = kGone;  // index of the tween's slot, or kGone
        std::uint32_t generation = 0;
        std::uint8_t flags = 0;  // kHasOwner, kRealTime
        Ease ease = Ease::OutQuad;
        ObjectRef owner;  // checked only with kHasOwner
        int loops = 1;
        int loops_done = 0;
        float elapsed = 0.0f, loop_elapsed = 0.0f, duration = 0.0f;
        float from = 0.0f, span = 0.0f;  // span = to - from
    };
    std::vector<Entry> entries;
    std::vector<std::function<void(float)>> setter;  // beside entries, same index
    std::size_t gone = 0;                            // entries to drop

    std::size_t size() const { return entries.size(); }
    void reserve(std::size_t n);
    void push(std::uint32_t index, TweenSlot& t);                // moves the setter in
    void pull(std::uint32_t i, TweenSlot& t, bool take_setter);  // state back to the slot
    void compact(StablePool<TweenSlot>& tweens);  // drops gone entries, keeps the order
    void clear();
};

//------------------------------------------------------------------------------------------
// The system's state
//------------------------------------------------------------------------------------------
struct TweenSystem::Impl {
    StablePool<TweenSlot> tweens;
    StablePool<SequenceSlot> sequences;
    std::vector<std::uint32_t> free_tweens;  // capacity kept at the pool's size
    std::vector<std::uint32_t> free_sequences;
    std::vector<SlotRef> running_tweens;  // in creation order; stale entries skipped
    std::vector<SlotRef> running_sequences;
    ValueLane lane;
    std::vector<OrderedRef> leaving_lane;           // lane tweens whose step this frame ends them
    std::uint32_t lane_calling = ValueLane::kGone;  // lane entry whose setter runs now
    std::uint64_t next_order = 0;
    std::size_t live_tweens = 0;
    std::size_t live_sequences = 0;
    bool tweens_dirty = false;  // running_tweens holds entries to drop
    bool sequences_dirty = false;
    bool warned_growth = false;

    // Storage
    void reserve(std::size_t tween_count, std::size_t sequence_count);
    TweenSlot* tween(TweenHandle h);     // nullptr when stale
    SequenceSlot* sequence(Sequence s);  // nullptr when stale
    TweenHandle create(TweenKind kind, GameObject* target, float duration);
    Sequence create_sequence(GameObject* owner);
    void release(std::uint32_t index);           // no callback
    void release_sequence(std::uint32_t index);  // kills its tweens, no callbacks

    // Running
    void advance(const Time& time);
    float step(TweenHandle h, float dt);  // time left after it ended (>= 0), or -1 running
    float step_slot(TweenSlot& t, std::uint32_t index, float dt);
    void step_sequence(SlotRef s, float dt);
    void step_lane(const Time& time);
    void enter_lane(TweenSlot& t, std::uint32_t index);  // a started value tween on its own
    void leave_lane(TweenSlot& t);  // back to its slot (a step, a sequence, a completion)
    void complete(TweenHandle h);   // jump to the end, run the callback, release
    void clear();
};

// The motions themselves (tween_motion.cpp). `target` is the live target object (nullptr only
// for value tweens without an owner), looked up once per step by the caller.
void begin_tween(TweenSlot& t, GameObject* target);  // capture the start, work out the end
// apply_tween(t, target, linear_time): the value at 0 … 1, inline in tween_motion.h
void apply_tween_end(TweenSlot& t, GameObject* target);  // set the exact end value

}  // namespace engine
