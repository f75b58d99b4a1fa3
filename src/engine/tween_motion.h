// tween_motion.h - what each kind of tween writes as it runs (private to the engine).
//
// Inline, so that the step of a running tween compiles into one loop body; starting and
// ending a tween are in tween_motion.cpp.
#pragma once

#include <cmath>

#include "engine/render.h"
#include "engine/tween_pool.h"
#include "engine/ui.h"

namespace engine::motion {

inline Vec3 xyz(const Vec4& v) {
    return Vec3(v);
}

inline void write_value(TweenSlot& t, GameObject* o, Vec4 v) {
    switch (t.kind) {
        case TweenKind::Move:
        case TweenKind::Jump:
            o->set_position(xyz(v));
            break;
        case TweenKind::MoveAxis: {
            Vec3 p = o->position();  // the other axes stay as they are now
            p[t.axis] = v.x;
            o->set_position(p);
            break;
        }
        case TweenKind::LocalMove:
            o->set_local_position(xyz(v));
            break;
        case TweenKind::LocalMoveAxis: {
            Vec3 p = o->local_position();
            p[t.axis] = v.x;
            o->set_local_position(p);
            break;
        }
        case TweenKind::Scale:
            o->set_local_scale(xyz(v));
            break;
        case TweenKind::FieldOfView:
            static_cast<Camera*>(t.component)->field_of_view = v.x;
            break;
        case TweenKind::Fill:
            static_cast<Image*>(t.component)->set_fill_amount(v.x);
            break;
        case TweenKind::AnchoredMove:
            static_cast<RectTransform*>(t.component)->anchored_position = Vec2(v);
            break;
        case TweenKind::Value: {
            // The setter may kill or create tweens: call it from a local so that the slot can
            // be released or reused meanwhile.
            auto setter = std::move(t.setter);
            const std::uint32_t generation = t.generation;
            if (setter) setter(v.x);
            if (t.generation == generation && !t.setter) t.setter = std::move(setter);
            break;
        }
        case TweenKind::Rotate:
        case TweenKind::LocalRotate:
            break;
    }
}

inline void write_rotation(TweenSlot& t, GameObject* o, Quat q) {
    if (t.kind == TweenKind::Rotate)
        o->set_rotation(q);
    else
        o->set_local_rotation(q);
}

inline bool is_rotation(TweenKind k) {
    return k == TweenKind::Rotate || k == TweenKind::LocalRotate;
}

}  // namespace engine::motion

namespace engine {

inline void apply_tween(TweenSlot& t, GameObject* o, float linear_time) {
    const float e = apply_ease(t.ease, linear_time);
    if (motion::is_rotation(t.kind)) {
        motion::write_rotation(t, o,
                               engine::slerp(t.qfrom, t.qto, e));  // slerp takes the shorter way
        return;
    }
    Vec4 v = t.from + (t.to - t.from) * e;
    if (t.kind == TweenKind::Jump && t.jumps > 0) {
        // One parabola per hop on linear time: 0 at each landing, `height` at each apex.
        const float hop = linear_time * float(t.jumps);
        const float u = hop - std::floor(hop);
        v.y += t.height * 4.0f * u * (1.0f - u);
    }
    motion::write_value(t, o, v);
}

}  // namespace engine
