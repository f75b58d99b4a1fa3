// command_line.h - the options of the tummytrek program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/player_model.h"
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
    PlayerModel player;                  // --player and --player-set: how the bot plays
    bool player_given = false;           // either was on the command line
    std::filesystem::path summary_json;  // the bot's per-level results as JSON lines
    std::filesystem::path record;        // save the session as a recording folder
    std::filesystem::path replay;        // play a recording folder back (headless)
    bool save_dir_given = false;         // --save-dir was on the command line
    bool dump_prefs = false;
    bool dump_scene = false;
    bool log = false;
    bool log_json = false;  // --log-format json: the log as JSON lines
    std::filesystem::path screenshot;
    std::filesystem::path sandbox_file;     // --sandbox: a whole settings document
    std::vector<std::string> sandbox_sets;  // --sandbox-set PATH=JSON, in order
    bool gles = false;  // window: OpenGL ES 3.0 instead of desktop OpenGL 3.3 core
    int window_width = 540, window_height = 960;  // the window's first size
    bool help = false;
    bool version = false;  // --version: print the build's id and stop
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty: print it and exit with code 2
};

ParseResult parse_command_line(const std::vector<std::string>& args);  // without argv[0]
// KEY=int:V | KEY=float:V | KEY=string:V, as --set-pref and a recording's header take it.
bool parse_pref(const std::string& text, PrefSetting& out, std::string& error);
std::string usage();
// $XDG_DATA_HOME/tummytrek (an absolute XDG_DATA_HOME only), else ~/.local/share/tummytrek.
// A window build asks SDL where the platform keeps an app's files instead (the same folder on a
// Linux desktop; see frontend.h: platform_save_dir).
std::filesystem::path default_save_dir();

}  // namespace app
