// driver.h - runs the game: in a window, or headless with a fixed step.
#pragma once

#include <filesystem>

#include "app/command_line.h"

namespace app {

enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitBadArguments = 2, kExitNoDisplay = 3 };

std::filesystem::path data_dir();  // $TUMMYTREK_DATA_DIR, else the build's data folder
int run(const Options& options);   // the whole program after parsing

}  // namespace app
