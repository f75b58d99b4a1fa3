/*
 * Turns the bot's skill numbers into text and back through one table of names, member pointers and
 * ranges. A preset fills a whole model, set() then changes single fields of it, and describe()
 * prints the result. Since set(), its error messages and describe() all walk the same table, a
 * field missing from it can be neither set by name nor printed.
 */
#include "app/player_model.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/number_text.h"
#include "engine/printable.h"

namespace app {

const std::vector<PlayerModel::Parameter>& PlayerModel::parameters() {
    // Built on the first call and shared by all models, as it holds member pointers and no values.
    // The row order is the order describe() prints.
    static const std::vector<Parameter> table = {
        {"reaction", &PlayerModel::reaction, 0.0f, 2.0f, "seconds from seeing to steering"},
        {"steerError", &PlayerModel::steerError, 0.0f, 4.0f, "track units the aim is off"},
        {"missFood", &PlayerModel::missFood, 0.0f, 1.0f, "share of food and gates overlooked"},
        {"beamSlack", &PlayerModel::beamSlack, 0.0f, 60.0f, "degrees past 10 the beam may tilt"},
        {"meterError", &PlayerModel::meterError, 0.0f, 250.0f, "reward meter: pixels off"},
        {"battleError", &PlayerModel::battleError, 0.0f, 90.0f, "battle meter: degrees off"},
        {"buys", &PlayerModel::buys, 0.0f, 1.0f, "merge board: buys fighters (0 or 1)"},
        {"merges", &PlayerModel::merges, 0.0f, 1.0f, "merge board: merges units (0 or 1)"},
        {"useAuto", &PlayerModel::useAuto, 0.0f, 1.0f, "merge board: uses AUTO (0 or 1)"},
        {"fightRatio", &PlayerModel::fightRatio, 0.0f, 100.0f, "fights at this strength ratio"},
        {"rushFights", &PlayerModel::rushFights, 0.0f, 1.0f, "share of boards fought at once"},
        {"watchAds", &PlayerModel::watchAds, 0.0f, 1.0f, "share of offered ads watched"},
    };
    return table;
}

const std::vector<std::string>& PlayerModel::preset_names() {
    static const std::vector<std::string> names = {"expert", "average", "novice"};
    return names;
}

std::optional<PlayerModel> PlayerModel::preset(const std::string& name) {
    // Starts from the member defaults, which are the expert's numbers, so each branch below lists
    // only what differs: the novice, for one, still buys fighters.
    PlayerModel m;
    m.name = name;
    if (name == "expert") return m;
    if (name == "average") {
        m.reaction = 0.15f;
        m.steerError = 0.3f;
        m.missFood = 0.15f;
        m.beamSlack = 12.0f;
        m.meterError = 70.0f;
        m.battleError = 25.0f;
        m.useAuto = 1.0f;
        m.fightRatio = 2.5f;
        m.watchAds = 0.6f;
        return m;
    }
    if (name == "novice") {
        m.reaction = 0.35f;
        m.steerError = 0.8f;
        m.missFood = 0.4f;
        m.beamSlack = 28.0f;
        m.meterError = 150.0f;
        m.battleError = 60.0f;
        m.merges = 0.0f;
        m.fightRatio = 0.8f;
        m.rushFights = 0.5f;
        m.watchAds = 0.3f;
        return m;
    }
    return std::nullopt;
}

bool PlayerModel::set(const std::string& assignment, std::string& error) {
    const auto eq = assignment.find('=');
    // Without an '=' the whole text is the key, so "reaction" alone is a known name with an empty
    // value and gets the range message, not the unknown-name one.
    const std::string key = assignment.substr(0, eq);
    for (const Parameter& p : parameters()) {
        if (key != p.name) continue;
        const std::string text = eq == std::string::npos ? "" : assignment.substr(eq + 1);
        float v = 0.0f;
        // The bounds are inclusive: "reaction=2" is taken and "reaction=2.5" refused with "0 to
        // 2". The isfinite test is needed for "nan", which parses and would pass both comparisons.
        // The field is written only after all the tests, so a refused value leaves the model as it
        // was.
        if (!parse_whole_number(text, v) || !std::isfinite(v) || v < p.lo || v > p.hi) {
            char range[64];
            std::snprintf(range, sizeof range, "%g to %g", double(p.lo), double(p.hi));
            error = "--player-set " + key + " expects a number from " + range + ", got \"" +
                    engine::printable(text) + "\"";
            return false;
        }
        this->*p.field = v;
        return true;
    }
    std::string names;
    for (const Parameter& p : parameters())
        names += std::string(names.empty() ? "" : ", ") + p.name;
    error = "--player-set: unknown parameter \"" + engine::printable(key) + "\" (" + names + ")";
    return false;
}

// The name stays the preset's even after set() has changed numbers, so the values printed after it
// are what tells two models apart. %g drops the float's noise: 0.15f prints as 0.15.
std::string PlayerModel::describe() const {
    std::string out = name;
    for (const Parameter& p : parameters()) {
        char text[64];
        std::snprintf(text, sizeof text, " %s=%g", p.name, double(this->*p.field));
        out += text;
    }
    return out;
}

}  // namespace app
