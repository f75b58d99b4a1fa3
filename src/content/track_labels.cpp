/*
 * Finds the eaten edibles by polling and draws their effects with two pools of text widgets. Each
 * late update rescans the level if the game manager holds another one, starts a pop for every
 * edible whose collider has just been found off, and then places the gate labels. The pops come
 * first because they set the eaten flag that keeps a gate's label from showing in that same frame.
 * Pops go on ageing when there is no main camera.
 */
#include "content/track_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/screen_projection.h"
#include "runner/edible.h"
#include "runner/game_manager.h"

namespace content {

// Sizes within 0.05 of a whole number lose their decimal: 9.97 gives "+10", while 2.5 stays
// "+2.5".
std::string weight_text(float change) {
    char digits[32];
    const float size = std::fabs(change);
    if (std::fabs(size - std::round(size)) < 0.05f)
        std::snprintf(digits, sizeof digits, "%d", int(std::lround(size)));
    else
        std::snprintf(digits, sizeof digits, "%.1f", double(size));
    return std::string(change < 0.0f ? "\u2212" : "+") + digits;
}

void TrackLabels::collect() {
    tracked_.clear();
    engine::GameObject* level = gameManager ? gameManager->level.get() : nullptr;
    level_ = level;
    if (!level) return;  // before the director builds the level
    for (Edible* e : level->get_components_in_children<Edible>(true)) {
        auto* volume = e->get_component<engine::Collider>();
        if (!volume) continue;
        // A volume already off at the scan counts as eaten from the start, so it sets off no pop.
        tracked_.push_back({e, volume, e->isGate, !volume->enabled()});
    }
}

void TrackLabels::late_update() {
    ENGINE_CHECK_OR_RETURN(gameManager, "TrackLabels: no gameManager wired");
    // If both refs read null they compare equal, so entries left from the old level are what still
    // forces the collect that clears them.
    if (gameManager->level.get() != level_.get() || (!level_ && !tracked_.empty())) {
        collect();
        for (Pop& p : live_)
            if (p.text) p.text->object().set_active(false);
        live_.clear();
    }
    engine::Camera* camera = engine::world().main_camera();
    const engine::Vec2 screen = engine::ui().screen_size;
    if (camera) {
        for (Tracked& t : tracked_) {
            if (t.eaten || !t.volume || t.volume->enabled()) continue;
            t.eaten = true;  // its volume was switched off: eaten this frame
            start_pop(t, *camera, screen);
        }
        place_gate_labels(*camera, screen);
    }
    advance_pops(engine::time().delta);
}

void TrackLabels::place_gate_labels(const engine::Camera& camera, engine::Vec2 screen) {
    std::size_t used = 0;
    const engine::Vec3 eye = camera.object().position();
    for (const Tracked& t : tracked_) {
        // Widgets go out in tracked order, not nearest first; gates after the last widget get no
        // label.
        if (used == gate_labels.size()) break;
        if (!t.gate || t.eaten || !t.edible || !t.edible->object().active_in_hierarchy()) continue;
        const engine::Vec3 at = t.edible->object().position() + engine::Vec3(0, label_height, 0);
        const float distance = glm::length(at - eye);
        if (distance > label_range) continue;
        const auto place = ProjectToLayout(camera, at, screen);
        if (!place) continue;
        engine::Text* text = gate_labels[used].get();
        if (!text) continue;
        ++used;
        // k is 0 up to 6 units away and 1 at label_range. With the defaults, 25.5 units gives k
        // 0.5 and font size 43.
        const float k = std::clamp((distance - 6.0f) / (label_range - 6.0f), 0.0f, 1.0f);
        text->font_size = near_font + (far_font - near_font) * k;
        text->text = weight_text(t.edible->fatValue);
        text->color = t.edible->fatValue > 0.0f ? plusColor : minusColor;
        if (auto* rect = text->get_component<engine::RectTransform>()) {
            rect->anchored_position = *place;
            rect->size = {text->font_size * 3.0f, text->font_size * 1.2f};
        }
        text->object().set_active(true);
    }
    // Widgets left over may still show a gate that was labelled last frame, so they are hidden
    // here.
    for (std::size_t i = used; i < gate_labels.size(); ++i)
        if (gate_labels[i]) gate_labels[i]->object().set_active(false);
}

void TrackLabels::start_pop(const Tracked& t, const engine::Camera& camera, engine::Vec2 screen) {
    if (!t.edible) return;  // eaten and gone with its piece of track
    const auto place =
        ProjectToLayout(camera, t.edible->object().position() + engine::Vec3(0, 2.0f, 0), screen);
    if (!place) return;  // behind the camera
    // A free widget, or the oldest one when all are flying.
    engine::Ref<engine::Text> free;
    for (const auto& p : pops)
        if (p && std::none_of(live_.begin(), live_.end(),
                              [&](const Pop& l) { return l.text.get() == p.get(); })) {
            free = p;
            break;
        }
    if (!free) {
        if (live_.empty()) return;
        // New pops are added at the back, so the front one is the oldest.
        free = live_.front().text;
        live_.erase(live_.begin());
    }
    free->text = weight_text(t.edible->fatValue);
    free->color = t.edible->fatValue > 0.0f ? plusColor : minusColor;
    free->font_size = pop_font;
    free->object().set_active(true);
    live_.push_back({free, *place, 0.0f});
}

void TrackLabels::advance_pops(float dt) {
    for (Pop& p : live_) {
        p.age += dt;
        if (!p.text) continue;
        const float k = std::clamp(p.age / pop_seconds, 0.0f, 1.0f);
        // The rise slows towards its end: at k 0.5 the text has covered 0.75 of pop_rise.
        if (auto* rect = p.text->get_component<engine::RectTransform>())
            rect->anchored_position =
                p.at + engine::Vec2(0, pop_rise * (1.0f - (1.0f - k) * (1.0f - k)));
        // The size grows from 0.6 to 1.2 times pop_font in the first 15% of the life, then settles
        // to 1.0.
        p.text->font_size = pop_font * (k < 0.15f ? 0.6f + k / 0.15f * 0.6f : 1.2f - 0.2f * k);
        p.text->color.w = k < 0.6f ? 1.0f : 1.0f - (k - 0.6f) / 0.4f;
        if (k >= 1.0f) p.text->object().set_active(false);
    }
    // Dropping the entry is what makes its widget free again for start_pop.
    std::erase_if(live_, [&](const Pop& p) { return !p.text || p.age >= pop_seconds; });
}

}  // namespace content
