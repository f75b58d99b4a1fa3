// The motions: what each kind of tween reads when it starts and writes as it runs.
#include <cmath>

#include "engine/render.h"
#include "engine/tween_pool.h"
#include "engine/ui.h"

namespace engine {

namespace {

Vec3 xyz(const Vec4& v) {
    return Vec3(v);
}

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

void write_value(TweenSlot& t, GameObject* o, Vec4 v) {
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

void write_rotation(TweenSlot& t, GameObject* o, Quat q) {
    if (t.kind == TweenKind::Rotate)
        o->set_rotation(q);
    else
        o->set_local_rotation(q);
}

bool is_rotation(TweenKind k) {
    return k == TweenKind::Rotate || k == TweenKind::LocalRotate;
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

void apply_tween(TweenSlot& t, GameObject* o, float linear_time) {
    const float e = apply_ease(t.ease, linear_time);
    if (is_rotation(t.kind)) {
        write_rotation(t, o, glm::slerp(t.qfrom, t.qto, e));  // slerp takes the shorter way
        return;
    }
    Vec4 v = t.from + (t.to - t.from) * e;
    if (t.kind == TweenKind::Jump && t.jumps > 0) {
        // One parabola per hop on linear time: 0 at each landing, `height` at each apex.
        const float hop = linear_time * float(t.jumps);
        const float u = hop - std::floor(hop);
        v.y += t.height * 4.0f * u * (1.0f - u);
    }
    write_value(t, o, v);
}

void apply_tween_end(TweenSlot& t, GameObject* o) {
    if (is_rotation(t.kind))
        write_rotation(t, o, t.qto);
    else
        write_value(t, o, t.to);
}

}  // namespace engine
