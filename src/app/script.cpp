#include "app/script.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/engine.h"

namespace app {

namespace {

bool to_number(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Object names may hold spaces: the rest of the line after the keyword.
std::string rest_after(const std::vector<std::string>& w, std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < w.size(); ++i) s += (s.empty() ? "" : " ") + w[i];
    return s;
}

}  // namespace

std::optional<Script> parse_script(const std::string& text, const std::string& file_name,
                                   std::string& error) {
    Script script;
    std::istringstream in(text);
    std::string raw;
    int line_no = 0;
    auto fail = [&](const std::string& why) {
        error = file_name + ":" + std::to_string(line_no) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++line_no;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        auto w = words(raw);
        if (w.empty()) continue;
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
        } else if (w[0] == "when-shown") {
            if (w.size() < 2) return fail("expected an object name after \"when-shown\"");
            step.moment = ScriptStep::Moment::WhenShown;
            step.shown = w[1];
            i = 2;
        } else {
            return fail("expected a moment (at, after, at-real, after-real, when-shown), got \"" +
                        w[0] + "\"");
        }
        if (i >= w.size()) {
            if (step.moment == ScriptStep::Moment::WhenShown) {  // a pure wait
                script.steps.push_back(step);
                continue;
            }
            return fail(
                "expected an action (down, move, up, tap, offline, online, background, quit)");
        }
        const std::string& act = w[i];
        auto point = [&](ScriptStep::Action a) -> bool {
            double x = 0, y = 0;
            if (w.size() != i + 3 || !to_number(w[i + 1], x) || !to_number(w[i + 2], y))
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
            if (!point(ScriptStep::Action::TapPoint)) {
                step.action = ScriptStep::Action::TapName;
                step.target = rest_after(w, i + 1);
            }
        } else if (act == "offline" && w.size() == i + 1) {
            step.action = ScriptStep::Action::Offline;
        } else if (act == "online" && w.size() == i + 1) {
            step.action = ScriptStep::Action::Online;
        } else if (act == "background") {
            if (w.size() != i + 2 || !to_number(w[i + 1], step.away) || !(step.away >= 0) ||
                step.away > 3600)
                return fail("expected \"background S\" with S real seconds (0 to 3600)");
            step.action = ScriptStep::Action::Background;
        } else if (act == "quit" && w.size() == i + 1) {
            step.action = ScriptStep::Action::Quit;
        } else {
            return fail("unknown action \"" + rest_after(w, i) + "\"");
        }
        script.steps.push_back(step);
    }
    return script;
}

std::optional<Script> load_script(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open the script";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse_script(text.str(), file.string(), error);
}

bool ScriptPlayer::due(const ScriptStep& step, engine::Engine& engine) const {
    const double now = engine.time.time;
    switch (step.moment) {
        case ScriptStep::Moment::At:
            return now + 1e-9 >= step.seconds;
        case ScriptStep::Moment::After:
            return now + 1e-9 >= last_moment_ + step.seconds;
        case ScriptStep::Moment::AtReal:
            return engine.time.real_time + 1e-9 >= step.seconds;
        case ScriptStep::Moment::AfterReal:
            return engine.time.real_time + 1e-9 >= last_real_moment_ + step.seconds;
        case ScriptStep::Moment::WhenShown: {
            engine::GameObject* o = engine.world.find(step.shown);
            return o && o->active_in_hierarchy();
        }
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
            in.feed_down(step.point);
            release_pending_ = true;
            break;
        case ScriptStep::Action::TapName: {
            engine::GameObject* o = engine.world.find(step.target);
            auto* rect = o ? o->get_component<engine::RectTransform>() : nullptr;
            if (!rect) {
                engine::report("script line " + std::to_string(step.line) +
                               ": no screen element \"" + step.target + "\" is shown; tap skipped");
                break;
            }
            in.feed_down(rect->screen_rect(engine.ui.screen_size).center());
            release_pending_ = true;
            break;
        }
        case ScriptStep::Action::Offline:
            engine.device.set_internet_reachable(false);
            break;
        case ScriptStep::Action::Online:
            engine.device.set_internet_reachable(true);
            break;
        case ScriptStep::Action::Background:
            if (on_background) on_background(step.away);
            break;
        case ScriptStep::Action::Quit:
            quit_ = true;
            break;
        case ScriptStep::Action::None:
            break;
    }
}

void ScriptPlayer::before_frame(engine::Engine& engine) {
    if (release_pending_) {  // the second frame of a tap
        engine.input.feed_up();
        release_pending_ = false;
        return;  // one input event per frame keeps taps apart
    }
    while (next_ < script_.steps.size() && !quit_) {
        const ScriptStep& step = script_.steps[next_];
        if (!due(step, engine)) break;
        // Moments are the nominal times of the steps, so that "after" does not drift by the
        // frame granularity; a when-shown moment is the frame it was seen in.
        // A step's moment in one clock is its nominal time; in the other, the time it ran.
        switch (step.moment) {
            case ScriptStep::Moment::At:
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
                last_moment_ = engine.time.time;
                last_real_moment_ = engine.time.real_time;
                break;
        }
        ++next_;
        perform(step, engine);
        if (release_pending_) break;
    }
}

}  // namespace app
