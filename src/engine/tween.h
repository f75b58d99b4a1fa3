// tween.h - timed motions: moves, jumps, rotations, camera zooms, bar fills and floats.
//
// A tween captures its start value when it starts (after its delay) and runs from there to
// its end value over its duration, shaped by its ease (OutQuad unless set). Settings are
// chained on the handle right after creation:
//     tween::move(obj, target, 1.25f).set_ease(Ease::Linear).on_complete([] { ... });
// set_speed_based() turns the duration argument into a speed: the duration becomes
// distance / speed (degrees / speed for rotations) when the tween starts.
// set_relative() makes the end value an offset from the start value.
// Tweens advance in frame step 8 on game time (set_real_time() for real time). A tween whose
// target object is destroyed is killed silently: no completion callback.
// Storage is pooled: reserve() sets the capacity up front so that running tweens never
// allocate per frame (creating one may allocate for its callbacks).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>

#include "engine/det_math.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Camera;
class Image;
class RectTransform;
struct Time;

enum class Ease : std::uint8_t { Linear, OutQuad, InQuad, InOutQuad, OutCubic, InOutSine, OutBack };
inline float apply_ease(Ease ease, float t);  // t in 0 … 1 (defined below, inlined per tween)

//------------------------------------------------------------------------------------------
// Handle to one tween
//------------------------------------------------------------------------------------------
class TweenHandle {
  public:
    TweenHandle() = default;
    TweenHandle(std::uint32_t index, std::uint32_t generation)
        : index_(index), generation_(generation) {}

    TweenHandle& set_ease(Ease ease);
    TweenHandle& set_delay(float seconds);
    TweenHandle& set_speed_based();
    TweenHandle& set_relative();
    TweenHandle& set_real_time();
    TweenHandle& set_loops(int loops);  // -1 = forever; each loop restarts from the start
    TweenHandle& on_complete(std::function<void()> callback);

    bool active() const;               // created and not yet completed or killed
    void kill(bool complete = false);  // complete = jump to the end and run the callback
    float duration() const;            // seconds (known for speed-based after start)
    float elapsed() const;             // seconds since the delay ended
    explicit operator bool() const { return active(); }

  private:
    friend class TweenSystem;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;  // 0 = none
};

//------------------------------------------------------------------------------------------
// Sequences: tweens, intervals and callbacks run one after another (join runs beside the last)
//------------------------------------------------------------------------------------------
class Sequence {
  public:
    Sequence() = default;
    Sequence(std::uint32_t index, std::uint32_t generation)
        : index_(index), generation_(generation) {}

    Sequence& append(TweenHandle tween);
    Sequence& join(TweenHandle tween);
    Sequence& append_interval(float seconds);
    Sequence& append_callback(std::function<void()> callback);
    Sequence& on_complete(std::function<void()> callback);
    bool active() const;
    void kill();

  private:
    friend class TweenSystem;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

//------------------------------------------------------------------------------------------
// Creating tweens (on the current engine's tween system)
//------------------------------------------------------------------------------------------
namespace tween {
TweenHandle move(GameObject& target, Vec3 to, float duration);  // world position
TweenHandle move_x(GameObject& target, float to, float duration);
TweenHandle move_y(GameObject& target, float to, float duration);
TweenHandle move_z(GameObject& target, float to, float duration);
TweenHandle local_move(GameObject& target, Vec3 to, float duration);  // local position
TweenHandle local_move_x(GameObject& target, float to, float duration);
TweenHandle local_move_y(GameObject& target, float to, float duration);
TweenHandle local_move_z(GameObject& target, float to, float duration);
TweenHandle jump(GameObject& target, Vec3 to, float height, int jumps, float duration);  // world
TweenHandle rotate(GameObject& target, Quat to, float duration);        // world, shortest way
TweenHandle local_rotate(GameObject& target, Quat to, float duration);  // local, shortest way
TweenHandle scale(GameObject& target, Vec3 to, float duration);         // local scale
TweenHandle field_of_view(Camera& camera, float to, float duration);
TweenHandle fill(Image& image, float to, float duration);                 // fill amount
TweenHandle anchored_move(RectTransform& rect, Vec2 to, float duration);  // anchored position
TweenHandle value(GameObject* owner, float from, float to, float duration,
                  std::function<void(float)> setter);  // killed with owner (nullptr = none)
Sequence sequence(GameObject* owner = nullptr);
int kill(GameObject& target, bool complete = false);  // every tween on target; returns count
}  // namespace tween

//------------------------------------------------------------------------------------------
// The system (owned by the Engine)
//------------------------------------------------------------------------------------------
class TweenSystem {
  public:
    TweenSystem();
    ~TweenSystem();
    void reserve(std::size_t tweens, std::size_t sequences);
    void advance(const Time& time);  // frame step 8
    std::size_t active_tweens() const;
    std::size_t active_sequences() const;
    void clear();  // kill everything, no callbacks

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

//------------------------------------------------------------------------------------------
// Eases
//------------------------------------------------------------------------------------------
inline float apply_ease(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InQuad:
            return t * t;
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutSine:
            return 0.5f - 0.5f * det::cos(std::numbers::pi_v<float> * t);
        case Ease::OutBack: {  // overshoots a little, then settles
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

}  // namespace engine
