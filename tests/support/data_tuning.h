// data_tuning.h - the game's own data/tuning.json, read once before any test of a program
// that includes this runs, for the tests that build scenes without RegisterBuildList.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/tuning.h"

namespace testing_support {

inline const bool kDataTuningRead = [] {
    std::string error;
    if (!content::UseTuningFile(std::string(TT_DATA_DIR) + "/tuning.json", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return true;
}();

}  // namespace testing_support
