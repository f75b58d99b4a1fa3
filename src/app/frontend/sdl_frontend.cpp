// sdl_frontend.cpp - the desktop window: SDL2 for the window, input and sound, OpenGL 3.3
// core or OpenGL ES 3.0 (through epoxy) for drawing. See frontend.h for how the driver uses it.
//
// The game's screen is the window, as a phone's is its display: the engine's screen
// (Ui::screen_size, input positions) is the window's size in window units, and follows it
// when the window is resized; the screens lay themselves out for its aspect ratio
// (engine::layout_scale). Portrait shapes from 9:21 to 3:4 fill the window; a window beyond
// them (a landscape one) shows the nearest of them centred between black bars, with
// pointer positions mapped into it. Each frame is drawn into an offscreen frame of the shown
// size in drawable pixels and copied to the window; the copy stays, so save_screenshot()
// reads what was last shown.
// One window at a time. SDL's video part stays initialised when the window closes: closing
// the display would unload the GL driver, which leaves its memory behind, and that reads as
// leaks to the sanitizers; the program ends soon after its window anyway.
//
// Index of this file:
//   1. Opening and closing
//   2. Input
//   3. Drawing
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/frontend/app_events.h"
#include "app/frontend/frontend.h"
#include "app/frontend/gl_program.h"
#include "app/frontend/png_file.h"
#include "app/frontend/pointer_mapper.h"
#include "app/frontend/scene_renderer.h"
#include "app/frontend/screen_painter.h"
#include "app/frontend/sound_output.h"
#include "engine/engine.h"

// Known leaks of system libraries, for LeakSanitizer builds: libdbus (which SDL starts)
// keeps a buffer it never frees.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kShakePixels = 7.0f;  // in layout units
// The screen shapes (width / height) the game lays out for: tall phones to tablets, upright.
constexpr float kNarrowest = 9.0f / 21.0f, kWidest = 3.0f / 4.0f;
constexpr int kSmallestWindow = 180;  // pixels, either side

// A short shake per vibration: its length follows the vibration's, within limits.
class ScreenShake {
  public:
    void start(double now, std::int64_t milliseconds) {
        const double length = std::clamp(double(milliseconds) / 1000.0, 0.12, 0.45);
        until_ = std::max(until_, now + length);
        length_ = std::max(length_, length);
    }
    engine::Vec2 offset(double now) const {  // layout units
        if (now >= until_) return engine::Vec2(0.0f);
        const float left = float((until_ - now) / length_);
        const float t = float(now) * 60.0f;
        return kShakePixels * left * engine::Vec2(std::sin(t * 1.7f), std::cos(t * 2.3f));
    }

  private:
    double until_ = 0.0, length_ = 0.1;
};

class SdlFrontend final : public Frontend {
  public:
    ~SdlFrontend() override;
    bool init(const FrontendOptions& options, std::string& error);

    bool pump(engine::Engine& engine) override;
    void draw(engine::Engine& engine) override;
    bool save_screenshot(const std::filesystem::path& file, std::string& error) override;
    std::string graphics_api() const override { return api_; }
    WindowEvents take_events() override;
    bool rebuild_graphics(std::string& error) override;
    GraphicsState graphics_state() const override;

  private:
    void on_app_event(std::uint32_t type);           // from the event watch, on this thread
    bool make_graphics(std::string& error);          // the renderers' and the frame's GL objects
    void layout();                                   // shown area in the window, after a resize
    engine::Vec2 to_screen(float x, float y) const;  // window point -> game screen pixels
    engine::Vec2 finger_to_screen(const SDL_TouchFingerEvent& finger) const;
    void watch_device(engine::Engine& engine);  // vibrations, screen sleep
    void pace(const engine::Engine& engine);
    void update_title();

    FrontendOptions options_;
    std::string api_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<FrameTarget> target_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<ScreenPainter> screens_;
    std::unique_ptr<SoundOutput> sound_;
    std::unique_ptr<AppEventWatch> app_events_;
    engine::Engine* engine_ = nullptr;  // the one pump() and draw() last saw
    bool graphics_ok_ = true;           // false after a rebuild failed: nothing is drawn
    int rebuilds_ = 0;
    engine::Vec2 screen_{540.0f, 960.0f};  // the game's screen, window units
    int drawable_w_ = 0, drawable_h_ = 0, window_w_ = 0, window_h_ = 0;
    int shown_x_ = 0, shown_y_ = 0, shown_w_ = 0, shown_h_ = 0;  // drawable pixels
    PointerMapper pointer_;
    bool closed_ = false, drawn_ = false, screen_awake_ = false;
    bool vsync_on_ = false;  // the driver accepted the swap interval
    std::uint64_t vibrations_seen_ = 0;
    WindowEvents events_;
    ScreenShake shake_;
    Clock::time_point next_frame_{};
    Clock::time_point fps_since_ = Clock::now();
    int fps_frames_ = 0;
};

