/*
 * Turns a JSON file into a checked Tuning and keeps one for the whole program. LoadTuning reads
 * the bytes, parses them and hands the document to Read, which walks it section by section; a bad
 * value throws a TuningError, and LoadTuning turns that into a one-line message. The result
 * replaces the shared value only through SetTuning, so a failed load leaves the earlier numbers in
 * force. CurrentTuning needs a SetTuning, direct or through UseTuningFile, before it.
 */
#include "content/tuning.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/check.h"
#include "engine/data_files.h"
#include "engine/printable.h"
#include "merge/merge_rules.h"

namespace content {

namespace {

using nlohmann::json;

constexpr std::uintmax_t kMaxTuningBytes = 1 << 20;
constexpr int kBoardUnits = 16;  // the enemy board's cells
constexpr double kMaxCash = 1000000;

struct TuningError {
    std::string where, what;
};

// One object of the file: every key it names must be there, and no other.
class Section {
  public:
    // Unknown keys are looked for before missing ones, so a misspelt "runerWin" is reported under
    // the name the file has, not as a missing runnerWin.
    Section(const json& j, std::string where, std::initializer_list<const char*> keys)
        : j_(j), where_(std::move(where)) {
        if (!j_.is_object()) throw TuningError{where_, "expected an object"};
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known)
                throw TuningError{at(it.key()),
                                  "unknown key \"" + engine::printable(it.key()) + "\""};
        }
        for (const char* k : keys)
            if (!j_.contains(k)) throw TuningError{at(k), "missing"};
    }

    // The key has to be in the constructor's list: at() throws the JSON library's own exception
    // for an absent key, and LoadTuning catches only TuningError.
    const json& operator[](const char* key) const { return j_.at(key); }
    std::string at(const std::string& key) const { return where_ + "/" + engine::printable(key); }

    int whole(const char* key, double lo, double hi) const {
        return Whole(j_.at(key), at(key), lo, hi);
    }
    float number(const char* key, double lo, double hi) const {
        return Number(j_.at(key), at(key), lo, hi);
    }
    const json& list(const char* key) const {
        const json& v = j_.at(key);
        if (!v.is_array() || v.empty()) throw TuningError{at(key), "expected a list, not empty"};
        return v;
    }

    // to_string gives six decimals, so the trailing zeros go first and then a bare point: 2.500000
    // becomes 2.5, and 0.000000 becomes "0." and then 0.
    static std::string Range(double lo, double hi) {
        auto text = [](double d) {
            std::string s = std::to_string(d);
            s.erase(s.find_last_not_of('0') + 1);
            if (!s.empty() && s.back() == '.') s.pop_back();
            return s;
        };
        return text(lo) + " to " + text(hi);
    }
    static float Number(const json& v, const std::string& where, double lo, double hi) {
        const double d = v.is_number() ? v.get<double>() : NAN;
        if (!std::isfinite(d) || d < lo || d > hi)
            throw TuningError{where, "expected a number from " + Range(lo, hi)};
        return float(d);
    }
    // A whole number may be written 500 or 500.0, as only its value counts; 2.5 fails against its
    // floor of 2. A string, a bool or null becomes NAN and gets the same message. The cast fits an
    // int because the callers' upper bounds stop at 1000000.
    static int Whole(const json& v, const std::string& where, double lo, double hi) {
        const double d = v.is_number() ? v.get<double>() : NAN;
        if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi)
            throw TuningError{where, "expected a whole number from " + Range(lo, hi)};
        return int(d);
    }

  private:
    // Borrowed from the parsed document, which has to outlive the Section.
    const json& j_;
    std::string where_;
};

