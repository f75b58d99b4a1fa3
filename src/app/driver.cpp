// Index of this file:
//   1. The bot's summary line
//   2. Quit signals and error lines
//   3. What feeds the engine between frames (script, bot) and when the run stops
//   4. Saved values, the first scene, the quit path and the dumps
//   5. The headless run
//   6. The outside world and the window run
//   7. Replays: the recording's header and what differs
//   8. Crash reports
//   9. run()

#include "app/driver.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

#include "app/autoplay.h"
#include "app/build_id.h"
#include "app/checksums.h"
#include "app/dump.h"
#include "app/frontend/frontend.h"
#include "app/kit_services.h"
#include "app/script.h"
#ifdef TT_WEB_PAGE
#include "app/frontend/web_page.h"
#endif
#include "app/session_recorder.h"
#include "app/summary_json.h"
#include "content/build_list.h"
#include "engine/engine.h"
#include "engine/printable.h"
#include "foundation/saved_keys.h"
#include "monetization/ads_manager.h"
#include "services/analytics_log.h"

#ifndef TT_DATA_DIR
#define TT_DATA_DIR "data"
#endif

namespace app {

namespace {

// The bot's last line: how many levels it finished, or, when none, where it still was.
std::string AutoplaySummary(int finished, double seconds, int scene) {
    std::ostringstream out;
    out << "autoplay: ";
    if (finished > 0)
        out << finished << (finished == 1 ? " level" : " levels") << " finished in ";
    else
        out << "no level finished in ";
    out << seconds << " s of game time";
    if (finished == 0) {
        const std::string level = "level " + std::to_string(keys::ShownLevel());
        out << (scene == content::kRunnerScene  ? " (still running " + level + ")"
                : scene == content::kTwerkScene ? " (still in the battle of " + level + ")"
                : scene == content::kMergeScene ? " (still in the merge fight of " + level + ")"
                                                : std::string(" (still on the start screens)"));
    }
    out << ", cash " << keys::Cash.get();
    return out.str();
}

}  // namespace

namespace {

constexpr double kBackgroundKeySeconds = 2.0;  // the B key's visit elsewhere

// SIGTERM, SIGINT and SIGHUP end the run through the quit path (dumps, the store saved and
// waited for), and the process then exits with 128 + the signal, as a shell expects. A
// second one ends it at once. A signal the process was started ignoring (nohup) stays so.
volatile std::sig_atomic_t g_quit_signal = 0;

void on_quit_signal(int sig) {
    g_quit_signal = sig;
}

void quit_on_signals() {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction quit {};
        quit.sa_handler = on_quit_signal;
        sigemptyset(&quit.sa_mask);
        quit.sa_flags = SA_RESETHAND;
        sigaction(sig, &quit, nullptr);
    }
}

// Error lines may quote outside text (a path, a setting): shown escaped, one line.
void print_error(const std::string& error) {
    std::cerr << "tummytrek: " << engine::printable(error) << '\n';
}

// Everything that feeds the engine between frames: the script, the bot.
struct Feeders {
    std::optional<ScriptPlayer> script;
    std::unique_ptr<Autoplay> bot;
    SummaryWriter summary;
    SessionRecorder* recorder = nullptr;
    std::vector<float> replay_steps;  // a replay: every frame's real step, in order
    bool replaying = false;
    int finished_levels = 0;
    // The bot's lines: standard output, or standard error when a dump owns standard output.
    std::ostream* bot_out = &std::cout;

