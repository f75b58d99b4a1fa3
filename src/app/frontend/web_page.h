// web_page.h - the game as a web page (the web build only): the browser calls each frame,
// the page's JavaScript reaches the game through window.tummytrek (web/page.js), and the
// saves folder is kept in IndexedDB.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace app {

struct WebPageHooks {
    std::function<bool()> frame;  // one frame; false once the run is over
    std::function<std::string()> dump_scene, dump_prefs;
    // Parses a script and runs it from the next frame; an error, or "" when it was taken.
    std::function<std::string(const std::string&)> run_script;
    std::function<void()> context_restored;  // the WebGL context is back: GL objects again
    std::function<void()> save;              // a durability point, committed at once
    std::function<void()> hidden;            // the page was hidden: the game's background state
    std::function<bool()> background;        // whether the game is in its background state
    std::function<std::uint64_t()> save_point, written;  // the store's counters
};

// Hands the run to the browser (one call of hooks.frame per display frame) and never returns.
[[noreturn]] void run_web_page(WebPageHooks hooks);

}  // namespace app
