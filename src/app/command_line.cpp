/*
 * Turns the argument list into an Options value or one error message. parse_command_line walks the
 * arguments once, checking each value as it is read, and stops at the first error. Only after that
 * loop does it apply the changes to the player and test which options go together, since these
 * depend on the whole line and not on its order. Nothing is opened or created here; run() in
 * driver.cpp acts on the result. parse_pref also serves the replay code, which reads settings from
 * a recording's header.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/number_text.h"
#include "engine/printable.h"

namespace app {

namespace {

// Outside text inside a message: in quotes, on one line.
std::string quote(std::string_view text) {
    return "\"" + engine::printable(text) + "\"";
}

template <class T>
bool parse_number(const std::string& text, T& out) {
    return parse_whole_number(text, out);
}

}  // namespace

// Splits at the first '=' and at the first ':' after it, so the key may hold colons and the value
// may hold both signs: "a:b=string:x:y=z" gives key a:b and value x:y=z. On failure `out` may
// already hold the key, so use it only when the result is true.
bool parse_pref(const std::string& text, PrefSetting& out, std::string& error) {
    const auto eq = text.find('=');
    const auto colon = eq == std::string::npos ? std::string::npos : text.find(':', eq + 1);
    // An empty key is refused, but an empty value is not: "K=string:" stores an empty string.
    if (eq == std::string::npos || eq == 0 || colon == std::string::npos) {
        error = "--set-pref expects KEY=int:V, KEY=float:V or KEY=string:V, got " + quote(text);
        return false;
    }
    out.key = text.substr(0, eq);
    if (engine::has_control_characters(out.key)) {
        error = "--set-pref: the key " + quote(out.key) + " holds control characters";
        return false;
    }
    const std::string type = text.substr(eq + 1, colon - eq - 1);
    const std::string value = text.substr(colon + 1);
    if (type == "int") {
        std::int32_t v = 0;
        if (!parse_number(value, v)) {
            error = "--set-pref " + out.key + ": " + quote(value) + " is not a 32-bit integer";
            return false;
        }
        out.value = v;
    } else if (type == "float") {
        float v = 0;
        // Infinity and NaN are floats too, so a successful parse alone is not enough.
        if (!parse_number(value, v) || !std::isfinite(v)) {
            error = "--set-pref " + out.key + ": " + quote(value) + " is not a number";
            return false;
        }
        out.value = v;
    } else if (type == "string") {
        out.value = value;
    } else {
        error =
            "--set-pref " + out.key + ": unknown type " + quote(type) + " (int, float or string)";
        return false;
    }
    return true;
}

std::filesystem::path default_save_dir() {
    // The XDG rules: a relative (or empty) XDG_DATA_HOME is ignored, as if it were not set.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "tummytrek";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tummytrek";
    // Reached only when XDG_DATA_HOME is not an absolute path and HOME is unset or empty.
    return std::filesystem::current_path() / "tummytrek-save";
}

// Written by hand, not built from the parser: a new option or a changed limit has to be entered
// both here and in parse_command_line.
std::string usage() {
    return R"(usage: tummytrek [options]
  (no option)            play in a 540 x 960 window; the mouse is the finger
  --headless             no window; fixed step, stops after --seconds or --frames (default 60 s)
  --dt S                 headless step in seconds (default 1/60)
  --seconds S            stop after S seconds of game time
  --frames N             stop after N frames
  --save-dir DIR         where the saved progress lives (default $XDG_DATA_HOME/tummytrek)
  --set-pref KEY=int:V|float:V|string:V   set a saved value before the first frame (repeatable)
  --seed N               seed of every random draw
  --scene INDEX|NAME     start in that scene of the build list
  --script FILE          play a timeline of input
  --autoplay             let the bot play; prints one line per finished level
  --player NAME          (with --autoplay) how well the bot plays: expert (default),
                         average or novice
  --player-set NAME=V    (with --autoplay) change one of the player's numbers (repeatable;
                         README lists them)
  --summary-json FILE    (with --autoplay) also write the bot's results as JSON lines
  --record DIR           save the session as a recording in DIR (window or headless)
  --replay DIR           play a recording back headless, into a fresh --save-dir
  --dump-prefs           at exit, print the saved values as one JSON object
  --dump-scene           at exit, print the loaded scenes as JSON trees
  --log                  switch the engine log on
  --log-format text|json the log's lines: readable text (default) or JSON lines
  --screenshot FILE.png  (window) save the last frame as PNG
  --sandbox FILE.json    settings of the sandbox services (ads, viewer, device, consent, ...)
  --sandbox-set PATH=JSON  one sandbox setting, e.g. admob.rewarded.fillRate=0 (repeatable)
  --gles                 (window) draw through OpenGL ES 3.0, as a phone does
  --window WxH           (window) its first size in pixels (default 540x960)
  --version              print the version and the commit the game was built from
  --help                 this text
)";
}

ParseResult parse_command_line(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    o.save_dir = default_save_dir();
    bool window_set = false;
    std::vector<std::string> player_sets;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves `i` past it, so the loop does not read it as an
        // option. Whatever follows is taken, even with dashes: in "--script --log" the file is
        // named "--log". When nothing follows it sets the error, and the caller's break then
        // leaves the whole loop.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = engine::printable(a) + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--dump-prefs") {
            o.dump_prefs = true;
        } else if (a == "--dump-scene") {
            o.dump_scene = true;
        } else if (a == "--log") {
            o.log = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument further along still sets the error.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--dt") {
            if (!value(v)) break;
            // Written as !(dt > 0) because NaN fails every comparison: dt <= 0 would let it
            // through. Zero must not pass either, as StopRule divides by this step.
            if (!parse_number(v, o.dt) || !(o.dt > 0.0f) || o.dt > 1.0f)
                r.error = "--dt expects seconds in (0, 1], got " + quote(v);
        } else if (a == "--seconds") {
            if (!value(v)) break;
            double s = 0;
            // Zero is allowed, infinity is not; the negated test catches NaN as it does for --dt.
            if (!parse_number(v, s) || !(s >= 0.0) || !std::isfinite(s))
                r.error = "--seconds expects a number of seconds, got " + quote(v);
            o.seconds = s;
        } else if (a == "--frames") {
            if (!value(v)) break;
            // 0 is valid and not the same as leaving the option out: StopRule then ends the run
            // before its first frame.
            long n = 0;
            if (!parse_number(v, n) || n < 0)
                r.error = "--frames expects a whole number, got " + quote(v);
            o.frames = n;
        } else if (a == "--save-dir") {
            if (!value(v)) break;
            if (v.empty()) r.error = "--save-dir needs a directory";
            o.save_dir = v;
            // The path alone cannot tell a given directory from the default. run() needs to know:
            // without the option it asks the platform for a folder, and a replay makes a temporary
            // one.
            o.save_dir_given = true;
        } else if (a == "--set-pref") {
            if (!value(v)) break;
            PrefSetting p;
            // parse_pref writes straight into r.error, and the setting is kept only when it
            // succeeded. Repeated keys all stay in the list and are applied in order, so the last
            // one wins.
            if (parse_pref(v, p, r.error)) o.set_prefs.push_back(std::move(p));
        } else if (a == "--seed") {
            if (!value(v)) break;
            if (!parse_number(v, o.seed))
                r.error = "--seed expects a whole number, got " + quote(v);
        } else if (a == "--player") {
            if (!value(v)) break;
            // A preset replaces the whole model, which is why --player-set is only collected
            // during the loop: applied at once, "--player-set NAME=V --player novice" would lose
            // its change.
            if (auto m = PlayerModel::preset(v))
                o.player = *m;
            else
                r.error = "--player expects expert, average or novice, got " + quote(v);
            o.player_given = true;
        } else if (a == "--player-set") {
            if (!value(v)) break;
            player_sets.push_back(v);
            o.player_given = true;
        } else if (a == "--log-format") {
            if (!value(v)) break;
            if (v == "json" || v == "text")
                o.log_json = v == "json";
            else
                r.error = "--log-format expects text or json, got " + quote(v);
        } else if (a == "--summary-json") {
            if (!value(v)) break;
            if (v.empty()) r.error = "--summary-json needs a file";
            o.summary_json = v;
        } else if (a == "--record" || a == "--replay") {
            if (!value(v)) break;
            if (v.empty()) r.error = a + " needs a directory";
            (a == "--record" ? o.record : o.replay) = v;
        } else if (a == "--scene") {
            if (!value(v)) break;
            if (v.empty()) r.error = "--scene needs a build index or a name";
            // A number is a build index, and must be one: 4294967297 is not index 1.
            int index = 0;
            // Text of signs and digits alone has to parse as an int; anything else, such as "12a",
            // passes as a name and is looked up later by first_scene. The test for an earlier
            // error keeps the message for an empty value, which would otherwise count as a bad
            // number.
            if (r.error.empty() && v.find_first_not_of("+-0123456789") == std::string::npos &&
                !parse_number(v, index))
                r.error = "--scene expects a build index or a name, got " + quote(v);
            o.scene = v;
        } else if (a == "--script") {
            if (!value(v)) break;
            if (v.empty()) r.error = "--script needs a file";
            o.script = v;
        } else if (a == "--sandbox") {
            if (!value(v)) break;
            if (v.empty()) r.error = "--sandbox needs a JSON file";
            o.sandbox_file = v;
        } else if (a == "--sandbox-set") {
            if (!value(v)) break;
            // Kept as plain text and in order; neither the path nor the JSON is checked here.
            o.sandbox_sets.push_back(v);
        } else if (a == "--window") {
            if (!value(v)) break;
            // The size cannot show whether the option was used, since 540x960 may be typed as well
            // as left at its default.
            window_set = true;
            const auto x = v.find('x');
            // The order matters: the 'x' must be found before the text is cut, and both numbers
            // must be read before their limits are tested. Otherwise the limits would be tested on
            // the default size.
            const bool ok =
                x != std::string::npos && parse_number(v.substr(0, x), o.window_width) &&
                parse_number(v.substr(x + 1), o.window_height) && o.window_width >= 180 &&
                o.window_height >= 180 && o.window_width <= 8192 && o.window_height <= 8192;
            if (!ok)
                r.error = "--window expects WIDTHxHEIGHT, 180 to 8192 pixels each, got " + quote(v);
        } else if (a == "--screenshot") {
            if (!value(v)) break;
            o.screenshot = v;
        } else {
            r.error = "unknown option " + quote(a) + " (see --help)";
        }
        // Stops at the first error, so a later argument cannot overwrite its message.
        if (!r.error.empty()) break;
    }
    // The preset first, whatever the order on the command line, then each change in order.
    for (const std::string& set : player_sets)
        if (r.error.empty()) o.player.set(set, r.error);
    // This and the checks below each run only while there is no error, so the first conflict found
    // is the one reported.
    if (r.error.empty() && o.player_given && !o.autoplay)
        r.error = "--player and --player-set choose how the bot plays; they need --autoplay";
    if (r.error.empty() && o.headless && !o.screenshot.empty())
        r.error = "--screenshot needs the window; it cannot be used with --headless";
    // The screenshot is named here as well because prepare_replay switches headless on only later:
    // at this point the headless check above has not caught it.
    if (r.error.empty() && !o.replay.empty() &&
        (o.autoplay || !o.script.empty() || !o.record.empty() || !o.screenshot.empty()))
        r.error =
            "--replay plays its recording alone (no --autoplay, --script, --record, "
            "--screenshot)";
    // run() attaches the summary writer to the bot, and the bot exists only with --autoplay;
    // without this check it would call through a null pointer.
    if (r.error.empty() && !o.summary_json.empty() && !o.autoplay)
        r.error = "--summary-json writes the bot's results; it needs --autoplay";
    if (r.error.empty() && o.headless && o.gles)
        r.error = "--gles needs the window; it cannot be used with --headless";
    if (r.error.empty() && o.headless && window_set)
        r.error = "--window needs the window; it cannot be used with --headless";
    return r;
}

}  // namespace app