//------------------------------------------------------------------------------------------
// Opening and closing
//------------------------------------------------------------------------------------------
bool SdlFrontend::init(const FrontendOptions& options, std::string& error) {
    options_ = options;
#if defined(__linux__) && !defined(__ANDROID__)  // a desktop: X11 or Wayland
    // Without any display to talk to, say so before SDL tries (and prints its attempts).
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    std::string where;
    if (!set("SDL_VIDEODRIVER")) {
        if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
            error = "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return false;
        }
        if (!set("WAYLAND_DISPLAY")) {  // only X: do not let SDL try Wayland as well
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            where = std::string("X display ") + std::getenv("DISPLAY") + ": ";
        }
    }
#else
    const std::string where;
#endif
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Fingers arrive as finger events only (see pointer_mapper.h), the mouse as mouse events.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = "no display available (" + where + SDL_GetError() + ")";
        return false;
    }
    // The phone's API or the desktop's: one renderer draws on both (see gl_program.h).
    const bool gles = options.gles;
    const char* const api = gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // depth lives in the offscreen frame
    window_ = SDL_CreateWindow("Tummy Trek", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("no display available (cannot open a window: ") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kSmallestWindow, kSmallestWindow);
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        error =
            std::string("no display available (no ") + api + " context: " + SDL_GetError() + ")";
        return false;
    }
    // May be refused; pace() holds the rate then.
    vsync_on_ = SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) == 0 && options.vsync;

    std::string why;
    screens_ = ScreenPainter::create(why);
    layout();
    if (!screens_ || !make_graphics(why)) {
        error = "no display available (drawing does not start: " + why + ")";
        return false;
    }
    if (options.audio) sound_ = std::make_unique<SoundOutput>();
    api_ = std::string(context_is_gles() ? "" : "OpenGL ") +  // ES names itself
           reinterpret_cast<const char*>(glGetString(GL_VERSION));
    engine::log_info(std::string("front end: ") +
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " + api_);
    next_frame_ = Clock::now();
    app_events_ =
        std::make_unique<AppEventWatch>([this](std::uint32_t type) { on_app_event(type); });
    return true;
}

bool SdlFrontend::make_graphics(std::string& error) {
    target_ = std::make_unique<FrameTarget>();
    scene_ = SceneRenderer::create(error);
    return scene_ && target_->resize(shown_w_, shown_h_, error);
}

bool SdlFrontend::rebuild_graphics(std::string& error) {
    // After a lost context SDL's Android side makes the window a new one, current, before it
    // sends SDL_RENDER_DEVICE_RESET: that one is ours from now on.
    if (SDL_GLContext now = SDL_GL_GetCurrentContext(); now && now != gl_) gl_ = now;
    SDL_GL_MakeCurrent(window_, gl_);
    // Everything goes before anything is made, so no new object shares a name with an old one
    // still to be deleted (the names of a lost context mean nothing to its successor).
    screens_->drop_device_objects();
    scene_.reset();
    target_.reset();
    drawn_ = false;
    graphics_ok_ = make_graphics(error) && screens_->make_device_objects(error);
    if (!graphics_ok_) {
        engine::report("front end: drawing does not start again: " + error);
        return false;
    }
    ++rebuilds_;
    engine::log_info("front end: every GL object made again");
    return true;
}

GraphicsState SdlFrontend::graphics_state() const {
    return {rebuilds_, scene_ ? scene_->meshes_made() : 0, screens_->text_cache_held()};
}

// Handled as the system sends them (a phone may freeze the app before the next frame):
// leaving is the background state of focus loss, with the store's durability point now.
void SdlFrontend::on_app_event(std::uint32_t type) {
    std::string error;
    switch (type) {
        case SDL_APP_WILLENTERBACKGROUND:
            events_.away = true;
            if (engine_) {
                pointer_.focus_lost(engine_->input);
                engine_->prefs().save();
            }
            engine::log_info("front end: the system sends the app to the background");
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            events_.away = false;
            engine::log_info("front end: the app is back in front");
            break;
        case SDL_APP_TERMINATING:
            engine::log_info("front end: the system ends the app");
            if (options_.on_terminating) options_.on_terminating();
            closed_ = true;
            break;
        case SDL_APP_LOWMEMORY:
            // What is made again when needed: meshes as they are drawn, glyphs with the font
            // texture after a lost context.
            if (scene_) scene_->drop_meshes();
            screens_->drop_text_cache();
            engine::log_info("front end: memory is low, mesh and text caches dropped");
            break;
        case SDL_RENDER_DEVICE_RESET:
            rebuild_graphics(error);
            break;
        default:
            break;
    }
}

