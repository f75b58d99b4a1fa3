// The motions: what each kind of tween reads when it starts and writes when it ends (the
// running step is in tween_motion.h).
#include "engine/tween_motion.h"

namespace engine {

using motion::is_rotation;
using motion::write_rotation;
using motion::write_value;

namespace {

Vec4 scalar(float f) {  // float kinds keep their value in x and 0 elsewhere
    return Vec4(f, 0.0f, 0.0f, 0.0f);
}

// The start value of a vector or float kind, or nothing for rotations.
Vec4 read_value(const TweenSlot& t, GameObject& o) {
    switch (t.kind) {
        case TweenKind::Move:
        case TweenKind::Jump:
            return Vec4(o.position(), 0.0f);
        case TweenKind::MoveAxis:
            return scalar(o.position()[t.axis]);
        case TweenKind::LocalMove:
            return Vec4(o.local_position(), 0.0f);
        case TweenKind::LocalMoveAxis:
            return scalar(o.local_position()[t.axis]);
        case TweenKind::Scale:
            return Vec4(o.local_scale(), 0.0f);
        case TweenKind::FieldOfView:
            return scalar(static_cast<Camera*>(t.component)->field_of_view);
        case TweenKind::Fill:
            return scalar(static_cast<Image*>(t.component)->fill_amount());
        case TweenKind::AnchoredMove:
            return Vec4(static_cast<RectTransform*>(t.component)->anchored_position, 0.0f, 0.0f);
        case TweenKind::Rotate:
        case TweenKind::LocalRotate:
        case TweenKind::Value:
            break;
    }
    return t.from;
}

// Distance covered, for speed-based tweens: units, or degrees for rotations.
float distance(const TweenSlot& t) {
    if (is_rotation(t.kind)) return angle_between(t.qfrom, t.qto);
    return glm::length(t.to - t.from);
}

}  // namespace

void begin_tween(TweenSlot& t, GameObject* o) {
    t.started = true;
    if (is_rotation(t.kind)) {
        t.qfrom = t.kind == TweenKind::Rotate ? o->rotation() : o->local_rotation();
        if (t.relative) t.qto = t.qfrom * t.qto;
    } else {
        if (t.kind != TweenKind::Value) t.from = read_value(t, *o);
        if (t.relative) t.to = t.from + t.to;
    }
    if (t.speed_based) {
        const float speed = t.duration;
        // A non-positive speed never arrives; it jumps to the end instead of dividing by 0.
        t.duration = speed > 0.0f ? distance(t) / speed : 0.0f;
    }
}

void apply_tween_end(TweenSlot& t, GameObject* o) {
    if (is_rotation(t.kind))
        write_rotation(t, o, t.qto);
    else
        write_value(t, o, t.to);
}

}  // namespace engine