Tuning Read(const json& doc) {
    // Its plain numbers start with no value, so a field added to Tuning must be set here before t
    // is returned.
    Tuning t;
    const Section top(doc, "", {"rewards", "shop", "fighters", "food", "battle", "merge"});
    const Section rewards(
        top["rewards"], "/rewards",
        {"runnerWin", "runnerLoss", "battleWin", "battleLoss", "mergeWin", "mergeLoss"});
    t.rewards = {rewards.whole("runnerWin", 0, kMaxCash), rewards.whole("runnerLoss", 0, kMaxCash),
                 rewards.whole("battleWin", 0, kMaxCash), rewards.whole("battleLoss", 0, kMaxCash),
                 rewards.whole("mergeWin", 0, kMaxCash),  rewards.whole("mergeLoss", 0, kMaxCash)};
    const Section shop(top["shop"], "/shop", {"skinPriceStep"});
    t.skinPriceStep = shop.whole("skinPriceStep", 0, kMaxCash);
    const Section fighters(top["fighters"], "/fighters", {"basic", "strong"});
    t.fighterBasic = fighters.whole("basic", 0, kMaxCash);
    t.fighterStrong = fighters.whole("strong", 0, kMaxCash);
    const Section food(top["food"], "/food", {"weight", "gateWeight"});
    t.foodWeight = food.number("weight", -100, 100);
    t.gateWeight = food.number("gateWeight", -100, 100);

    const Section battle(top["battle"], "/battle", {"enemyPowers"});
    const json& powers = battle.list("enemyPowers");
    for (std::size_t i = 0; i < powers.size(); ++i)
        t.enemyPowers.push_back(
            Section::Number(powers[i], "/battle/enemyPowers/" + std::to_string(i), 1, 1e7));

    const Section merge(top["merge"], "/merge", {"armies"});
    const json& armies = merge.list("armies");
    for (std::size_t L = 0; L < armies.size(); ++L) {
        const std::string where = "/merge/armies/" + std::to_string(L);
        const json& army = armies[L];
        if (!army.is_array() || army.empty() || army.size() > std::size_t(kBoardUnits))
            throw TuningError{where, "expected a list of 1 to 16 unit powers"};
        std::vector<int> units;
        for (std::size_t u = 0; u < army.size(); ++u) {
            const std::string at = where + "/" + std::to_string(u);
            const int p = Section::Whole(army[u], at, 2, 2048);
            // PowerX's index must lead back to p itself, which a number in range but absent from
            // kPowers cannot do. The local variable merge does not hide the namespace, since a
            // variable's name is ignored in front of "::".
            if (merge::kPowers[std::size_t(merge::PowerX(p))] != p)
                throw TuningError{at, "expected a unit power (2, 4, 8, … 2048)"};
            units.push_back(p);
        }
        t.mergeArmies.push_back(std::move(units));
    }
    return t;
}

std::optional<Tuning>& Current() {
    static std::optional<Tuning> current;
    return current;
}

}  // namespace

bool LoadTuning(const std::filesystem::path& file, Tuning& out, std::string& error) {
    const std::string name = engine::printable(file.string());
    std::string why;
    const auto read = engine::data_files().read(file, kMaxTuningBytes, why);
    if (!read) {
        error = name + ": cannot read it";
        return false;
    }
    if (read->size > kMaxTuningBytes) {
        error = name + ": too long for a tuning file";
        return false;
    }
    const json doc = json::parse(read->bytes, nullptr, false);
    if (doc.is_discarded()) {
        error = name + ": not JSON";
        return false;
    }
    try {
        // Read fills its own Tuning and may throw halfway, so out is assigned only once the whole
        // document has passed.
        out = Read(doc);
    } catch (const TuningError& e) {
        error = name + ": " + (e.where.empty() ? "/" : e.where) + ": " + e.what;
        return false;
    }
    return true;
}

void SetTuning(Tuning tuning) {
    // Once a Tuning is stored it is assigned in place: a reference got from CurrentTuning then
    // reads the new numbers, but pointers into its lists go stale.
    Current() = std::move(tuning);
}

bool UseTuningFile(const std::filesystem::path& file, std::string& error) {
    Tuning tuning;
    if (!LoadTuning(file, tuning, error)) return false;
    SetTuning(std::move(tuning));
    return true;
}

bool HasTuning() {
    return Current().has_value();
}

const Tuning& CurrentTuning() {
    ENGINE_REQUIRE(Current().has_value(), "the tuning (data/tuning.json) was never read");
    return *Current();
}

}  // namespace content
