#include "app/driver.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>

#include "app/autoplay.h"
#include "app/dump.h"
#include "app/frontend/frontend.h"
#include "app/kit_services.h"
#include "app/script.h"
#include "content/build_list.h"
#include "engine/engine.h"
#include "foundation/saved_keys.h"
#include "monetization/ads_manager.h"
#include "services/app_metrica.h"

#ifndef TT_DATA_DIR
#define TT_DATA_DIR "data"
#endif

namespace app {

namespace {

constexpr double kBackgroundKeySeconds = 2.0;  // the B key's visit elsewhere

// Everything that feeds the engine between frames: the script, the bot.
struct Feeders {
    std::optional<ScriptPlayer> script;
    std::unique_ptr<Autoplay> bot;
    int finished_levels = 0;

    void before_frame(engine::Engine& eng) {
        if (script) script->before_frame(eng);
        if (bot) bot->before_frame();
    }
    void print_finished_levels() {
        if (!bot) return;
        for (const std::string& line : bot->take_finished_lines()) {
            std::cout << line << '\n' << std::flush;
            ++finished_levels;
        }
    }
    bool quit() const { return script && script->quit_requested(); }
};

// When the run stops: --frames, --seconds of game time, a quit. A run whose game time
// stands still (time scale 0) still ends, after twenty times the frames it would need.
struct StopRule {
    long max_frames = -1;
    double max_seconds = std::numeric_limits<double>::infinity();
    long safety_frames = std::numeric_limits<long>::max();

    StopRule(const Options& o, bool windowed) {
        if (o.frames) max_frames = *o.frames;
        if (o.seconds) max_seconds = *o.seconds;
        if (!windowed && !o.frames && !o.seconds) max_seconds = 60.0;
        if (std::isfinite(max_seconds)) safety_frames = long(max_seconds / o.dt) * 20 + 1000;
    }
    bool done(const engine::Engine& eng, long frame) const {
        if (max_frames >= 0 && frame >= max_frames) return true;
        if (frame >= safety_frames) return true;
        return eng.time.time + 1e-9 >= max_seconds;
    }
};

void apply_prefs(engine::Engine& eng, const Options& o) {
    for (const PrefSetting& p : o.set_prefs) {
        if (auto* i = std::get_if<std::int32_t>(&p.value))
            eng.prefs().set_int(p.key, *i);
        else if (auto* f = std::get_if<float>(&p.value))
            eng.prefs().set_float(p.key, *f);
        else
            eng.prefs().set_string(p.key, std::get<std::string>(p.value));
    }
}

int first_scene(engine::Engine& eng, const std::string& wanted) {
    if (wanted.empty()) return 0;
    int index = -1;
    char* end = nullptr;
    const long n = std::strtol(wanted.c_str(), &end, 10);
    if (end && *end == '\0')
        index = int(n);
    else
        index = eng.scenes.index_of(wanted);
    if (!eng.scenes.contains(index)) return -1;
    return index;
}

void print_dumps(engine::Engine& eng, const Options& o) {
    if (o.dump_scene) std::cout << dump_scene(eng).dump() << '\n';
    if (o.dump_prefs) std::cout << dump_prefs(eng.prefs()).dump() << '\n';
    std::cout << std::flush;
}

void run_headless(engine::Engine& eng, const Options& o, Feeders& feeders, KitServices&) {
    const StopRule stop(o, false);
    for (long frame = 0; !stop.done(eng, frame) && !feeders.quit() && !eng.device.quit_requested();
         ++frame) {
        feeders.before_frame(eng);
        eng.frame(o.dt);
        eng.audio.drain();  // nobody listens headless
        feeders.print_finished_levels();
    }
}

int run_windowed(engine::Engine& eng, const Options& o, Feeders& feeders, KitServices& kit) {
    FrontendOptions fo;
    fo.vsync = !o.frames;  // a --frames run draws as fast as it can, with the fixed step
    fo.show_fps = o.log;
    std::string error;
    auto window = Frontend::open(fo, error);
    if (!window) {
        std::cerr << "tummytrek: " << error << '\n';
        return kExitNoDisplay;
    }
    const StopRule stop(o, true);
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (long frame = 0; !stop.done(eng, frame) && !feeders.quit() && !eng.device.quit_requested();
         ++frame) {
        if (!window->pump(eng)) break;
        const WindowEvents events = window->take_events();
        kit.lifecycle().hold(Lifecycle::kWindow, !events.focused || events.minimized);
        for (int i = 0; i < events.background_presses; ++i)
            kit.lifecycle().away_for(kBackgroundKeySeconds, eng.time.real_time);
        for (int i = 0; i < events.fill_presses; ++i) kit.cycle_fill();
        feeders.before_frame(eng);
        const auto now = clock::now();
        const float real_step = std::chrono::duration<float>(now - last).count();
        last = now;
        eng.frame(o.frames ? o.dt : real_step);
        window->draw(eng);
        feeders.print_finished_levels();
    }
    if (!o.screenshot.empty() && !window->save_screenshot(o.screenshot, error)) {
        std::cerr << "tummytrek: " << error << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

std::filesystem::path data_dir() {
    if (const char* env = std::getenv("TUMMYTREK_DATA_DIR"); env && *env) return env;
    return TT_DATA_DIR;
}

int run(const Options& o) {
    if (o.help) {
        std::cout << usage();
        return kExitOk;
    }
    services::SandboxSettings sandbox;
    if (std::string error; !load_sandbox_settings(o, sandbox, error)) {
        std::cerr << "tummytrek: " << error << '\n';
        return kExitBadArguments;
    }
    engine::set_log_enabled(o.log);
    AdsManager::ForceEngineLog = o.log;  // the kit switches the log by its debug mode otherwise
    std::error_code ec;
    std::filesystem::create_directories(o.save_dir, ec);
    if (ec)
        engine::report("cannot create the save directory " + o.save_dir.string() + ": " +
                       ec.message());

    engine::Engine eng({o.save_dir, o.seed});
    // After the engine, so it goes first: its threads are joined while the engine exists.
    KitServices kit(eng, std::move(sandbox), o.seed, !o.headless);
    apply_prefs(eng, o);
    content::RegisterBuildList(eng, data_dir());
    services::AppMetrica::Instance().SetOutputFile(o.save_dir / "analytics.jsonl");

    const int scene = first_scene(eng, o.scene);
    if (scene < 0) {
        std::cerr << "tummytrek: --scene \"" << o.scene << "\" is not in the build list\n";
        return kExitBadArguments;
    }
    Feeders feeders;
    if (!o.script.empty()) {
        std::string error;
        auto script = load_script(o.script, error);
        if (!script) {
            std::cerr << "tummytrek: " << error << '\n';
            return kExitBadArguments;
        }
        feeders.script.emplace(std::move(*script));
        feeders.script->on_background = [&kit, &eng](double seconds) {
            kit.lifecycle().away_for(seconds, eng.time.real_time);
        };
    }
    if (o.autoplay) feeders.bot = std::make_unique<Autoplay>(eng);

    eng.scenes.load_now(eng.world, scene);
    int code = kExitOk;
    if (o.headless)
        run_headless(eng, o, feeders, kit);
    else
        code = run_windowed(eng, o, feeders, kit);
    if (code == kExitNoDisplay) return code;
    if (feeders.bot)
        std::cout << "autoplay: " << feeders.finished_levels << " levels finished in "
                  << eng.time.time << " s of game time, cash " << keys::Cash.get() << '\n';
    print_dumps(eng, o);
    eng.prefs().save();
    return code;
}

}  // namespace app
