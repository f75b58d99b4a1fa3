#ifdef TT_WEB_PAGE
#include "app/frontend/web_page.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace app {

namespace {

WebPageHooks g_hooks;
std::uint64_t g_synced_point = 0, g_synced_writes = 0;
double g_last_sync = 0;  // emscripten_get_now() of the last sync
std::string g_reply;     // the last string handed to JavaScript
// For window.tummytrek: frames drawn, and the times the game went to the background and back.
long g_frames = 0;
int g_backgrounds = 0, g_foregrounds = 0;
bool g_was_background = false;
// How long the last frames took to run (ms, the game's work and its GL calls), for measuring.
constexpr int kFrameTimes = 600;
double g_frame_ms[kFrameTimes] = {};

// Copies the saves folder (in memory) to IndexedDB; page.js skips it in a second tab.
void sync_saves() {
    g_synced_point = g_hooks.save_point();
    g_synced_writes = g_hooks.written();
    g_last_sync = emscripten_get_now();
    EM_ASM({ Module.ttSyncSaves(); });
}

void one_frame() {
    const double start = emscripten_get_now();
    if (!g_hooks.frame()) {
        emscripten_cancel_main_loop();
        EM_ASM({ Module.ttEnded(); });
        return;
    }
    g_frame_ms[g_frames % kFrameTimes] = emscripten_get_now() - start;
    if (++g_frames == 1) EM_ASM({ Module.ttFirstFrame = performance.now(); });
    const bool background = g_hooks.background();
    if (background != g_was_background) ++(background ? g_backgrounds : g_foregrounds);
    g_was_background = background;
    // Each durability point of the store reaches IndexedDB once it is committed (the store
    // commits at the end of the frame in this build); other writes within half a second, as
    // the desktop's writer thread has them in the file soon after they are made.
    if (g_hooks.save_point() != g_synced_point ||
        (g_hooks.written() != g_synced_writes && emscripten_get_now() - g_last_sync > 500))
        sync_saves();
}

// A hidden page draws no frames, and may never come back: the store is saved and synced as
// the event arrives, before the browser stops calling us.
int watch_visibility(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN) {
        // Now, not at the next frame: that one may come with the page shown again.
        g_hooks.hidden();
        if (!g_was_background && g_hooks.background()) ++g_backgrounds;
        g_was_background = g_hooks.background();
        g_hooks.save();
        sync_saves();
    }
    return 1;
}

const char* reply(std::string text) {
    g_reply = std::move(text);
    return g_reply.c_str();
}

}  // namespace

void run_web_page(WebPageHooks hooks) {
    g_hooks = std::move(hooks);
    g_synced_point = g_hooks.save_point();
    g_synced_writes = g_hooks.written();
    SDL_AddEventWatch(&watch_visibility, nullptr);
    // The call below leaves the game's stack by throwing, and the C++ frames it passes reset
    // the stack pointer above the driver's objects, which stay in use: page.js puts it back
    // here, below them, before the first frame.
    EM_ASM({
        Module.ttStackBottom = stackSave();
        Module.ttStarted();
    });
    emscripten_set_main_loop(&one_frame, 0, 1);
    std::abort();  // not reached: the call above does not return
}

}  // namespace app

// What window.tummytrek calls (web/page.js).
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* tt_dump_scene() {
    return app::reply(app::g_hooks.dump_scene());
}
EMSCRIPTEN_KEEPALIVE const char* tt_dump_prefs() {
    return app::reply(app::g_hooks.dump_prefs());
}
EMSCRIPTEN_KEEPALIVE const char* tt_run_script(const char* text) {
    return app::reply(app::g_hooks.run_script(text));
}
EMSCRIPTEN_KEEPALIVE const char* tt_lifecycle() {
    return app::reply("{\"frames\":" + std::to_string(app::g_frames) +
                      ",\"background\":" + (app::g_was_background ? "true" : "false") +
                      ",\"backgrounds\":" + std::to_string(app::g_backgrounds) +
                      ",\"foregrounds\":" + std::to_string(app::g_foregrounds) + "}");
}
EMSCRIPTEN_KEEPALIVE const char* tt_frame_times() {
    std::string out = "[";
    const long n = std::min<long>(app::g_frames, app::kFrameTimes);
    for (long i = app::g_frames - n; i < app::g_frames; ++i) {
        if (out.size() > 1) out += ',';
        out += std::to_string(app::g_frame_ms[i % app::kFrameTimes]);
    }
    return app::reply(out + "]");
}
EMSCRIPTEN_KEEPALIVE void tt_context_restored() {
    app::g_hooks.context_restored();
}
}
#endif
