// frontend.h - the desktop window: draws the engine's scene, feeds it input, plays sound.
//
// Only src/app knows about windows. The driver (src/app/driver.cpp) owns the loop:
//     auto window = Frontend::open(options, error);      // nullptr + reason: no display
//     while (window->pump(engine)) { engine.frame(step); window->draw(engine); }
//     window->save_screenshot("last.png", error);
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
class Engine;
}

namespace app {

struct FrontendOptions {
    int width = 540;
    int height = 960;
    bool vsync = true;      // off for --frames runs, which draw as fast as they can
    bool show_fps = false;  // window title shows the frame rate (debug mode)
    bool audio = true;
    // Key R: saves the session's recording and returns its name for a toast ("" = failed).
    std::function<std::string()> save_recording;
    bool gles = false;  // an OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core
};

// TUMMYTREK_GLES=1 in the environment asks for OpenGL ES as --gles does (the test suites
// run the front-end tests once per context this way). Read by the driver and the tests;
// open() itself follows FrontendOptions::gles.
bool gles_asked_by_environment();

class Frontend {
  public:
    virtual ~Frontend() = default;
    static std::unique_ptr<Frontend> open(const FrontendOptions& options, std::string& error);

    virtual bool pump(engine::Engine& engine) = 0;  // false once the window was closed
    virtual void draw(engine::Engine& engine) = 0;  // draw, present, pace
    virtual bool save_screenshot(const std::filesystem::path& file, std::string& error) = 0;
    virtual std::string graphics_api() const = 0;  // e.g. "OpenGL ES 3.2 Mesa 22.3.6"
};

}  // namespace app
