// Index of this file:
//   1. Words, numbers, points and where a name lies
//   2. Parsing a script's text
//   3. Loading a script file
//   4. When a step is due
//   5. Performing a step (taps, drags, fingers, the outside world)
//   6. The frame: drags in progress, then the steps due

#include "app/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/number_text.h"
#include "engine/engine.h"
#include "engine/printable.h"
#include "services/outside_json.h"

namespace app {

namespace {

// A finite number: "nan" and "inf" are no moments and no points.
template <class T>
bool to_number(const std::string& s, T& out) {
    // The parse runs first, so isfinite reads `out` only after a successful parse. On failure the
    // caller's variable may not be usable, and every caller here gives up on it or tries another
    // reading of the word.
    return parse_whole_number(s, out) && std::isfinite(out);
}

// Splits at any whitespace, which includes a trailing carriage return, so a script saved with CRLF
// line ends gives the same words. A blank line gives an empty list, and the parser skips it.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A point's coordinate must be a float as well.
bool fits_float(double v) {
    // Converting a double beyond the float range to float is undefined, so this has to be asked
    // before the cast. 1e39 is a finite double but is refused here, as a float ends near 3.4e38.
    return std::fabs(v) <= double(std::numeric_limits<float>::max());
}

// Object names may hold spaces: the rest of the line after the keyword.
std::string rest_after(const std::vector<std::string>& w, std::size_t from) {
    std::string s;
    // Words are joined again with single spaces, so a run of spaces in the script shrinks to one:
    // "tap Play   Again" looks for "Play Again".
    for (std::size_t i = from; i < w.size(); ++i) s += (s.empty() ? "" : " ") + w[i];
    return s;
}

// One end of a drag from the words at `i`: "X Y" (two words) or a NAME (one).
bool drag_end(const std::vector<std::string>& w, std::size_t& i, ScriptStep::End& end) {
    double x = 0, y = 0;
    // The two-number reading is tried first. For "drag 10 20 Slot" the first call takes 10 and 20
    // and moves `i` from 1 to 3, so the second call starts at "Slot" and leaves `i` at 4, the end
    // of the line.
    if (i + 1 < w.size() && to_number(w[i], x) && to_number(w[i + 1], y)) {
        if (!fits_float(x) || !fits_float(y)) return false;  // no point on any screen
        end.point = {float(x), float(y)};
        i += 2;
        return true;
    }
    // A lone number is refused rather than taken as a name, so "drag 5 Slot" is an error. `x` is
    // only scratch here. An end's name is a single word, unlike the name after "tap".
    if (i >= w.size() || to_number(w[i], x)) return false;
    end.name = w[i++];
    return true;
}

// Where NAME lies on the screen: a screen element's centre, or a 3D object's projection.
std::optional<engine::Vec2> aim_at(engine::Engine& engine, const std::string& name) {
    // The name is looked up when the step runs, not when the script is parsed, so it aims at where
    // the object lies in that frame. The result is empty if there is no such object, or if a 3D
    // object has no main camera to be seen through.
    engine::GameObject* o = engine.world.find(name);
    if (!o) return std::nullopt;
    if (auto* rect = o->get_component<engine::RectTransform>())
        return rect->screen_rect(engine.ui.screen_size).center();
    const engine::Camera* cam = engine.world.main_camera();
    if (!cam) return std::nullopt;
    return engine::world_to_screen_point(*cam, o->position(), engine.ui.screen_size);
}

}  // namespace

// Works through the text line by line and stops at the first bad one. A set-pref line is handled
// before comments are cut; then come the other header lines, and whatever is left must be a moment
// followed by an action. Header lines are accepted anywhere in the file, and a repeated one
// replaces the earlier value, except set-pref, which adds to a list.
std::optional<Script> parse_script(const std::string& text, const std::string& file_name,
                                   std::string& error) {
    Script script;
    std::string_view rest(text);  // read in place: a recording may be many megabytes
    std::string raw;
    int line_no = 0;
    auto fail = [&](const std::string& why) {
        error = file_name + ":" + std::to_string(line_no) + ": " + why;
        return std::nullopt;
    };
    while (!rest.empty()) {
        // The last line may lack a newline: find then gives npos and min turns it into the end of
        // the text. The clamp two lines below matters for the same case, as remove_prefix must not
        // go past the end of the view.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        raw.assign(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        ++line_no;
        // The keyword must start the line and be followed by a space. With leading blanks the line
        // misses this branch and fails further down as an unknown moment. The 9 in substr is the
        // length of "set-pref " with its space.
        if (raw.rfind("set-pref ", 0) == 0) {  // its JSON string may hold '#' and spaces
            std::string why;
            const auto value = services::parse_outside_json(raw.substr(9), why);
            if (!value.is_string()) return fail("expected set-pref \"KEY=TYPE:V\" (a JSON string)");
            script.header.set_prefs.push_back(services::text_from_json(value.get<std::string>()));
            continue;
        }
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        auto w = words(raw);
        if (w.empty()) continue;
        if (w[0] == "seed") {
            std::uint64_t seed = 0;
            if (w.size() != 2 || !to_number(w[1], seed)) return fail("expected \"seed N\"");
            script.header.seed = seed;
            continue;
        }
        if (w[0] == "scene") {
            if (w.size() != 2) return fail("expected \"scene INDEX\" or \"scene NAME\"");
            script.header.scene = w[1];
            continue;
        }
        if (w[0] == "build" || w[0] == "data" || w[0] == "final-store") {
            if (w.size() != 2) return fail("expected \"" + w[0] + " ID\"");
            // All branches are fields of one type, so the conditional yields the field itself and
            // the assignment below writes into the header, not into a copy.
            auto& field = w[0] == "build"  ? script.header.build
                          : w[0] == "data" ? script.header.data
                                           : script.header.final_store;
            field = w[1];
            continue;
        }
        ScriptStep step;
        step.line = line_no;
        std::size_t i = 0;
        if (w[0] == "at" || w[0] == "after") {
            step.moment = w[0] == "at" ? ScriptStep::Moment::At : ScriptStep::Moment::After;
            if (w.size() < 2 || !to_number(w[1], step.seconds) || step.seconds < 0)
                return fail("expected seconds after \"" + w[0] + "\"");
            i = 2;
        } else if (w[0] == "at-real" || w[0] == "after-real") {
            step.moment =
                w[0] == "at-real" ? ScriptStep::Moment::AtReal : ScriptStep::Moment::AfterReal;
            if (w.size() < 2 || !to_number(w[1], step.seconds) || step.seconds < 0)
                return fail("expected real seconds after \"" + w[0] + "\"");
            i = 2;
        } else if (w[0] == "frame") {
            step.moment = ScriptStep::Moment::Frame;
            // Checked against the range before it becomes a whole number (found by fuzzing).
            double n = 0;
            // The range test comes before the cast because converting an out-of-range double to a
            // whole number is undefined. The floor test then refuses fractions such as 2.5.
            if (w.size() < 2 || !to_number(w[1], n) || !(n >= 0 && n < 9.0e18) ||
                n != std::floor(n))
                return fail("expected a frame number after \"frame\"");
            step.frame = long(n);
            i = 2;
        } else if (w[0] == "when-shown") {
            if (w.size() < 2) return fail("expected an object name after \"when-shown\"");
            step.moment = ScriptStep::Moment::WhenShown;
            // The name is one word only, since the words after it are read as the action. An
            // object with a space in its name can be tapped but not waited for.
            step.shown = w[1];
            i = 2;
        } else {
            return fail(
                "expected a moment (at, after, at-real, after-real, when-shown, frame), got \"" +
                engine::printable(w[0]) + "\"");
        }
        if (i >= w.size()) {
            // Only when-shown may stand without an action. The step keeps Action::None, yet it
            // still sets the player's last moments, so an "after 1" on the next line counts from
            // the frame in which the object was seen.
            if (step.moment == ScriptStep::Moment::WhenShown) {  // a pure wait
                script.steps.push_back(step);
                continue;
            }
            return fail(
                "expected an action (down, move, up, tap, drag, offline, online, background, "
                "quit)");
        }
        const std::string& act = w[i];
        // Changes the step only when exactly two usable coordinates follow and nothing else. The
        // tap branch relies on this: it tries a point first and, on false, reads the same words as
        // a name.
        auto point = [&](ScriptStep::Action a) -> bool {
            double x = 0, y = 0;
            if (w.size() != i + 3 || !to_number(w[i + 1], x) || !to_number(w[i + 2], y) ||
                !fits_float(x) || !fits_float(y))
                return false;
            step.action = a;
            step.point = {float(x), float(y)};
            return true;
        };
        if (act == "down") {
            if (!point(ScriptStep::Action::Down)) return fail("expected \"down X Y\"");
        } else if (act == "move") {
            if (!point(ScriptStep::Action::Move)) return fail("expected \"move X Y\"");
        } else if (act == "up" && w.size() == i + 1) {
            step.action = ScriptStep::Action::Up;
        } else if (act == "tap") {
            if (w.size() == i + 1) return fail("expected \"tap X Y\" or \"tap NAME\"");
            // "tap 100 200" is a point and "tap Play Again" a name. Whatever does not fit the
            // point form becomes a name too, so "tap 100 200 300" is no parse error but looks for
            // an object called "100 200 300" when it runs.
            if (!point(ScriptStep::Action::TapPoint)) {
                step.action = ScriptStep::Action::TapName;
                step.target = rest_after(w, i + 1);
            }
        } else if (act == "step") {
            // The real step must be above zero, while the game step may be zero, as when game time
            // stands still. Both are at most one second.
            if (w.size() != i + 3 || !to_number(w[i + 1], step.game_step) ||
                !to_number(w[i + 2], step.real_step) || !(step.real_step > 0) ||
                !(step.real_step <= 1) || !(step.game_step >= 0) || !(step.game_step <= 1))
                return fail("expected \"step GAME REAL\" (seconds, real in (0, 1])");
            step.action = ScriptStep::Action::Step;
        } else if (act == "drag") {
            std::size_t at = i + 1;
            step.action = ScriptStep::Action::Drag;
            // Each call moves `at` past the words it used, so the order FROM then TO matters, and
            // the final comparison refuses leftover words.
            if (!drag_end(w, at, step.from) || !drag_end(w, at, step.to) || at != w.size())
                return fail("expected \"drag FROM TO\" (each \"X Y\" or a NAME)");
        } else if (act == "offline" && w.size() == i + 1) {
            step.action = ScriptStep::Action::Offline;
        } else if (act == "online" && w.size() == i + 1) {
            step.action = ScriptStep::Action::Online;
        } else if (act == "background") {
            if (w.size() != i + 2 || !to_number(w[i + 1], step.away) || !(step.away >= 0) ||
                step.away > 3600)
                return fail("expected \"background S\" with S real seconds (0 to 3600)");
            step.action = ScriptStep::Action::Background;
        } else if (act == "focus" && w.size() == i + 2 && (w[i + 1] == "on" || w[i + 1] == "off")) {
            step.action = ScriptStep::Action::Focus;
            step.focused = w[i + 1] == "on";
        } else if (act == "cycle-fill" && w.size() == i + 1) {
            step.action = ScriptStep::Action::CycleFill;
        } else if (act == "sandbox") {
            step.target = rest_after(w, i + 1);
            // Only the presence of '=' is checked here. The path and the value go on as text to
            // on_sandbox when the step runs.
            if (step.target.find('=') == std::string::npos)
                return fail(
                    "expected \"sandbox PATH=JSON\", e.g. \"sandbox device.memoryMB=1900\"");
            step.action = ScriptStep::Action::Sandbox;
        } else if (act == "fingers") {
            double n = 0;
            // The bounds are tested before int(n), so the cast cannot overflow; comparing back
            // with the cast value then refuses fractions such as 1.5.
            if (w.size() != i + 2 || !to_number(w[i + 1], n) || n < 0 || n > 10 ||
                n != double(int(n)))
                return fail("expected \"fingers N\" with N a whole number from 0 to 10");
            step.action = ScriptStep::Action::Fingers;
            step.fingers = int(n);
        } else if (act == "quit" && w.size() == i + 1) {
            step.action = ScriptStep::Action::Quit;
        } else {
            return fail("unknown action \"" + engine::printable(rest_after(w, i)) + "\"");
        }
        // A recording has a step line for every frame: kept as two numbers, not a whole step.
        if (step.action == ScriptStep::Action::Step) {
            // Only the order of these lines is kept: the moment in front and the line number are
            // dropped. They never reach the player's list, so they neither delay other steps nor
            // move its last moments.
            script.frame_steps.push_back({float(step.game_step), float(step.real_step)});
            continue;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

std::optional<Script> load_script(const std::filesystem::path& file, std::string& error,
                                  std::size_t max_bytes) {
    const std::string name = engine::printable(file.string());
    std::error_code ec;
    // With the error_code, is_directory returns false instead of throwing when the path cannot be
    // examined, and the failure then shows up when the file is opened.
    if (file.empty() || std::filesystem::is_directory(file, ec)) {
        error = name + ": not a script file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = name + ": cannot open the script";
        return std::nullopt;
    }
    // A pipe or a device may be read (--script <(…)), but never past the limit.
    std::string text;
    char chunk[1 << 16];
    // The last read usually fills only part of the chunk and reports failure, so gcount must be
    // asked too or the tail would be lost. A file of 100,000 bytes gives 65,536, then a failed
    // read with 34,464, then one with 0 that ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, std::size_t(in.gcount()));
        // Counts the bytes really read, not a size asked beforehand, which a pipe could not give.
        // The text can exceed the limit by at most one chunk before loading stops.
        if (text.size() > max_bytes) {
            error =
                name + ": more than " + std::to_string(max_bytes) + " bytes, too long for a script";
            return std::nullopt;
        }
    }
    return parse_script(text, name, error);
}

bool ScriptPlayer::due(const ScriptStep& step, engine::Engine& engine) const {
    const double now = engine.time.time;
    switch (step.moment) {
        case ScriptStep::Moment::At:
            // The small tolerance absorbs rounding in the summed clock: ten steps of 0.1 can add
            // up to 0.9999999999999999, and without it "at 1" would wait one more frame.
            return now + 1e-9 >= step.seconds;
        case ScriptStep::Moment::After:
            // last_moment_ still belongs to the previous step here, so this must be asked before
            // before_frame updates it for the step in question.
            return now + 1e-9 >= last_moment_ + step.seconds;
        case ScriptStep::Moment::AtReal:
            return engine.time.real_time + 1e-9 >= step.seconds;
        case ScriptStep::Moment::AfterReal:
            return engine.time.real_time + 1e-9 >= last_real_moment_ + step.seconds;
        case ScriptStep::Moment::WhenShown: {
            engine::GameObject* o = engine.world.find(step.shown);
            return o && o->active_in_hierarchy();
        }
        case ScriptStep::Moment::Frame:
            // Not an equality test: a step held up by an earlier wait or by a tap's release still
            // runs, late, instead of blocking the script for good.
            return frames_ >= step.frame;
    }
    return false;
}

void ScriptPlayer::perform(const ScriptStep& step, engine::Engine& engine) {
    auto& in = engine.input;
    switch (step.action) {
        case ScriptStep::Action::Down:
            in.feed_down(step.point);
            break;
        case ScriptStep::Action::Move:
            in.feed_move(step.point);
            break;
        case ScriptStep::Action::Up:
            in.feed_up();
            break;
        case ScriptStep::Action::TapPoint:
            // Only the press happens now. The flag makes the next before_frame send the release,
            // and finished() stays false until then.
            in.feed_down(step.point);
            release_pending_ = true;
            break;
        case ScriptStep::Action::TapName: {
            const auto at = aim_at(engine, step.target);
            if (!at) {
                engine::report("script line " + std::to_string(step.line) + ": no object \"" +
                               step.target + "\" is shown; tap skipped");
                // Nothing was pressed and release_pending_ stays false, so no stray release
                // follows and the next due step may still run in this same frame.
                break;
            }
            in.feed_down(*at);
            release_pending_ = true;
            break;
        }
        case ScriptStep::Action::Step:  // the driver steps frames; a played script ignores it
            break;
        case ScriptStep::Action::Drag: {
            auto end = [&](const ScriptStep::End& e) -> std::optional<engine::Vec2> {
                if (e.name.empty()) return e.point;
                return aim_at(engine, e.name);
            };
            // Both ends are resolved before anything is pressed. If TO were looked up only after
            // the press, a missing object would leave the pointer down with no drag to release it.
            const auto from = end(step.from), to = end(step.to);
            if (!from || !to) {
                engine::report("script line " + std::to_string(step.line) +
                               ": an end of the drag is not shown; drag skipped");
                break;
            }
            drag_from_ = *from;
            drag_to_ = *to;
            in.feed_down(drag_from_);
            // Hands the rest to drag_step, which takes over from the next frame on; before_frame
            // also stops its loop when it sees this value.
            drag_frame_ = 1;
            break;
        }
        case ScriptStep::Action::Offline:
            engine.device.set_internet_reachable(false);
            break;
        case ScriptStep::Action::Online:
            engine.device.set_internet_reachable(true);
            break;
        case ScriptStep::Action::Background:
            // The callbacks are optional, and calling an empty std::function throws, hence the
            // test here and in the cases below.
            if (on_background) on_background(step.away);
            break;
        case ScriptStep::Action::Focus:
            if (on_focus) on_focus(step.focused);
            break;
        case ScriptStep::Action::CycleFill:
            if (on_cycle_fill) on_cycle_fill();
            break;
        case ScriptStep::Action::Sandbox:
            if (on_sandbox) on_sandbox(step.target);
            break;
        case ScriptStep::Action::Fingers:
            engine.input.feed_touch_count(step.fingers);
            break;
        case ScriptStep::Action::Quit:
            quit_ = true;
            break;
        case ScriptStep::Action::None:
            break;
    }
}

// Frames 1 to 3 move to a third, two thirds and the whole of the way, and the fourth releases.
// From x = 0 to x = 300 the moves land on 100, 200 and 300, so the pointer is at TO before it
// lifts. The releasing frame also returns true, which keeps other steps out of it.
bool ScriptPlayer::drag_step(engine::Engine& engine) {
    if (drag_frame_ == 0) return false;
    if (drag_frame_ <= 3) {
        const float t = float(drag_frame_) / 3.0f;
        engine.input.feed_move(drag_from_ + (drag_to_ - drag_from_) * t);
        ++drag_frame_;
    } else {
        engine.input.feed_up();
        drag_frame_ = 0;
    }
    return true;
}

void ScriptPlayer::before_frame(engine::Engine& engine) {
    // Counts the frame in a destructor so that each way out of this function, early returns
    // included, adds exactly one. During the first call frames_ is still 0, which is what "frame
    // 0" compares with.
    const struct CountFrame {
        long& n;
        ~CountFrame() { ++n; }
    } count{frames_};
    if (drag_step(engine)) return;
    if (release_pending_) {  // the second frame of a tap
        engine.input.feed_up();
        release_pending_ = false;
        return;  // one input event per frame keeps taps apart
    }
    // Several steps can run in one frame, for instance "offline" and "down" at the same moment.
    // The first step that is not due ends the loop even if later ones are, so steps run strictly
    // in file order.
    while (next_ < script_.steps.size() && !quit_) {
        const ScriptStep& step = script_.steps[next_];
        if (!due(step, engine)) break;
        // Moments are the nominal times of the steps, so that "after" does not drift by the
        // frame granularity; a when-shown or frame moment is the frame it was seen in. A
        // step's moment in one clock is its nominal time; in the other, the time it ran.
        switch (step.moment) {
            case ScriptStep::Moment::At:
                // If "at 1" is first seen due at 1.01, the moment kept is 1, and a following
                // "after 0.5" is due at 1.5 rather than 1.51.
                last_moment_ = step.seconds;
                last_real_moment_ = engine.time.real_time;
                break;
            case ScriptStep::Moment::After:
                last_moment_ += step.seconds;
                last_real_moment_ = engine.time.real_time;
                break;
            case ScriptStep::Moment::AtReal:
                last_real_moment_ = step.seconds;
                last_moment_ = engine.time.time;
                break;
            case ScriptStep::Moment::AfterReal:
                last_real_moment_ += step.seconds;
                last_moment_ = engine.time.time;
                break;
            case ScriptStep::Moment::WhenShown:
            case ScriptStep::Moment::Frame:
                last_moment_ = engine.time.time;
                last_real_moment_ = engine.time.real_time;
                break;
        }
        ++next_;
        perform(step, engine);
        // A tap or drag just begun needs the coming frames for itself. With two taps both due at 2
        // seconds, the first presses in frame N and releases in N+1, and the second presses in
        // N+2.
        if (release_pending_ || drag_frame_ > 0) break;
    }
}

}  // namespace app
