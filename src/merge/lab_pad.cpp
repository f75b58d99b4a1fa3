/*
 * Offers a lab pad while its collider is enabled, keeps its model in step with that, and answers a
 * tap whose ray hits this pad by switching all pads off and having the level controller build the
 * board.
 */
#include "merge/lab_pad.h"

#include "foundation/saved_keys.h"
#include "merge/level_control.h"

bool LabPad::offered() const {
    const auto* volume = get_component<engine::Collider>();
    return volume && volume->enabled() && (!lab2 || keys::Tut3.get() == 1);
}

void LabPad::update() {
    const bool on = offered();
    if (model && model->active_self() != on) model->set_active(on);
    // The hint is switched on here but not off, because an unoffered pad must not hide it while
    // the other is offered; Enter hides it.
    if (on) engine::set_active(hint, true);
    const engine::Input& in = engine::input();
    if (!on || !in.pointer_pressed()) return;
    if (engine::ui().is_pointer_over_ui(world(), in.pointer_position())) return;
    engine::Camera* cam = world().main_camera();
    ENGINE_CHECK_OR_RETURN(cam, "LabPad: the merge scene has no main camera");
    const auto hit = engine::physics().raycast(
        world(), engine::screen_point_to_ray(*cam, in.pointer_position(), engine::ui().screen_size),
        engine::layer_mask(kLabLayer));
    if (hit && &hit->collider->object() == &object()) Enter();
}

void LabPad::Enter() {
    for (LabPad* pad : world().find_components<LabPad>()) {
        if (auto* volume = pad->get_component<engine::Collider>()) volume->set_enabled(false);
        engine::set_active(pad->model, false);
        engine::set_active(pad->hint, false);
    }
    if (levelControl) levelControl->StartMergerGame(lab2);
}