    void before_frame(engine::Engine& eng) {
        if (script) script->before_frame(eng);
        if (bot) bot->before_frame();
        if (recorder) recorder->before_frame();
    }
    void after_frame(long frame) {
        if (recorder) recorder->after_frame(frame);
    }
    // The real step of a frame: the recording's during a replay, else the given one.
    float step(long frame, float step) const {
        return replaying ? replay_steps[std::size_t(frame)] : step;
    }
    void print_finished_levels() {
        if (!bot) return;
        for (const std::string& line : bot->take_finished_lines()) {
            *bot_out << line << '\n' << std::flush;
            ++finished_levels;
        }
    }
    bool quit(long frame) const {
        if (replaying && frame >= long(replay_steps.size())) return true;  // the recording ended
        return script && script->quit_requested();
    }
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
        if (!windowed && !o.frames && !o.seconds && o.replay.empty()) max_seconds = 60.0;
        // In doubles, so that a long run or a tiny step means more frames, never an overflow.
        const double safety = max_seconds / double(o.dt) * 20.0 + 1000.0;
        if (safety < double(std::numeric_limits<long>::max())) safety_frames = long(safety);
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
    const char* end = wanted.data() + wanted.size();
    if (auto [p, ec] = std::from_chars(wanted.data(), end, index); ec != std::errc() || p != end)
        index = eng.scenes.index_of(wanted);
    if (!eng.scenes.contains(index)) return -1;
    return index;
}

// The quit path is the one place that waits for the store: briefly, so that a full disk or
// a held file cannot keep the game from closing.
void save_before_quitting(engine::Engine& eng) {
    constexpr auto kLongestWait = std::chrono::seconds(2);
    eng.prefs().save();
    if (!eng.prefs().wait_durable(kLongestWait))
        engine::report("quitting before every change to the preferences could be saved");
}

void print_dumps(engine::Engine& eng, const Options& o) {
    if (o.dump_scene) std::cout << dump_line(dump_scene(eng)) << '\n';
    if (o.dump_prefs) std::cout << dump_line(dump_prefs(eng.prefs())) << '\n';
    std::cout << std::flush;
}

void run_headless(engine::Engine& eng, const Options& o, Feeders& feeders) {
    const StopRule stop(o, false);
    for (long frame = 0; !stop.done(eng, frame) && !feeders.quit(frame) &&
                         !eng.device.quit_requested() && !g_quit_signal;
         ++frame) {
        feeders.before_frame(eng);
        eng.frame(feeders.step(frame, o.dt));
        feeders.after_frame(frame);
        eng.audio.drain();  // nobody listens headless
        feeders.print_finished_levels();
    }
}

// What reaches the kit from outside the game (the window's focus, the background and fill
// keys, a script's visit elsewhere), noted in the recording so that a replay does the same.
struct OutsideWorld {
    engine::Engine& eng;
    KitServices& kit;
    SessionRecorder* recorder = nullptr;
    bool focused = true;

