// game_reports.h - what the game has reported so far: engine log lines and analytics events.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "services/app_metrica.h"

namespace testing_support {

// For fixtures to derive from: the helpers are theirs, as members.
struct GameReports {
    // How many log lines hold `part`.
    static int logged_count(std::string_view part) {
        int n = 0;
        for (const std::string& l : engine::log_lines()) n += l.find(part) != std::string::npos;
        return n;
    }
    static bool logged(std::string_view part) { return logged_count(part) > 0; }
    // The params of every "GameData" event reported so far, oldest first.
    static std::vector<std::string> game_data_events() {
        std::vector<std::string> out;
        for (const auto& e : services::AppMetrica::Instance().Events())
            if (e.name == "GameData") out.push_back(e.params);
        return out;
    }
};

}  // namespace testing_support
