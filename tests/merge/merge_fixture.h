// merge_fixture.h - the real merge scene, with helpers that act as the player's finger.
//
// Cells are aimed at through the board camera, as a finger would; units are read from the
// board's hierarchy. The runner is a stand-in scene at index 1.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/merge_scene.h"
#include "engine/engine.h"
#include "foundation/saved_keys.h"
#include "merge/level_control.h"
#include "merge/mutant_unlocked_popup_ui.h"
#include "merge/power.h"
#include "monetization/ads_manager.h"
#include "services/app_metrica.h"
#include "support/data_tuning.h"
#include "support/game_reports.h"
#include "support/test_engine.h"

namespace testing_support {

class MergeTest : public EngineTest, protected GameReports {
  protected:
    static constexpr int kRunner = 1, kMerge = 5;

    MergeTest() {
        services::AppMetrica::Instance().Reset();
        engine::clear_log_lines();
        AdsManager::ForceEngineLog = true;  // the log lines are part of what is tested
        engine::set_log_echo(false);
        eng().scenes.add(kRunner, "GamePlay", [](engine::World& w) { w.create("runner"); });
        eng().scenes.add(kMerge, "Merge", content::BuildMergeScene);
    }
    ~MergeTest() override {
        AdsManager::ForceEngineLog = false;
        engine::set_log_enabled(false);
        engine::set_log_echo(true);
    }

    // Builds the scene; with `placed`, runs until the enemy army stands.
    LevelControl& load(bool placed = true) {
        eng().scenes.load_now(world(), kMerge);
        frames(1);
        if (placed) wait_for_enemies();
        return lc();
    }
    void wait_for_enemies() {
        for (int i = 0; i < 600 && lc().placingEnemies(); ++i) frames(1);
    }
    LevelControl& lc() { return *world().find_component<LevelControl>(); }

    // The board in saved-army notation: the power of each hero cell, '.' for empty, rows by '|'.
    std::string cells() {
        std::string out;
        for (int r = 0; r < content::merge_board::kHeroRows; ++r) {
            if (r) out += "|";
            for (int c = 0; c < content::merge_board::kHeroCells; ++c) {
                if (c) out += " ";
                Power* p = unit(r, c);
                out += p ? std::to_string(p->power) : ".";
            }
        }
        return out;
    }
    Power* unit(int r, int c) { return LevelControl::UnitIn(lc().HeroCell(r, c)); }
    Power* put(int r, int c, int ladder, bool lab2 = false) {
        engine::GameObject& o = world().instantiate(
            *content::HeroTemplates(lab2)[std::size_t(ladder)], lc().HeroCell(r, c));
        return o.get_component<Power>();
    }
    void clear_board() {
        for (Power* p : lc().HeroUnits()) world().destroy_immediate(p->object());
    }
    void fill_board(int ladder = 0) {
        for (int r = 0; r < content::merge_board::kHeroRows; ++r)
            for (int c = 0; c < content::merge_board::kHeroCells; ++c)
                if (!unit(r, c)) put(r, c, ladder);
    }
    // The tutorial done, so the board takes every input.
    static void tutorial_done() {
        keys::Tut1.set(1);
        keys::Tut2.set(1);
        keys::Tut3.set(1);
    }

    engine::Vec2 screen_of(engine::Vec3 world_point) {
        return *engine::world_to_screen_point(*world().main_camera(), world_point,
                                              eng().ui.screen_size);
    }
    engine::Vec2 cell_point(int r, int c) { return screen_of(lc().HeroCell(r, c)->position()); }
    // An unlock pop-up lies over the whole screen; the player closes it to go on.
    void close_popup() {
        if (auto* popup = lc().newMutantUnlockedPOPUP.get()) popup->ClosePopup();
    }
    // Presses at `from`, moves over three frames, releases at `to` (closing a pop-up first).
    void drag(engine::Vec2 from, engine::Vec2 to) {
        close_popup();
        eng().input.feed_down(from);
        frames(1);
        for (int i = 1; i <= 3; ++i) {
            eng().input.feed_move(from + (to - from) * (float(i) / 3.0f));
            frames(1);
        }
        eng().input.feed_up();
        frames(1);
    }
    void drag_cells(int r0, int c0, int r1, int c1) {
        drag(cell_point(r0, c0), cell_point(r1, c1));
    }
    // Taps a button (or a 3D object); a pop-up in the way is closed first, unless the tap is
    // on one of its own buttons.
    void tap(std::string_view name) {
        if (name != "Claim" && name != "ClosePopup") close_popup();
        engine::GameObject* o = world().find(name);
        ASSERT_NE(o, nullptr) << name;
        auto* rect = o->get_component<engine::RectTransform>();
        const engine::Vec2 at =
            rect ? rect->screen_rect(eng().ui.screen_size).center() : screen_of(o->position());
        tap_at(at);
    }
    bool shown(std::string_view name) {
        engine::GameObject* o = world().find_including_inactive(name);
        return o && o->active_in_hierarchy();
    }
    bool run_until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < int(seconds * 60.0f); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // What an ad that pays out does: the facade runs the waiting reward.
    void grant_reward() { AdsManager::Instance()->InvokeReward(); }
};

}  // namespace testing_support