    void focus(bool on) {
        if (on == focused) return;
        focused = on;
        kit.lifecycle().hold(Lifecycle::kWindow, !on);
        note(on ? "focus on" : "focus off");
    }
    void away_for(double seconds) {
        kit.lifecycle().away_for(seconds, eng.time.real_time);
        char text[48];
        std::snprintf(text, sizeof text, "background %.17g", seconds);
        note(text);
    }
    void cycle_fill() {
        kit.cycle_fill();
        note("cycle-fill");
    }
    void sandbox(const std::string& assignment) {
        std::string error;
        if (!kit.set_during_run(assignment, error)) {
            engine::report("script: sandbox " + engine::printable(assignment) + ": " + error);
            return;
        }
        note("sandbox " + assignment);
    }
    void note(std::string action) {
        if (recorder) recorder->note(std::move(action));
    }
    void listen_to(ScriptPlayer& script) {
        script.on_background = [this](double seconds) { away_for(seconds); };
        script.on_focus = [this](bool on) { focus(on); };
        script.on_cycle_fill = [this] { cycle_fill(); };
        script.on_sandbox = [this](const std::string& assignment) { sandbox(assignment); };
    }
};

int run_windowed(engine::Engine& eng, const Options& o, Feeders& feeders, OutsideWorld& outside,
                 KitServices& kit) {
    (void)kit;  // the web page's hooks use it
    FrontendOptions fo;
    if (feeders.recorder) {
        // Key R: a copy of the recording so far, in the save directory, named by the time.
        fo.save_recording = [&o, rec = feeders.recorder]() -> std::string {
            char name[64];
            const std::time_t now = std::time(nullptr);
            std::strftime(name, sizeof name, "recording-%Y%m%d-%H%M%S", std::localtime(&now));
            rec->flush();
            std::string error;
            if (!copy_folder(rec->dir(), o.save_dir / "recordings" / name, error)) {
                engine::report(error);
                return "";
            }
            return name;
        };
    }
    fo.on_terminating = [&eng] { save_before_quitting(eng); };
    fo.vsync = !o.frames;  // a --frames run draws as fast as it can, with the fixed step
    fo.show_fps = o.log;
    fo.gles = o.gles || gles_asked_by_environment();
#ifdef TT_WEB_PAGE
    fo.gles = true;  // the browser's WebGL 2 is OpenGL ES 3.0
#endif
    fo.width = o.window_width;
    fo.height = o.window_height;
    std::string error;
    auto window = Frontend::open(fo, error);
    if (!window) {
        print_error(error);
        return kExitNoDisplay;
    }
    const StopRule stop(o, true);
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    // A --frames run counts the frames the window had the focus for, so that a window that
    // gets it late (a loaded machine's slow window manager) does not use them up while the
    // game stands: frame N is N fixed steps into the game, whatever the wall clock did. A
    // window that never gets the focus still ends, after twenty times the frames.
    long stepped = 0;
    auto running = [&](long frame) {
        if (o.frames && frame >= 20 * *o.frames + 1000) return false;
        return !stop.done(eng, o.frames ? stepped : frame) && !feeders.quit(frame) &&
               !eng.device.quit_requested() && !g_quit_signal;
    };
    long frame = 0;
    // One frame of the windowed run; false once the run is over.
    const auto one_frame = [&]() -> bool {
        if (!running(frame)) return false;
        if (!window->pump(eng)) return false;
        const WindowEvents events = window->take_events();
        outside.focus(events.focused && !events.minimized && !events.away);
        for (int i = 0; i < events.background_presses; ++i) outside.away_for(kBackgroundKeySeconds);
        for (int i = 0; i < events.fill_presses; ++i) outside.cycle_fill();
        feeders.before_frame(eng);
        const auto now = clock::now();
        const float real_step = std::chrono::duration<float>(now - last).count();
        last = now;
        eng.frame(o.frames ? o.dt : real_step);
        if (outside.focused) ++stepped;
        feeders.after_frame(frame);
        window->draw(eng);
        feeders.print_finished_levels();
        ++frame;
        return true;
    };
#ifdef TT_WEB_PAGE
    // The browser owns the loop. This frame of the stack stays as it is while it runs.
    WebPageHooks hooks;
    hooks.frame = one_frame;
    hooks.dump_scene = [&eng] { return dump_line(dump_scene(eng)); };
    hooks.dump_prefs = [&eng] { return dump_line(dump_prefs(eng.prefs())); };
    hooks.run_script = [&feeders, &outside](const std::string& text) -> std::string {
        std::string error;
        auto script = parse_script(text, "runScript", error);
        if (!script) return error.empty() ? "the script is empty" : error;
        feeders.script.emplace(std::move(*script));
        outside.listen_to(*feeders.script);
        return "";
    };
    hooks.context_restored = [&window] {
        if (std::string error; !window->rebuild_graphics(error))
            engine::report("the WebGL context came back, but drawing did not: " + error);
    };
    hooks.save = [&eng] {
        eng.prefs().save();
        eng.prefs().wait_durable(std::chrono::milliseconds(0));  // commits at once in this build
    };
    hooks.save_point = [&eng] { return eng.prefs().save_point(); };
    hooks.written = [&eng] { return eng.prefs().written(); };
    hooks.hidden = [&outside] { outside.focus(false); };
    hooks.background = [&outside] { return !outside.focused; };
    run_web_page(std::move(hooks));
#else
    while (one_frame()) {
    }
#endif
    if (!o.screenshot.empty() && !window->save_screenshot(o.screenshot, error)) {
        print_error(error);
        return kExitFailure;
    }
    return kExitOk;
}

// --replay DIR: the recording's script, its header applied to the options, and a fresh save
// directory holding the recording's copy of the one it started from.
std::optional<Script> prepare_replay(Options& o, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto script = load_script(o.replay / "session.script", error, kMaxRecordingBytes);
    if (!script) return std::nullopt;
    o.headless = true;
    o.sandbox_sets.clear();  // the services run as they did in the session
    o.sandbox_file.clear();
    if (fs::exists(o.replay / "sandbox.json", ec)) o.sandbox_file = o.replay / "sandbox.json";
    if (script->header.seed) o.seed = *script->header.seed;
    if (script->header.scene) o.scene = *script->header.scene;
    o.set_prefs.clear();
    for (const std::string& text : script->header.set_prefs) {
        PrefSetting p;
        if (!parse_pref(text, p, error)) return std::nullopt;
        o.set_prefs.push_back(std::move(p));
    }
    if (!o.save_dir_given) {
        std::string tmpl = (fs::temp_directory_path(ec) / "tummytrek-replay-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            error = "--replay: cannot make a fresh save directory: " + std::string(strerror(errno));
            return std::nullopt;
        }
        o.save_dir = tmpl;
        std::cerr << "tummytrek: replaying into " << engine::printable(o.save_dir.string()) << '\n';
    } else if (fs::exists(o.save_dir, ec) && !fs::is_empty(o.save_dir, ec)) {
        error = "--replay needs a fresh --save-dir; " + o.save_dir.string() + " is not empty";
        return std::nullopt;
    }
    if (nested_folders(o.replay, o.save_dir)) {
        error = "--replay: the recording " + engine::printable(o.replay.string()) +
                " and the save folder " + engine::printable(o.save_dir.string()) +
                " lie inside one another";
        return std::nullopt;
    }
    if (!copy_folder(o.replay / "save", o.save_dir, error)) return std::nullopt;
    return script;
}

// A recording made by another build or with other data may play out differently: said in one
// line before it plays. Recordings that name neither (made before they did) say nothing.
void tell_what_differs(const ScriptHeader& header) {
    std::string differs;
    if (header.build && *header.build != build_id())
        differs = "by build " + engine::printable(*header.build) + " (this is " + build_id() + ")";
    if (header.data && *header.data != data_checksum(data_dir()))
        differs += (differs.empty() ? "" : " and ") + std::string("with other data");
    if (!differs.empty())
        std::cerr << "tummytrek: the recording was made " << differs
                  << "; replaying it anyway, its result may differ\n";
}

// A crash names the recording to attach to its report (written with write(2): safe in a
// signal handler), then ends the process as the signal would have.
char g_crash_line[1024];
std::size_t g_crash_line_size = 0;

void on_crash(int sig) {
    if (g_crash_line_size > 0) {
        [[maybe_unused]] const auto n = ::write(STDERR_FILENO, g_crash_line, g_crash_line_size);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void name_recording_in_crash_reports(const std::filesystem::path& dir) {
    const std::string line = "tummytrek: crashed; attach the session's recording " +
                             std::filesystem::absolute(dir).string() + " to the report\n";
    if (line.size() >= sizeof g_crash_line) return;
    std::memcpy(g_crash_line, line.data(), line.size());
    g_crash_line_size = line.size();
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, on_crash);
}

// Files of the session that need not outlive it (the analytics log, the window session's own
// recording): beside the saves on the desktop; in memory on the web, out of the folder the
// page keeps in IndexedDB, which they would fill.
std::filesystem::path session_files_dir(const Options& o) {
#ifdef TT_WEB_PAGE
    (void)o;
    return "/tmp/session";
#else
    return o.save_dir;
#endif
}

}  // namespace

std::filesystem::path data_dir() {
    if (const char* env = std::getenv("TUMMYTREK_DATA_DIR"); env && *env) return env;
    return TT_DATA_DIR;
}

int run(const Options& given) {
    if (given.help) {
        std::cout << usage();
        return kExitOk;
    }
    if (given.version) {
        std::cout << "tummytrek " << build_id() << '\n';
        return kExitOk;
    }
    // The game cannot start without its data: one line, before anything is written.
    if (std::error_code ec; !std::filesystem::is_directory(data_dir() / "Levels", ec)) {
        std::cerr << "tummytrek: no game data in " << engine::printable(data_dir().string())
                  << " (a folder with Levels/, tuning.json and kit.json; set TUMMYTREK_DATA_DIR)\n";
        return kExitFailure;
    }
    Options o = given;
    std::optional<Script> recording;
    if (!o.replay.empty()) {
        std::string error;
        recording = prepare_replay(o, error);
        if (!recording) {
            print_error(error);
            return kExitBadArguments;
        }
        tell_what_differs(recording->header);
    }
    if (!o.save_dir_given && o.replay.empty()) o.save_dir = platform_save_dir(o.save_dir);
    services::SandboxSettings sandbox;
    if (std::string error; !load_sandbox_settings(o, sandbox, error)) {
        print_error(error);
        return kExitBadArguments;
    }
    engine::set_log_format(o.log_json ? engine::LogFormat::Json : engine::LogFormat::Text);
    engine::set_log_header("tummytrek " + build_id());
    engine::set_log_enabled(o.log);
    AdsManager::ForceEngineLog = o.log;  // the kit switches the log by its debug mode otherwise
    std::error_code ec;
    std::filesystem::create_directories(o.save_dir, ec);
    if (ec)
        engine::report("cannot create the save directory " + o.save_dir.string() + ": " +
                       ec.message());

    // A recording starts from the save directory as it is now, before the store opens it.
    SessionRecorder recorder;
    const std::filesystem::path record_dir =
        !o.record.empty() ? o.record
                          : (o.headless ? "" : running_recording_dir(session_files_dir(o)));
    bool recording_session = false;
    if (!o.record.empty()) {
        if (std::string error; !check_record_dir(o.record, o.save_dir, error)) {
            print_error(error);
            return kExitBadArguments;
        }
    }
    if (!record_dir.empty()) {
        std::string error;
        recording_session =
            recorder.start(record_dir, o, sandbox.document(), data_dir(), o.record.empty(), error);
        if (!recording_session && !o.record.empty()) {
            print_error(error);
            return kExitBadArguments;
        }
        if (!recording_session) engine::report("the session is not recorded: " + error);
    }

    engine::Engine eng({o.save_dir, o.seed});
    eng.data_files = open_data_files();
    // After the engine, so it goes first: its threads are joined while the engine exists.
    KitServices kit(eng, std::move(sandbox), o.seed);
    kit.services().consent().SetStorageDir(o.save_dir);  // the consent SDK's own file
    apply_prefs(eng, o);
    if (const std::string error = content::RegisterBuildList(eng, data_dir()); !error.empty()) {
        std::cerr << "tummytrek: " << error << '\n';
        return kExitBadArguments;
    }
    services::AnalyticsLog::Instance().SetOutputFile(session_files_dir(o) / "analytics.jsonl");

    const int scene = first_scene(eng, o.scene);
    if (scene < 0) {
        std::cerr << "tummytrek: --scene \"" << engine::printable(o.scene)
                  << "\" is not in the build list\n";
        return kExitBadArguments;
    }
    Feeders feeders;
    if (o.dump_prefs || o.dump_scene) feeders.bot_out = &std::cerr;
    if (recording_session) {
        recorder.attach(eng);
        feeders.recorder = &recorder;
        name_recording_in_crash_reports(record_dir);
    }
    OutsideWorld outside{eng, kit, feeders.recorder};
    std::optional<std::string> recorded_final_store;
    if (recording) {
        recorded_final_store = recording->header.final_store;
        feeders.replaying = true;
        feeders.replay_steps.reserve(recording->frame_steps.size());
        for (const Script::FrameStep& step : recording->frame_steps)
            feeders.replay_steps.push_back(step.real_step);
        recording->frame_steps = {};
        feeders.script.emplace(std::move(*recording));  // feeds the recorded input at its frames
        recording.reset();
        outside.listen_to(*feeders.script);
    }
    if (!o.script.empty()) {
        std::string error;
        auto script = load_script(o.script, error);
        if (!script) {
            print_error(error);
            return kExitBadArguments;
        }
        feeders.script.emplace(std::move(*script));
        outside.listen_to(*feeders.script);
    }
    if (o.autoplay) {
        Autoplay::Options bot;
        bot.player = o.player;
        bot.seed = o.seed;
        feeders.bot = std::make_unique<Autoplay>(eng, bot);
    }
    if (!o.summary_json.empty()) {
        std::string error;
        if (!feeders.summary.open(o.summary_json, error)) {
            print_error(error);
            return kExitBadArguments;
        }
        feeders.bot->on_finished([&feeders, seed = o.seed](const Autoplay::Finished& f) {
            feeders.summary.write(f, seed);
        });
    }

    eng.scenes.load_now(eng.world, scene);
    quit_on_signals();
    int code = kExitOk;
    if (o.headless)
        run_headless(eng, o, feeders);
    else
        code = run_windowed(eng, o, feeders, outside, kit);
    if (code == kExitNoDisplay) return code;
    if (feeders.bot)
        *feeders.bot_out << AutoplaySummary(feeders.finished_levels, eng.time.time,
                                            eng.scenes.active().index)
                         << '\n';
    print_dumps(eng, o);
    recorder.finish();
    if (recorded_final_store) {
        const std::string ended = store_checksum(eng.prefs());
        if (ended != *recorded_final_store) {
            std::cerr << "tummytrek: the replay ended with another store than the recording ("
                      << ended << ", recorded " << engine::printable(*recorded_final_store)
                      << ")\n";
            code = kExitFailure;
        }
    }
    save_before_quitting(eng);
    if (g_quit_signal) return 128 + g_quit_signal;
    return code;
}

}  // namespace app
