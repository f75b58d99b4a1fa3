// command_line.h - the options of the tummytrek program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs_store.h"

namespace app {

struct PrefSetting {
    std::string key;
    engine::PreferencesStore::Value value;
};

struct Options {
    bool headless = false;
    float dt = 1.0f / 60.0f;             // headless fixed step
    std::optional<double> seconds;       // stop after this much game time
    std::optional<long> frames;          // or after this many frames
    std::filesystem::path save_dir;      // default: $XDG_DATA_HOME/tummytrek
    std::vector<PrefSetting> set_prefs;  // applied before the first frame
    std::uint64_t seed = 1;
    std::string scene;  // build index or name; "" = the first scene
    std::filesystem::path script;
    bool autoplay = false;
    bool dump_prefs = false;
    bool dump_scene = false;
    bool log = false;
    std::filesystem::path screenshot;
    bool gles = false;  // window: OpenGL ES 3.0 instead of desktop OpenGL 3.3 core
    int window_width = 540, window_height = 960;  // the window's first size
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty: print it and exit with code 2
};

ParseResult parse_command_line(const std::vector<std::string>& args);  // without argv[0]
std::string usage();
std::filesystem::path default_save_dir();

}  // namespace app