SdlFrontend::~SdlFrontend() {
    app_events_.reset();
    sound_.reset();
    if (gl_) SDL_GL_MakeCurrent(window_, gl_);
    screens_.reset();
    scene_.reset();
    target_.reset();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (screen_awake_) SDL_EnableScreenSaver();
    // SDL's video stays up (see the top of this file).
}

//------------------------------------------------------------------------------------------
// Input
//------------------------------------------------------------------------------------------
void SdlFrontend::layout() {
    SDL_GL_GetDrawableSize(window_, &drawable_w_, &drawable_h_);
    SDL_GetWindowSize(window_, &window_w_, &window_h_);
    const int w = std::max(drawable_w_, 1), h = std::max(drawable_h_, 1);
    const float aspect = std::clamp(float(w) / float(h), kNarrowest, kWidest);
    shown_w_ = std::clamp(int(std::lround(float(h) * aspect)), 1, w);
    shown_h_ = std::clamp(int(std::lround(float(w) / aspect)), 1, h);
    shown_x_ = (w - shown_w_) / 2;
    shown_y_ = (h - shown_h_) / 2;
    // In window units (the same as drawable pixels unless the display scales the window).
    screen_ = {float(shown_w_) * float(std::max(window_w_, 1)) / float(w),
               float(shown_h_) * float(std::max(window_h_, 1)) / float(h)};
}

engine::Vec2 SdlFrontend::finger_to_screen(const SDL_TouchFingerEvent& f) const {
    return to_screen(f.x * float(window_w_), f.y * float(window_h_));
}

engine::Vec2 SdlFrontend::to_screen(float x, float y) const {
    const float dx = x * float(drawable_w_) / float(std::max(window_w_, 1));
    const float dy = y * float(drawable_h_) / float(std::max(window_h_, 1));
    return {(dx - float(shown_x_)) * screen_.x / float(shown_w_),
            (dy - float(shown_y_)) * screen_.y / float(shown_h_)};
}

