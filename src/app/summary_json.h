// summary_json.h - the bot's per-level results as JSON lines (--summary-json FILE).
//
// One object a line, in the order the levels were finished:
//   {"level": 4, "stage": 4, "ending": "battle won", "weight": 37.5, "seconds": 41.2,
//    "cash": 2500, "enemyPower": 300, "playerPower": 240, "multiplier": 5,
//    "choice": "decline", "knockBacks": 1, "earned": 500, "spent": 0, "seed": 7,
//    "player": "expert"}
// "ending" is "rocket", "battle won", "battle lost", "merge won", "merge lost", "merge" or
// "death"; the battle fields are 0 for other endings, "multiplier" is 0 and "choice" empty
// where no reward meter was offered; "earned" and "spent" are the cash gained and paid since
// the previous result. tools/balance reads these files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/autoplay.h"

namespace app {

nlohmann::json summary_record(const Autoplay::Finished& f, std::uint64_t seed);

// Appends one record a line to a file, flushed after each so a killed run keeps its lines.
class SummaryWriter {
  public:
    bool open(const std::filesystem::path& file, std::string& error);  // truncates
    void write(const Autoplay::Finished& f, std::uint64_t seed);

  private:
    std::ofstream out_;
};

}  // namespace app
