#ifdef TT_WEB_PAGE
#include "app/frontend/web_page.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace app {

namespace {

WebPageHooks g_hooks;
std::uint64_t g_synced_point = 0;
std::string g_reply;  // the last string handed to JavaScript

// Copies the saves folder (in memory) to IndexedDB; page.js skips it in a second tab.
void sync_saves() {
    EM_ASM({ Module.ttSyncSaves(); });
}

void one_frame() {
    if (!g_hooks.frame()) {
        emscripten_cancel_main_loop();
        EM_ASM({ Module.ttEnded(); });
        return;
    }
    // Each durability point of the store reaches IndexedDB once it is committed.
    const std::uint64_t point = g_hooks.save_point();
    if (point != g_synced_point) {
        g_synced_point = point;
        sync_saves();
    }
}

// A hidden page draws no frames, and may never come back: the store is saved and synced as
// the event arrives, before the browser stops calling us.
int watch_visibility(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN) {
        g_hooks.save();
        g_synced_point = g_hooks.save_point();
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
EMSCRIPTEN_KEEPALIVE void tt_context_restored() {
    app::g_hooks.context_restored();
}
}
#endif
