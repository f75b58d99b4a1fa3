// printable.h - outside text made safe to quote in a one-line message.
//
// Control characters (a newline, a carriage return, an escape sequence …) would break a
// message over lines or drive the terminal; they are shown as \n, \r, \t or \xNN instead:
//     printable("a\nb") == "a\\nb"
// report() (log.h) passes every message through it, so a report is always one line.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string printable(std::string_view text);
bool has_control_characters(std::string_view text);

}  // namespace engine
