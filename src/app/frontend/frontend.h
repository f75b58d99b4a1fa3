// frontend.h - the desktop window: draws the engine's scene, feeds it input, plays sound.
//
// Only src/app knows about windows. The driver (src/app/driver.cpp) owns the loop:
//     auto window = Frontend::open(options, error);      // nullptr + reason: no display
//     while (window->pump(engine)) { engine.frame(step); window->draw(engine); }
//     window->save_screenshot("last.png", error);
// What the system sends between frames (background, termination, low memory, a lost context)
// is heard through an event watch (app_events.h) and handled at once; see SdlFrontend.
// pump() feeds the pointer (the left mouse button, or the first finger of a touch screen;
// see pointer_mapper.h), the touch count, keys and the window's close button; draw() renders the
// active camera's view, the screens on top, toasts, the reachability badge, and paces the frame to
// the engine's target frame rate with vsync.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class DataFiles;
class Engine;
}  // namespace engine

namespace app {

// What the window saw since the last take_events(): focus and minimising (the app's
// background state follows them), and the sandbox keys: B sends the game to the background
// for two seconds, F cycles the ad networks' fill.
struct WindowEvents {
    bool focused = true;     // no focus-lost seen since the last focus-gained
    bool minimized = false;  // minimised (or hidden) now
    bool away = false;       // the system sent the app to the background and it is not back
    int background_presses = 0;
    int fill_presses = 0;
};

struct FrontendOptions {
    int width = 540;
    int height = 960;
    bool vsync = true;      // off for --frames runs, which draw as fast as they can
    bool show_fps = false;  // window title shows the frame rate (debug mode)
    bool audio = true;
    // Key R: saves the session's recording and returns its name for a toast ("" = failed).
    std::function<std::string()> save_recording;
    bool gles = false;  // an OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core
    // The system ends the app (SDL_APP_TERMINATING): save and wait for the save, now.
    std::function<void()> on_terminating;
};

// What the window holds that a lost context or low memory touches.
struct GraphicsState {
    int rebuilds = 0;          // times every GL object was made again
    std::size_t meshes = 0;    // meshes with vertex buffers now
    bool font_pixels = false;  // the font atlas's pixels are kept in memory
};

// TUMMYTREK_GLES=1 in the environment asks for OpenGL ES as --gles does (the test suites
// run the front-end tests once per context this way). Read by the driver and the tests;
// open() itself follows FrontendOptions::gles.
bool gles_asked_by_environment();

// The reader of data files for this build: SDL's file access (a phone's package assets) with
// a window, plain files without one.
std::unique_ptr<engine::DataFiles> open_data_files();

// Where the platform keeps this app's saves (SDL_GetPrefPath: an Android app's internal
// storage, $XDG_DATA_HOME/tummytrek on a Linux desktop); `fallback` without a window, or where
// SDL's answer would break the XDG rules (a relative XDG_DATA_HOME, which SDL takes as it is).
std::filesystem::path platform_save_dir(const std::filesystem::path& fallback);

class Frontend {
  public:
    virtual ~Frontend() = default;
    static std::unique_ptr<Frontend> open(const FrontendOptions& options, std::string& error);

    virtual bool pump(engine::Engine& engine) = 0;  // false once the window was closed
    virtual void draw(engine::Engine& engine) = 0;  // draw, present, pace
    virtual bool save_screenshot(const std::filesystem::path& file, std::string& error) = 0;
    virtual std::string graphics_api() const = 0;      // e.g. "OpenGL ES 3.2 Mesa 22.3.6"
    virtual WindowEvents take_events() { return {}; }  // after pump()
    // Drops every GL object (textures, meshes, shaders, the screens' renderer) and makes them
    // again in the current context, as after a lost context; the game goes on as it was.
    virtual bool rebuild_graphics(std::string& error) = 0;
    virtual GraphicsState graphics_state() const { return {}; }
};

}  // namespace app
