/*
 * Turns a finished level into a JSON object and appends it as one line to the summary file.
 * SummaryWriter::write() does nothing unless a file is open, so it can be called when no summary
 * was asked for.
 */
#include "app/summary_json.h"

#include <cmath>

namespace app {

namespace {

// One decimal is all a report needs, and it keeps the lines short and stable.
double tenths(double v) {
    // JSON has no NaN or infinity, and the library would write null for them, so they become 0;
    // 37.46 becomes 37.5.
    return std::isfinite(v) ? std::round(v * 10.0) / 10.0 : 0.0;
}

}  // namespace

nlohmann::json summary_record(const Autoplay::Finished& f, std::uint64_t seed) {
    // Since each inner pair starts with a string, the library builds an object here, not an array.
    return {{"level", f.level},
            {"stage", f.stage},
            {"ending", f.ending},
            {"weight", tenths(f.weight)},
            {"seconds", tenths(f.seconds)},
            {"cash", f.cash},
            {"enemyPower", tenths(f.enemyPower)},
            {"playerPower", tenths(f.playerPower)},
            {"multiplier", f.multiplier},
            {"choice", f.choice},
            {"knockBacks", f.knockBacks},
            {"earned", f.earned},
            {"spent", f.spent},
            {"seed", seed},
            {"player", f.player}};
}

bool SummaryWriter::open(const std::filesystem::path& file, std::string& error) {
    out_.open(file, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = "--summary-json: cannot write " + file.string();
        return false;
    }
    return true;
}

void SummaryWriter::write(const Autoplay::Finished& f, std::uint64_t seed) {
    if (!out_.is_open()) return;
    out_ << summary_record(f, seed).dump() << '\n' << std::flush;
}

}  // namespace app