bool SdlFrontend::pump(engine::Engine& engine) {
    engine_ = &engine;
    app_events_->run_pending();
    engine.ui.screen_size = screen_;
    engine::Input& input = engine.input;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) layout();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {  // the releases go elsewhere
                    pointer_.focus_lost(input);
                    events_.focused = false;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) events_.focused = true;
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                    e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    events_.minimized = true;
                if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN)
                    events_.minimized = false;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) closed_ = true;
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_t) pointer_.three_finger_key(input, true);
                if (e.key.keysym.sym == SDLK_b) ++events_.background_presses;
                if (e.key.keysym.sym == SDLK_f) ++events_.fill_presses;
                if (e.key.keysym.sym == SDLK_r && options_.save_recording) {
                    const std::string name = options_.save_recording();
                    engine.device.show_toast(
                        name.empty() ? "Recording not saved" : "Recording saved: " + name, true);
                }
                if (e.key.keysym.sym == SDLK_n) {
                    const bool on = !engine.device.internet_reachable();
                    engine.device.set_internet_reachable(on);
                    engine::log_info(on ? "front end: internet on" : "front end: internet off");
                }
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_t) pointer_.three_finger_key(input, false);
                break;
            // The mouse, but never a touch in disguise: the emulation is off, and were it on,
            // its events would say so by their device.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
                    break;
                pointer_.mouse_down(input, to_screen(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                pointer_.mouse_move(input, to_screen(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
                    break;
                pointer_.mouse_up(input, to_screen(float(e.button.x), float(e.button.y)));
                break;
            // Fingers: positions come as fractions of the window. (Fingers SDL would make
            // from the mouse are off too, and would say so by their device.)
            case SDL_FINGERDOWN:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                pointer_.finger_down(input, e.tfinger.fingerId, finger_to_screen(e.tfinger));
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                pointer_.finger_move(input, e.tfinger.fingerId, finger_to_screen(e.tfinger));
                break;
            case SDL_FINGERUP:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                pointer_.finger_up(input, e.tfinger.fingerId, finger_to_screen(e.tfinger));
                break;
            default:
                break;
        }
    }
    return !closed_ && !engine.device.quit_requested();
}

WindowEvents SdlFrontend::take_events() {
    WindowEvents out = events_;
    events_.background_presses = 0;
    events_.fill_presses = 0;
    return out;
}

//------------------------------------------------------------------------------------------
// Drawing
//------------------------------------------------------------------------------------------
void SdlFrontend::watch_device(engine::Engine& engine) {
    // The list keeps only the latest entries; the running count says how many are new.
    const auto& vibrations = engine.device.vibrations();
    const std::uint64_t count = engine.device.vibration_count();
    if (count < vibrations_seen_) vibrations_seen_ = 0;  // a new engine
    const std::size_t fresh =
        std::size_t(std::min<std::uint64_t>(count - vibrations_seen_, vibrations.size()));
    for (std::size_t i = vibrations.size() - fresh; i < vibrations.size(); ++i) {
        shake_.start(engine.time.real_time, vibrations[i]);
        engine::log_info("front end: vibrate " + std::to_string(vibrations[i]) + " ms");
    }
    vibrations_seen_ = count;
    if (engine.time.screen_never_sleeps != screen_awake_) {
        screen_awake_ = engine.time.screen_never_sleeps;
        screen_awake_ ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }
}

void SdlFrontend::draw(engine::Engine& engine) {
    engine_ = &engine;
    engine.ui.screen_size = screen_;
    watch_device(engine);
    if (sound_) {
        sound_->set_paused(engine.audio.paused());
        sound_->play(engine.audio.drain());
    } else {
        engine.audio.drain();  // nobody listens
    }

    if (!graphics_ok_) return;
    std::string why;
    if (!target_->resize(shown_w_, shown_h_, why)) {
        engine::report("front end: " + why);
        return;
    }
    target_->bind();
    const engine::Vec2 shake = shake_.offset(engine.time.real_time) *
                               engine::layout_scale(screen_) * (float(shown_h_) / screen_.y);
    scene_->draw(engine, shown_w_, shown_h_, shake);
    ScreenPainter::Frame frame;
    frame.width = shown_w_;
    frame.height = shown_h_;
    frame.screen = screen_;
    frame.shake = shake;
    screens_->draw(engine, frame);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable_w_, drawable_h_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, shown_w_, shown_h_, shown_x_, shown_y_, shown_x_ + shown_w_,
                      shown_y_ + shown_h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(window_);
    drawn_ = true;
    pace(engine);
    update_title();
}

void SdlFrontend::pace(const engine::Engine& engine) {
#ifdef __EMSCRIPTEN__
    return;  // the browser calls each frame at the display's beat; sleeping would stall the page
#endif
    // With vsync the display sets the beat; a target below its rate (or a display that
    // ignores vsync, like a virtual one) is held by sleeping. Without vsync: full speed.
    const int rate = engine.time.target_frame_rate;
    if (!options_.vsync || rate <= 0) return;
    // A display refreshing at the target rate already holds it (sleeping too would drop a
    // frame now and then, as the two clocks drift).
    SDL_DisplayMode mode{};
    if (vsync_on_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 &&
        std::abs(mode.refresh_rate - rate) <= 2)
        return;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const auto now = Clock::now();
    next_frame_ += period;
    if (next_frame_ < now - period) next_frame_ = now;  // fell behind: do not race to catch up
    if (next_frame_ > now) std::this_thread::sleep_until(next_frame_);
}

void SdlFrontend::update_title() {
    if (!options_.show_fps) return;
    ++fps_frames_;
    const auto now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - fps_since_).count();
    if (seconds < 0.5) return;
    const std::string title =
        "Tummy Trek - " + std::to_string(int(std::lround(fps_frames_ / seconds))) + " FPS";
    SDL_SetWindowTitle(window_, title.c_str());
    fps_frames_ = 0;
    fps_since_ = now;
}

bool SdlFrontend::save_screenshot(const std::filesystem::path& file, std::string& error) {
    if (!drawn_) {
        error = "no frame drawn yet, nothing to save to " + file.string();
        return false;
    }
    const int w = target_->width(), h = target_->height();
    std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> rows(pixels.size());  // OpenGL's rows go bottom up
    const std::size_t stride = std::size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.begin() + std::ptrdiff_t(std::size_t(h - 1 - y) * stride), stride,
                    rows.begin() + std::ptrdiff_t(std::size_t(y) * stride));
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // the screen is opaque
    return write_png(file, w, h, rows, error);
}

}  // namespace

bool gles_asked_by_environment() {
    const char* v = std::getenv("TUMMYTREK_GLES");
    return v && *v && std::string_view(v) != "0";
}

std::unique_ptr<Frontend> Frontend::open(const FrontendOptions& options, std::string& error) {
    auto frontend = std::make_unique<SdlFrontend>();
    if (!frontend->init(options, error)) return nullptr;  // its destructor undoes what was done
    return frontend;
}

}  // namespace app
