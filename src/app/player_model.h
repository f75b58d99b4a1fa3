// player_model.h - how well the bot plays: a few named numbers a person can read and change.
//
// `--player expert|average|novice` picks a preset and `--player-set NAME=VALUE` changes one
// of its numbers. The expert is the careful bot (every number at its best); the others
// react late, aim off, overlook food, let the beam tilt too far, stop the pointers off the
// best zone and fight earlier. Every random choice comes from `PlayerDice`, a stream of the
// model's own seeded by --seed, so the game's own draws are the same whoever plays.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace app {

struct PlayerModel {
    std::string name = "expert";
    float reaction = 0.0f;     // seconds between what the player sees and what the finger does
    float steerError = 0.0f;   // track units the finger's aim is off (drawn every half second)
    float missFood = 0.0f;     // share of the food and gates the player never notices
    float beamSlack = 0.0f;    // degrees past 10 it lets the beam tilt before pushing back
    float meterError = 0.0f;   // reward meter: pixels off the middle of the best zone it aims
    float battleError = 0.0f;  // twerk battle: degrees off upright it aims each tap
    float buys = 1.0f;         // merge board: 1 buys fighters, 0 never does
    float merges = 1.0f;       // merge board: 1 merges equal units, 0 only in the tutorial
    float useAuto = 0.0f;      // merge board: 1 merges with the AUTO button when it is offered
    float fightRatio = 8.0f;   // fights once its hit points reach this times the enemy's
    float watchAds = 1.0f;     // share of offered rewarded ads it watches

    static std::optional<PlayerModel> preset(const std::string& name);  // nullopt: unknown
    // NAME=VALUE onto this model; false with `error` set for an unknown name or a bad value.
    bool set(const std::string& assignment, std::string& error);
    std::string describe() const;  // "name reaction=0.35 steerError=0.8 ..."
    struct Parameter {
        const char* name;
        float PlayerModel::*field;
        float lo, hi;
        const char* what;
    };
    static const std::vector<Parameter>& parameters();
    static const std::vector<std::string>& preset_names();
};

// The model's random stream: uniform draws from a fixed generator (same on every platform).
class PlayerDice {
  public:
    explicit PlayerDice(std::uint64_t seed) : gen_(seed * 0x9E3779B97F4A7C15ull + 0x5EEDull) {}
    double uniform() { return double(gen_() >> 11) * 0x1.0p-53; }  // [0, 1)
    float spread(float half) {                                     // [-half, half); exactly 0 for 0
        return half > 0.0f ? float((uniform() * 2.0 - 1.0) * double(half)) : 0.0f;
    }
    bool chance(float p) { return p >= 1.0f || (p > 0.0f && uniform() < double(p)); }

  private:
    std::mt19937_64 gen_;
};

}  // namespace app
