// tummytrek - the game. See --help, and the README's "The command line" section.
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/driver.h"
#include "engine/printable.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::parse_command_line(args);
    if (!parsed.error.empty()) {
        std::cerr << "tummytrek: " << engine::printable(parsed.error) << '\n';
        return app::kExitBadArguments;
    }
    return app::run(parsed.options);
}
